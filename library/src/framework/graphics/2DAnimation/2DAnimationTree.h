#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class C2DAnimationTree : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationTree(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationTree)
