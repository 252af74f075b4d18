#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/camera/StandardCamera.h"

class CPlayerCamera : public CStandardCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPlayerCamera(const CIndexedString& name) : CStandardCamera(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CPlayerCamera)
