#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_GraphicShapeBase.h"

class CObjectComponent_GraphicShape : public CObjectComponent_GraphicShapeBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GraphicShape(const CIndexedString& name) : CObjectComponent_GraphicShapeBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShape)
