#pragma once
// The register of blob-shadow receivers: world objects that show blob shadows cast onto them. Receivers register when
// they are activated and leave when they are deactivated; a blob shadow asks, whenever its owner moves, which
// receivers lie in the box around it. Receivers are filed in a grid of their own by their world bounds at the moment
// they register, and never re-filed.

#include "framework/datastructures/WorldObjectGrid.h"
#include "framework/game/GameComponent.h"
#include "framework/memory/MemScratchPad.h"

#include <memory>
#include <vector>

class CGameComponent_BlobShadowManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_BlobShadowManager(const CIndexedString& name);

    // Added to a game that already has a world: a fresh, empty lookup at once.
    void SetOwner(CGameFramework* owner) override;
    // Every receiver and the lookup are forgotten; the next world's receivers build a new lookup.
    void OnWorldDestroy(CWorld& world) override;

    // Deletes the lookup and makes a new one; receivers already registered are filed in it again.
    void InitReceiverLookup();
    // Registered once: a second call keeps the first handle.
    void AddShadowReceiver(CWorldObjectBase& object);
    // An object that is not registered is ignored.
    void RemoveShadowReceiver(CWorldObjectBase& object);
    bool HasShadowReceiver(CWorldObjectBase& object) const { return Receivers.Has(object); }
    // The most receivers a query can answer with, each counted once.
    size_t GetShadowReceiverCount() const { return Receivers.GetCount(); }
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
    CWorldObjectGrid Receivers{GridOrigin, GridSize, CellSize};
    // The lookup's answers live here while a query runs; it grows when a query fills it.
    std::unique_ptr<CMemScratchPad> QueryPad;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_BlobShadowManager)
