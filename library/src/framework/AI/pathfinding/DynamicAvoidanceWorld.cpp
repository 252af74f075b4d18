#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"

#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"

#include <vector>

namespace
{
CObjectComponent_DynamicAvoidanceObstacle* ObstacleOf(const CWorldObjectBase& object)
{
    return dynamic_cast<CObjectComponent_DynamicAvoidanceObstacle*>(
        object.GetObjectComponent(Class_CObjectComponent_DynamicAvoidanceObstacle));
}

// Only the handle the component holds is cleared: it may hold one of another avoidance world.
void ClearHandle(const CWorldObjectBase& object, const CSpatialPartionerHandle<CWorldObjectBase>* handle)
{
    CObjectComponent_DynamicAvoidanceObstacle* obstacle = ObstacleOf(object);
    if (obstacle && obstacle->GetGridHandle() == handle)
        obstacle->SetGridHandle(nullptr);
}
} // namespace

CDynamicAvoidanceWorld::CDynamicAvoidanceWorld() = default;

CDynamicAvoidanceWorld::~CDynamicAvoidanceWorld()
{
    // Emptied before anything is let go: the grid may hold an object's last references, and an object dying now may
    // call back into this world.
    CEntries entries;
    entries.swap(Objects);
    for (auto& [key, entry] : entries)
        if (CWorldObjectBase* object = entry.Object.Get())
            ClearHandle(*object, entry.Handle);
    std::unique_ptr<CObjectGridPartition2D<CWorldObjectBase>> grid = std::move(Grid);
    grid.reset();
    for (auto& [key, entry] : entries)
        delete entry.Handle;
    PathData = nullptr;
}

void CDynamicAvoidanceWorld::Init(CWorld& world)
{
    float const radius = world.GetObjectsBounds().GetBoundingRadius();
    // A radius that is not a number, or below one cell, still gets one cell.
    float const extent = radius > MaxExtent ? MaxExtent : (radius >= CellSize ? radius : CellSize);

    // Objects already registered move into the new grid; held meanwhile, as the old grid may own them alone.
    std::vector<CSmartPointer<CWorldObjectBase>> registered;
    CEntries entries;
    entries.swap(Objects);
    for (auto& [key, entry] : entries)
        if (CWorldObjectBase* object = entry.Object.Get())
        {
            registered.emplace_back(object);
            ClearHandle(*object, entry.Handle);
        }
    for (auto& [key, entry] : entries)
        Release(entry);

    Grid = std::make_unique<CObjectGridPartition2D<CWorldObjectBase>>(C2DVector(-extent * 0.5f, -extent * 0.5f),
                                                                      extent, extent, CellSize);
    for (CSmartPointer<CWorldObjectBase>& object : registered)
        if (object)
            AddObject(*object);
}

void CDynamicAvoidanceWorld::AddObject(CWorldObjectBase& object)
{
    CObjectComponent_DynamicAvoidanceObstacle* obstacle = ObstacleOf(object);
    if (!obstacle)
        return;
    if (!Grid)
    {
        CLogOutput::Printf("WARNING: CDynamicAvoidanceWorld::AddObject(): '%s' not registered, the world has no grid "
                           "before Init.\n",
                           object.GetName().GetString().c_str());
        return;
    }
    auto found = Objects.find(&object);
    if (found != Objects.end())
    {
        if (found->second.Object.Get() == &object)
        {
            // Hashing it a second time would leave a copy behind after its removal.
            obstacle->SetGridHandle(found->second.Handle);
            return;
        }
        // A registered object died without being removed and this one took its address.
        CEntry stale = found->second;
        Objects.erase(found);
        Release(stale);
    }
    CEntry& entry = Objects[&object];
    entry.Object = &object;
    entry.Handle = Grid->AddElement(object);
    obstacle->SetGridHandle(entry.Handle);
}

void CDynamicAvoidanceWorld::RemoveObject(CWorldObjectBase& object)
{
    auto found = Objects.find(&object);
    if (found == Objects.end())
        return;
    CEntry entry = found->second;
    Objects.erase(found);
    // Before the grid lets go: its references may be the object's last.
    ClearHandle(object, entry.Handle);
    Release(entry);
}

void CDynamicAvoidanceWorld::UpdateObject(CWorldObjectBase& object)
{
    CObjectComponent_DynamicAvoidanceObstacle* obstacle = ObstacleOf(object);
    if (!obstacle || !Grid)
        return;
    // Only the live handle of a registered object: a component may still hold one that a removal deleted.
    auto found = Objects.find(&object);
    if (found == Objects.end() || found->second.Object.Get() != &object ||
        obstacle->GetGridHandle() != found->second.Handle)
        return;
    Grid->UpdateElement(*found->second.Handle);
}

void CDynamicAvoidanceWorld::GetObjectsInRadius(const C3DVector& position, float radius,
                                                CSpatialSearchResults<CWorldObjectBase>& results) const
{
    if (Grid)
        Grid->GetElementsInRadius(position, radius, results);
}

void CDynamicAvoidanceWorld::GetObjectsInRadius(const C3DVector& position, float radius,
                                                std::vector<CWorldObjectBase*>& found) const
{
    found.clear();
    if (Grid)
        Grid->ForEachInRadius(position, radius, [&found](CWorldObjectBase* object) { found.push_back(object); });
}

void CDynamicAvoidanceWorld::Release(CEntry& entry)
{
    if (Grid)
        Grid->RemoveElement(*entry.Handle);
    delete entry.Handle;
    entry.Handle = nullptr;
}
