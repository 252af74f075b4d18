#pragma once
// Registered and creatable by name already; its drawables come with the scene-graph subsystem.

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/core/IndexedString.h"
#include "framework/math/Vector.h"

class CObjectComponent_GraphicShape : public CObjectComponent_GraphicShapeBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GraphicShape(const CIndexedString& name) : CObjectComponent_GraphicShapeBase(name) {}

    // Sets the variable on the drawable number index; nothing while there is none (and there are none yet).
    virtual void SetShaderVariable(const CIndexedString& name, const C4DVector& value, unsigned int index)
    {
        (void)name, (void)value, (void)index;
    }
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShape)
