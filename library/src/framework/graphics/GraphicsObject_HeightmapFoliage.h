#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_HeightmapFragment.h"

class CGraphicsObject_HeightmapFoliage : public CGraphicsObject_HeightmapFragment
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_HeightmapFoliage(const CIndexedString& name) : CGraphicsObject_HeightmapFragment(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFoliage)
