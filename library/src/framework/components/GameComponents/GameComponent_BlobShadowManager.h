#pragma once
// The register of blob-shadow receivers: world objects that show blob shadows cast onto them. Receivers register when
// they are activated and leave when they are deactivated; a blob shadow asks, whenever its owner moves, which
// receivers lie in the box around it. Receivers are filed in a grid of their own by their world bounds at the moment
// they register, and never re-filed.

#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameComponent.h"
#include "framework/memory/MemScratchPad.h"

#include <map>
#include <memory>
#include <vector>

class CWorldObjectBase;
template <typename T> class CObjectGridPartition2D;

class CGameComponent_BlobShadowManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_BlobShadowManager(const CIndexedString& name);
    ~CGameComponent_BlobShadowManager() override;

    // Added to a game that already has a world: a fresh, empty lookup at once.
    void SetOwner(CGameFramework* owner) override;
    // Every receiver and the lookup are forgotten; the next world's receivers build a new lookup.
    void OnWorldDestroy(CWorld& world) override;

    // Deletes the lookup and makes a new, empty one; only while no receiver is registered.
    void InitReceiverLookup();
    // Registered once: a second call keeps the first handle.
    void AddShadowReceiver(CWorldObjectBase& object);
    // An object that is not registered is ignored.
    void RemoveShadowReceiver(CWorldObjectBase& object);
    bool HasShadowReceiver(CWorldObjectBase& object) const { return Receivers.count(&object) != 0; }
    // Appends every receiver the lookup finds for the box (once for each grid cell of the box it is filed in;
    // touching counts, unset bounds never match) and returns the size of out. Main thread only.
    int GetShadowReceiversInBox(const C3DBox& box,
                                std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>>& out);

    // The grid's origin, extent and cell size, and the query pad's first size.
    static constexpr float GridOrigin = -100000.0f;
    static constexpr float GridSize = 200000.0f;
    static constexpr float CellSize = 10000.0f;
    static constexpr unsigned int QueryPadSize = 4096;

private:
    std::unique_ptr<CObjectGridPartition2D<CWorldObjectBase>> ReceiverLookup;
    // Ordered by address; the handles are ours and belong to the current lookup.
    std::map<CWorldObjectBase*, std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>>> Receivers;
    // The lookup's answers live here while a query runs; it grows when a query fills it.
    std::unique_ptr<CMemScratchPad> QueryPad;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_BlobShadowManager)
