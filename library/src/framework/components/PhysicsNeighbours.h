#pragma once
// The movers' search for what they may run into: every element within a radius that belongs to another physics
// component. The search's results live on the thread's scratch pad for the length of the walk only.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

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
