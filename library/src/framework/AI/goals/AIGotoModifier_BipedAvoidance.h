#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CAIGotoModifier_BipedAvoidance : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGotoModifier_BipedAvoidance(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier_BipedAvoidance)
