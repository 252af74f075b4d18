#pragma once
// Gives a world object a debug drawable of its own, named "DebugRenderer", in the world foreground: debug drawing
// calls that target it draw there. Registered under the object-component base, not the graphic shape, so searches
// for graphic shapes by class pass it over; it is named from the graphic shape's counter.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"

class CGraphicsObject_Debug;

class CObjectComponent_DebugRenderer : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DebugRenderer(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}
    ~CObjectComponent_DebugRenderer() override;

    // A new debug drawable, kept as this component's (any earlier one is let go); the slot is not used.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int slot) override;
    CGraphicsObject_Debug* GetDebugGraphicsObject() const { return DebugGraphicsObject.Get(); }

private:
    CSmartPointer<CGraphicsObject_Debug> DebugGraphicsObject;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DebugRenderer)
