#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/camera/PlayerCamera.h"

class CCamera_FirstPerson : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_FirstPerson(const CIndexedString& name) : CPlayerCamera(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_FirstPerson)
