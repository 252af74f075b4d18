#include "framework/components/ObjectComponent_SpaceCameraPhysics.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

// The class record is built by the central registration unit.

void CObjectComponent_SpaceCameraPhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    CSmartPointer<CWorldObjectBase> keep(owner);
    const C3DVector start = owner->GetPosition();
    PreviousPosition = start;
    const CQuaternion rotation =
        HasTargetRotation ? CQuaternion::Slerp(owner->GetRotation(), TargetRotation, TurnShare) : owner->GetRotation();
    const C3DVector target = PreviousPosition + DesiredVelocity * dt;

    std::vector<CCollisionRecord> records;
    if (CPhysicsWorldBase* world = GetPhysicsWorld())
    {
        CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
        const unsigned int marker = pad.GetMarker();
        {
            CSpatialSearchResults<CPhysicsElementBase> results(pad);
            world->RayCast(PreviousPosition, target, results);
            for (const CSpatialSearchResult<CPhysicsElementBase>& found : results.Results)
            {
                CObjectComponent_Physics* other = found.Element ? found.Element->GetOwnerComponent() : nullptr;
                // Its own body on the path is no contact.
                if (other && other != this)
                    records.push_back(CCollisionRecord{other, found.Normal});
            }
        }
        pad.PopFromMarker(marker);
    }

    owner->SetRotation(rotation);
    owner->SetPosition(target);
    // No time, no velocity: the last one stands rather than a division by zero. From the start kept here, since
    // moving the owner may move the recorded position along.
    if (dt > 0.0f)
        CurrentVelocity = (target - start) * (1.0f / dt);
    if (!records.empty())
        ProcessCollisions(records);
}
