#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_Heightmap.h"

class CGraphicsObject_HeightmapFragment : public CGraphicsObject_Heightmap
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_HeightmapFragment(const CIndexedString& name) : CGraphicsObject_Heightmap(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFragment)
