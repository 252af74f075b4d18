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

CGameComponent_RumbleManager::~CGameComponent_RumbleManager()
{
    // The handles go before the grid they point into.
    Sources.clear();
    RumbleSourceLookup.reset();
}

void CGameComponent_RumbleManager::CreateLookup()
{
    RumbleSourceLookup = std::make_unique<CObjectGridPartition2D<CWorldObjectBase>>(
        C2DVector(GridOrigin, GridOrigin), GridSize, GridSize, CellSize);
}

void CGameComponent_RumbleManager::PreWorldActivate(CWorld&)
{
    // Sources of persistent objects may already be registered here (activated into the new world before this hook
    // runs): take each out of the old grid before it goes, then file it in the new one, so no handle outlives its
    // grid.
    for (auto& entry : Sources)
        if (RumbleSourceLookup && entry.second)
            RumbleSourceLookup->RemoveElement(*entry.second);
    CreateLookup();
    for (auto& entry : Sources)
        entry.second.reset(RumbleSourceLookup->AddElement(*entry.first));
}

void CGameComponent_RumbleManager::AddRumbleSource(CWorldObjectBase& object)
{
    if (!RumbleSourceLookup)
    {
        RQWarning(false, "RumbleSourceLookup", "library/src/framework/components/GameComponents/GameComponent_RumbleManager",
                  __LINE__, "Assert!");
        RQDebugBreak();
        CreateLookup();
    }
    if (Sources.count(&object))
        return;
    Sources[&object].reset(RumbleSourceLookup->AddElement(object));
}

void CGameComponent_RumbleManager::RemoveRumbleSource(CWorldObjectBase& object)
{
    const auto found = Sources.find(&object);
    if (found == Sources.end())
        return;
    // Keep the object alive until the grid lets go of it and the map entry is gone.
    CSmartPointer<CWorldObjectBase> keep(&object);
    std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>> handle = std::move(found->second);
    Sources.erase(found);
    if (RumbleSourceLookup && handle)
        RumbleSourceLookup->RemoveElement(*handle);
}

void CGameComponent_RumbleManager::Update(float)
{
    if (!RumbleSourceLookup)
        return;
    for (auto& entry : Sources)
        if (entry.first && entry.second)
            RumbleSourceLookup->UpdateElement(*entry.second);
}

float CGameComponent_RumbleManager::GetRumbleMagnitude(const C3DVector& position) const
{
    if (!RumbleSourceLookup || Sources.empty())
        return 0.0f;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    float sum = 0.0f;
    {
        CSpatialSearchResults<CWorldObjectBase> results(pad);
        RumbleSourceLookup->GetElementsInRadius(position, QueryRadius, results);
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
