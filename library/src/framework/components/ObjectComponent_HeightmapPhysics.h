#pragma once
// The ground collider over a heightmap: a physics component whose element holds a heightmap primitive (the
// "Heightmap" entry of its primitives), so a line cast through the element finds the terrain's surface. Movers that
// keep above the ground know terrain by this class.

#include "framework/components/ObjectComponent_Physics.h"

class CObjectComponent_HeightmapPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapPhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapPhysics)
