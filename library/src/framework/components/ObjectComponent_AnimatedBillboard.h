#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_Icon.h"

class CObjectComponent_AnimatedBillboard : public CObjectComponent_Icon
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_AnimatedBillboard(const CIndexedString& name) : CObjectComponent_Icon(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AnimatedBillboard)
