#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/camera/Camera_ThirdPerson.h"

class CCamera_ThirdPersonFixed : public CCamera_ThirdPerson
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_ThirdPersonFixed(const CIndexedString& name) : CCamera_ThirdPerson(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_ThirdPersonFixed)
