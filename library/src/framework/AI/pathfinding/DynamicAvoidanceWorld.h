#pragma once
// The moving obstacles of one world: world objects that carry a dynamic avoidance obstacle component, kept in a coarse
// grid centred on the world origin so that avoiding movers can ask cheaply which obstacles lie near them. It also
// carries the world's current path data, against whose walls detours are tested.

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/SharedObject.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/math/Vector.h"

#include <map>
#include <memory>
#include <vector>

class CWorld;
class CWorldObjectBase;
template <typename T> class CObjectGridPartition2D;

class CDynamicAvoidanceWorld : public CSharedObject
{
public:
    // Grid cells are this wide; the grid is at most MaxExtent across.
    static constexpr float CellSize = 1000.0f;
    static constexpr float MaxExtent = 100000.0f;

    CDynamicAvoidanceWorld();
    // Clears the handle each live registered object's obstacle component holds before the handles go.
    ~CDynamicAvoidanceWorld() override;

    CDynamicAvoidanceWorld(const CDynamicAvoidanceWorld&) = delete;
    CDynamicAvoidanceWorld& operator=(const CDynamicAvoidanceWorld&) = delete;

    // A grid of extent = the world's bounding radius (1000 to 100000) square from (-extent / 2, -extent / 2). Objects
    // already registered move into the new grid.
    void Init(CWorld& world);

    void SetPathData(CResourceObject_PathData* pathData) { PathData = pathData; }
    CResourceObject_PathData* GetPathData() const { return PathData.Get(); }

    // Registers the object when it carries an obstacle component, storing the grid handle in the component. An object
    // already registered keeps its entry (the component gets that handle back).
    void AddObject(CWorldObjectBase& object);
    // Unregisters the object and clears its component's handle; nothing when it is not registered.
    void RemoveObject(CWorldObjectBase& object);
    // Re-hashes a registered object after it moved, when its component still holds the live handle.
    void UpdateObject(CWorldObjectBase& object);

    // Appends the registered objects within radius of the position (planar); nothing without a grid.
    void GetObjectsInRadius(const C3DVector& position, float radius,
                            CSpatialSearchResults<CWorldObjectBase>& results) const;
    // Replaces found with the same answers in the same order, straight from the grid: no scratch memory, nothing
    // allocated once found has grown to its size. The avoiding movers ask this for every mover every frame.
    void GetObjectsInRadius(const C3DVector& position, float radius, std::vector<CWorldObjectBase*>& found) const;

    void Update(float /*dt*/) {}

    // Null until Init.
    const CObjectGridPartition2D<CWorldObjectBase>* GetGrid() const { return Grid.get(); }

private:
    struct CEntry
    {
        CSpatialPartionerHandle<CWorldObjectBase>* Handle = nullptr;
        // Goes null when the object is destroyed while registered, so its address is never trusted again.
        CWeakPointer<CWorldObjectBase> Object;
    };
    using CEntries = std::map<CWorldObjectBase*, CEntry>;

    // Takes the entry out of the grid and deletes its handle; the map entry must already be gone.
    void Release(CEntry& entry);

    CSmartPointer<CResourceObject_PathData> PathData;
    CEntries Objects;
    std::unique_ptr<CObjectGridPartition2D<CWorldObjectBase>> Grid;
};
