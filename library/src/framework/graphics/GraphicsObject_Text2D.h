#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_Shape2D.h"

class CGraphicsObject_Text2D : public CGraphicsObject_Shape2D
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_Text2D(const CIndexedString& name) : CGraphicsObject_Shape2D(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Text2D)
