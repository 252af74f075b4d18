#pragma once
// The simple physics system's heightmap primitive: a ray tests only the two triangles of each cell it passes over,
// in the order it reaches them, and stops at the first cell hit.

#include "framework/physics/PhysicsPrimitive_Heightmap.h"

class CPhysicsPrimitive_Heightmap_Simple : public CPhysicsPrimitive_Heightmap
{
public:
    explicit CPhysicsPrimitive_Heightmap_Simple(CResourceObject_Heightmap& heightmap)
        : CPhysicsPrimitive_Heightmap(heightmap)
    {
    }

    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // Terrain is not drawn for debugging.
    void RenderDebug(CSceneGraph&, CMatrix4 const&) const override {}
    // "Heightmap" with "resource", the heightmap's file as a relative path.
    void WriteToXml(CXmlElement& parent) const override;

    // The cell column of a local X coordinate, clamped into the grid; GetTileY the row.
    int GetTileX(float x) const;
    int GetTileY(float y) const;
    // The two triangles of cell (a, b), split from (a, b) to (a + 1, b + 1); on equal times the first one.
    bool RayCastTile(int a, int b, CPhysicsRayBase const& ray, CRayCastResult& result) const;
};
