#pragma once
// The path builder for levels made of 2D tile maps: blocking cells give the walls.

#include "framework/AI/pathfinding/PathBuilder.h"

class CResourceObject_2DTileMap;
class CWorldObjectBase;

class CPathBuilder_2DTileMap : public CPathBuilder
{
public:
    // Above this many nodes the flood fill stops growing: a small edge length over a large world would otherwise
    // fill memory.
    static constexpr unsigned int MaxNodes = 1u << 20;

    // Consumes the working data (deleted before it returns); true once the object holds the new data. An edge length
    // that is not a positive finite number builds nothing and leaves the object's data as it was.
    bool BuildData(CWorldObject_PathData* pathDataObject, CResourceObject_PathData* workingData) override;
    // Edge collapse passes, limited by the object's maximum edge length.
    void SimplifyGraph(CResourceObject_PathData* data, CWorldObject_PathData* pathDataObject);

    // One boundary edge per side of a blocking cell that faces an open cell or the map's border; cell (j, i) spans
    // x from j*w to (j+1)*w and y from -i*h down to -(i+1)*h, from the origin.
    static void AddTileMapBoundaries(CResourceObject_PathData& data, const CResourceObject_2DTileMap& map, float w,
                                     float h, const C3DVector& origin);
    static bool IsBlocking(const CResourceObject_2DTileMap& map, unsigned int column, unsigned int row);

protected:
    // The walls of every tile map of the world, in the world's object order.
    virtual void AddWorldBoundaries(CWorld& world, CResourceObject_PathData& data);
};
