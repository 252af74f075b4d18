#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObjectBase.h"

class CGraphicsObject_SimpleBillboard : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SimpleBillboard(const CIndexedString& name) : CGraphicsObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SimpleBillboard)
