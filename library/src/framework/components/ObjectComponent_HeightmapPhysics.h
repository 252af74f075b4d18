#pragma once
// The ground collider over a heightmap: a physics component whose element holds a heightmap primitive as primitive 0
// (the "Heightmap" entry of its primitives), so the physics system collides with the terrain's surface, and which
// answers the ground height and normal under a world position. The grid's sample (0, 0) lies at the owner's position;
// the owner's z is the height of sample value 0, and the owner's rotation is not applied. It never moves by itself.

#include "framework/components/ObjectComponent_Physics.h"

class CResourceObject_Heightmap;

class CObjectComponent_HeightmapPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapPhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}

    // The heightmap of primitive 0; null without an element, a primitive 0 or a heightmap primitive there.
    CResourceObject_Heightmap* GetHeightmapResource() const;
    // Replaces primitive 0 with a heightmap primitive from the game's physics system, unless it already is one on
    // that heightmap; null only empties it. Nothing without an element.
    void SetHeightmapResource(CResourceObject_Heightmap* heightmap);

    // The owner's z plus the sample under the position (on the cell's triangle split, not bilinear) times the
    // vertical scale; the owner's z at or past the far edges; 0 without a heightmap.
    float GetHeight(const C3DVector& position) const;
    // The heightmap's unit normal under the position; (0, 0, 1) at or past the far edges or without a heightmap.
    C3DVector GetNormal(const C3DVector& position) const;
    // The cell holding a world x (y): 0 before the origin, at most the last cell (width - 2); 0 for a grid without
    // a cell or without a heightmap.
    int GetTileX(float x) const;
    int GetTileY(float y) const;

    // The owner's bounds, and the element placed at the owner.
    void CalculateBounds() override;
    // Nothing: the physics component's own update is not run either.
    void Update(float dt) override;

private:
    // The owner's position, or the origin without an owner.
    C3DVector Origin() const;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapPhysics)
