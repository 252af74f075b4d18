#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"

class CGraphicsObject_TerrainFoliage : public CGraphicsObject_HeightmapFoliage
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_TerrainFoliage(const CIndexedString& name) : CGraphicsObject_HeightmapFoliage(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_TerrainFoliage)
