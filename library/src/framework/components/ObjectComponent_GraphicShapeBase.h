#pragma once
// The base of components that draw a shape. Shown or hidden as a whole through SetVisible; the graphics objects it
// shows come with the scene graph.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_GraphicShapeBase : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GraphicShapeBase(const CIndexedString& name) : CObjectComponentBase(name) {}

    virtual void SetVisible(bool visible) { Visible = visible; }
    bool IsVisible() const { return Visible; }

private:
    bool Visible = true;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShapeBase)
