#pragma once
// The game's owner of navigation: the current path data, three shared path planners lent to goals and taken back,
// one dynamic avoidance world per activated world, and a boundary ray cast for scripts. Always called "Pathing".
// Everything here runs on the main thread; the lock guards the path data and both planner lists, not the avoidance
// worlds.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/game/GameComponent.h"

#include <map>
#include <vector>

class CDynamicAvoidanceWorld;
class CObjectComponent_PathPlanner;
class CResourceObject_PathData;

class CGameComponent_PathingSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // At most this many shared planners exist, and at most this many are lent at once.
    static constexpr unsigned int NumSharedPlanners = 3;

    // Always called "Pathing", whatever name it is given.
    explicit CGameComponent_PathingSystem(const CIndexedString&);
    ~CGameComponent_PathingSystem() override;

    // The game's pathing system, or null.
    static CGameComponent_PathingSystem* Find();

    // Creates the current world's avoidance world unless it has one.
    void PostWorldActivate(CWorld& world) override;
    // Destroys the closing world's avoidance world.
    void OnWorldDestroy(CWorld& world) override;
    // "NavigationRayCast".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}

    CResourceObject_PathData* GetPathData() const;
    // Other data replaces every shared planner, lent ones included (deleted: a borrower's pointers read null); null
    // clears the data and keeps the planners. Every avoidance world gets the data, also when it did not change.
    void SetPathData(CResourceObject_PathData* pathData);
    // Null when none is free (none exist before the first path data). A lent planner that was deleted (with the
    // object it was lent to) is made afresh first, so the pool never shrinks.
    CObjectComponent_PathPlanner* GetPathPlanner();
    // False when the planner was not lent out by this component.
    bool ReturnPathPlanner(CObjectComponent_PathPlanner& planner);
    // Null when the world has none. Main thread only.
    CDynamicAvoidanceWorld* GetDynamicAvoidanceWorld(CWorld& world) const;

    const std::vector<CSmartPointer<CObjectComponent_PathPlanner>>& GetAvailablePlanners() const
    {
        return AvailablePlanners;
    }
    const std::vector<CSmartPointer<CObjectComponent_PathPlanner>>& GetLentPlanners() const { return LentPlanners; }
    size_t GetNumAvoidanceWorlds() const { return AvoidanceWorlds.size(); }

private:
    struct CAvoidanceEntry
    {
        // Goes null if the world dies without telling us, so a new world at its address is not mistaken for it.
        CWeakPointer<CWorld> World;
        CSmartPointer<CDynamicAvoidanceWorld> Avoidance;
    };

    // The framework's current world, else the given one.
    static CWorld& KeyWorld(CWorld& world);
    // Refills empty available slots up to the pool's size once planners exist; the caller holds the lock.
    void ReplaceLostPlanners();

    CSmartPointer<CResourceObject_PathData> PathData;
    mutable CThreadCriticalSection Lock;
    std::vector<CSmartPointer<CObjectComponent_PathPlanner>> AvailablePlanners;
    std::vector<CSmartPointer<CObjectComponent_PathPlanner>> LentPlanners;
    // Set by the first path data, which makes the planners.
    bool PlannersMade = false;
    std::map<CWorld*, CAvoidanceEntry> AvoidanceWorlds;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PathingSystem)
