#include "framework/components/GameComponents/GameComponent_PathingSystem.h"

#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

namespace
{
const wchar_t* const SourceFile = L"GameComponent_PathingSystem.cpp";

// (world object, start x, y, z, end x, y, z, radius) -> hit, fraction; nothing without a world object, a pathing
// system or path data. The fraction is 1 when nothing was hit.
int luaNavigationRayCast(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find();
    if (!object || !pathing)
        return 0;
    const C3DVector start = script->GetVectorArgument(1, false, C3DVector());
    const C3DVector end = script->GetVectorArgument(4, false, C3DVector());
    const float radius = script->GetFloatArgument(7, false, 0.0f);
    CResourceObject_PathData* pathData = pathing->GetPathData();
    if (!pathData)
        return 0;
    float fraction = 0.0f;
    const bool hit = pathData->BoundaryRayCast(start, end, radius, fraction, true);
    script->Push(hit);
    script->Push(hit ? fraction : 1.0f);
    return 2;
}

const ScriptFuncInfo PathingLuaFuncs[] = {
    {luaNavigationRayCast, "NavigationRayCast"},
    {nullptr, nullptr},
};
} // namespace

CGameComponent_PathingSystem::CGameComponent_PathingSystem(const CIndexedString&)
    : CGameComponent(CIndexedString("Pathing", CIndexedString::NoNumber)), AvailablePlanners(NumSharedPlanners),
      LentPlanners(NumSharedPlanners)
{
}

CGameComponent_PathingSystem::~CGameComponent_PathingSystem()
{
    AvoidanceWorlds.clear();
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    AvailablePlanners.clear();
    LentPlanners.clear();
    PathData = nullptr;
}

CGameComponent_PathingSystem* CGameComponent_PathingSystem::Find()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_PathingSystem>(Class_CGameComponent_PathingSystem);
}

CResourceObject_PathData* CGameComponent_PathingSystem::GetPathData() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return PathData.Get();
}

void CGameComponent_PathingSystem::SetPathData(CResourceObject_PathData* pathData)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (pathData && pathData != PathData.Get())
    {
        // Deleting resets every engine pointer to a planner, so a borrower holding a lent one finds it gone.
        for (CSmartPointer<CObjectComponent_PathPlanner>& slot : AvailablePlanners)
        {
            delete slot.Get();
            slot = new CObjectComponent_PathPlanner(CIndexedString("SharedPathPlanner", CIndexedString::NoNumber));
        }
        for (CSmartPointer<CObjectComponent_PathPlanner>& slot : LentPlanners)
            delete slot.Get();
        PlannersMade = true;
    }
    if (pathData != PathData.Get())
        PathData = pathData;
    for (auto& entry : AvoidanceWorlds)
        if (CDynamicAvoidanceWorld* avoidance = entry.second.Avoidance.Get())
            avoidance->SetPathData(PathData.Get());
}

void CGameComponent_PathingSystem::ReplaceLostPlanners()
{
    if (!PlannersMade)
        return;
    size_t live = 0;
    for (const auto* slots : {&AvailablePlanners, &LentPlanners})
        for (const CSmartPointer<CObjectComponent_PathPlanner>& slot : *slots)
            if (slot.Get())
                ++live;
    for (CSmartPointer<CObjectComponent_PathPlanner>& slot : AvailablePlanners)
        if (!slot.Get() && live < NumSharedPlanners)
        {
            slot = new CObjectComponent_PathPlanner(CIndexedString("SharedPathPlanner", CIndexedString::NoNumber));
            ++live;
        }
}

CObjectComponent_PathPlanner* CGameComponent_PathingSystem::GetPathPlanner()
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    ReplaceLostPlanners();
    for (CSmartPointer<CObjectComponent_PathPlanner>& available : AvailablePlanners)
    {
        CObjectComponent_PathPlanner* planner = available.Get();
        if (!planner)
            continue;
        for (CSmartPointer<CObjectComponent_PathPlanner>& lent : LentPlanners)
            if (!lent.Get())
            {
                // Taken by the lent slot before the available one lets go, so it is never without an owner.
                lent = planner;
                available = nullptr;
                planner->ResetPlanner();
                return planner;
            }
        return nullptr;
    }
    return nullptr;
}

bool CGameComponent_PathingSystem::ReturnPathPlanner(CObjectComponent_PathPlanner& planner)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    for (CSmartPointer<CObjectComponent_PathPlanner>& lent : LentPlanners)
    {
        if (lent.Get() != &planner)
            continue;
        for (CSmartPointer<CObjectComponent_PathPlanner>& available : AvailablePlanners)
            if (!available.Get())
            {
                available = &planner;
                lent = nullptr;
                return true;
            }
        return false;
    }
    return false;
}

CWorld& CGameComponent_PathingSystem::KeyWorld(CWorld& world)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* current = game ? game->GetCurrentWorld() : nullptr;
    return current ? *current : world;
}

CDynamicAvoidanceWorld* CGameComponent_PathingSystem::GetDynamicAvoidanceWorld(CWorld& world) const
{
    auto found = AvoidanceWorlds.find(&world);
    if (found == AvoidanceWorlds.end() || found->second.World.Get() != &world)
        return nullptr;
    return found->second.Avoidance.Get();
}

void CGameComponent_PathingSystem::PostWorldActivate(CWorld& activated)
{
    CWorld& world = KeyWorld(activated);
    auto found = AvoidanceWorlds.find(&world);
    // An entry whose world died unannounced belongs to an older world at the same address.
    if (found != AvoidanceWorlds.end() && found->second.World.Get() == &world)
        return;
    CSmartPointer<CDynamicAvoidanceWorld> avoidance = new CDynamicAvoidanceWorld;
    avoidance->Init(world);
    avoidance->SetPathData(PathData.Get());
    CAvoidanceEntry& entry = AvoidanceWorlds[&world];
    entry.World = &world;
    entry.Avoidance = avoidance;
}

void CGameComponent_PathingSystem::OnWorldDestroy(CWorld& closing)
{
    // Keyed on the closing world itself: the framework closes the current one, but a world closed while another is
    // current must not take that one's avoidance world with it.
    auto found = AvoidanceWorlds.find(&closing);
    if (found == AvoidanceWorlds.end())
        return;
    // Destroyed outright, also if something else still holds it.
    delete found->second.Avoidance.Get();
    AvoidanceWorlds.erase(found);
}

void CGameComponent_PathingSystem::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(PathingLuaFuncs);
}
