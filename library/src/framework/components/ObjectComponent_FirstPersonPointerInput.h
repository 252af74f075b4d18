#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_FirstPersonPointerInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_FirstPersonPointerInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_FirstPersonPointerInput)
