#pragma once
// The movers' search for what they may run into: every element within a radius that belongs to another physics
// component. The search's results live on the thread's scratch pad for the length of the walk only.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <optional>

// Calls visit(element, other) for each element near centre whose component (other) is neither missing nor self; both
// pointers are never null.
template <class Visit>
void ForEachOtherPhysicsElement(CPhysicsWorldBase& world, const CObjectComponent_Physics& self, const C3DVector& centre,
                                float radius, Visit&& visit)
{
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        world.GetElementsInRadius(centre, radius, results);
        for (const CSpatialSearchResult<CPhysicsElementBase>& found : results.Results)
        {
            CPhysicsElementBase* element = found.Element;
            CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
            if (other && other != &self)
                visit(element, other);
        }
    }
    pad.PopFromMarker(marker);
}

// The same for up to Max centres, each with its own radius, in one query of the world: visit(i, element, other) for
// centre i's elements, centre by centre. For probes around one body (a car's wheels) that would each search the same
// neighbourhood.
template <unsigned int Max, class Visit>
void ForEachOtherPhysicsElementNearEach(CPhysicsWorldBase& world, const CObjectComponent_Physics& self,
                                        const C3DVector* centres, const float* radii, unsigned int count,
                                        Visit&& visit)
{
    count = count < Max ? count : Max;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        std::optional<CSpatialSearchResults<CPhysicsElementBase>> lists[Max];
        CSpatialSearchResults<CPhysicsElementBase>* results[Max];
        for (unsigned int i = 0; i < count; ++i)
            results[i] = &lists[i].emplace(pad);
        world.GetElementsInRadii(centres, radii, count, results);
        for (unsigned int i = 0; i < count; ++i)
            for (const CSpatialSearchResult<CPhysicsElementBase>& found : results[i]->Results)
            {
                CPhysicsElementBase* element = found.Element;
                CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
                if (other && other != &self)
                    visit(i, element, other);
            }
    }
    pad.PopFromMarker(marker);
}
