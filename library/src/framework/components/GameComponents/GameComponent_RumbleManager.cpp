#include "framework/components/GameComponents/GameComponent_RumbleManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_RumbleSource.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

CGameComponent_RumbleManager::CGameComponent_RumbleManager(const CIndexedString& name) : CGameComponent(name) {}

void CGameComponent_RumbleManager::PreWorldActivate(CWorld&)
{
    // Sources of persistent objects may already be registered here (activated into the new world before this hook
    // runs): each leaves the old grid before it goes and is filed in the new one, so no handle outlives its grid.
    Sources.Rebuild();
}

void CGameComponent_RumbleManager::AddRumbleSource(CWorldObjectBase& object)
{
    if (!Sources.GetGrid())
    {
        RQWarning(false, "RumbleSourceLookup", "library/src/framework/components/GameComponents/GameComponent_RumbleManager",
                  __LINE__, "Assert!");
        RQDebugBreak();
    }
    Sources.Add(object);
}

void CGameComponent_RumbleManager::RemoveRumbleSource(CWorldObjectBase& object)
{
    Sources.Remove(object);
}

void CGameComponent_RumbleManager::Update(float)
{
    Sources.RehashAll();
}

float CGameComponent_RumbleManager::GetRumbleMagnitude(const C3DVector& position) const
{
    const CWorldObjectGrid::CGrid* grid = Sources.GetGrid();
    if (!grid || Sources.IsEmpty())
        return 0.0f;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    float sum = 0.0f;
    {
        CSpatialSearchResults<CWorldObjectBase> results(pad);
        grid->GetElementsInRadius(position, QueryRadius, results);
        for (const CSpatialSearchResult<CWorldObjectBase>& found : results.Results)
        {
            const auto* source = found.Element ? static_cast<const CObjectComponent_RumbleSource*>(
                                                     found.Element->GetObjectComponent(Class_CObjectComponent_RumbleSource))
                                               : nullptr;
            if (!source)
                continue;
            const float r = source->GetRadius();
            // A source without reach gives nothing (and never divides by 0).
            if (!(r > 0.0f))
                continue;
            const C3DVector d = found.Element->GetPosition() - position;
            const float distance = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
            const float share = std::max(0.0f, 1.0f - distance / r);
            const float contribution = source->GetCurrentMagnitude() * share;
            if (std::isfinite(contribution))
                sum += contribution;
        }
    }
    pad.PopFromMarker(marker);
    return sum;
}
