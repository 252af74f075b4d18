#pragma once
// A player input component under its own class name, for point-and-click play: it adds nothing to the base.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_PointClickInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PointClickInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PointClickInput)
