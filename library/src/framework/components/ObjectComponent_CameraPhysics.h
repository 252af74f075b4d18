#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_Physics.h"

class CObjectComponent_CameraPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraPhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraPhysics)
