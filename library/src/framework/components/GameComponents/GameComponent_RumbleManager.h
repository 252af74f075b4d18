#pragma once
// The game-wide register of rumble sources: world objects carrying a rumble-source component. It files them in a
// grid of its own and answers how strongly it rumbles at a point, the sum of every source near it, each falling off
// linearly from its magnitude at its position to 0 at its radius. Only present when the game description names it.

#include "framework/datastructures/WorldObjectGrid.h"
#include "framework/game/GameComponent.h"

class CGameComponent_RumbleManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_RumbleManager(const CIndexedString& name);

    // Re-files every source from its current bounds.
    void Update(float dt) override;
    // A new, empty grid; the registered sources move over into it.
    void PreWorldActivate(CWorld& world) override;

    // Registered once: a second call keeps the first handle. Before any grid exists one is made (after a warning).
    void AddRumbleSource(CWorldObjectBase& object);
    // An object that is not registered is ignored.
    void RemoveRumbleSource(CWorldObjectBase& object);
    bool HasRumbleSource(CWorldObjectBase& object) const { return Sources.Has(object); }
    // 0 or more, never clamped: overlapping sources add up.
    float GetRumbleMagnitude(const C3DVector& position) const;

    // How far around a point a query looks for sources, and the grid's extent and cell size.
    static constexpr float QueryRadius = 10000.0f;
    static constexpr float GridOrigin = -100000.0f;
    static constexpr float GridSize = 200000.0f;
    static constexpr float CellSize = 10000.0f;

private:
    CWorldObjectGrid Sources{GridOrigin, GridSize, CellSize};
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RumbleManager)
