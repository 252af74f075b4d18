#include "Components/Camera_JumpRunGame.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/PhysicsElementBase.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CCamera_JumpRunGame, &Class_CCamera_ThirdPersonFixed,
                              return new CCamera_JumpRunGame(Class_CCamera_ThirdPersonFixed.GetUniqueObjectName());)

namespace
{
// How far below the focus the ground is looked for.
const float GroundSearchDepth = 10000.0f;

CPhysicsWorldBase* PhysicsWorldOf(const CWorld& world)
{
    auto* system = CGameFramework::StaticGetGameComponent<CGameComponent_PhysicsSystem>(
        Class_CGameComponent_PhysicsSystem);
    return system ? system->GetWorld(world) : nullptr;
}

// The nearest blocking element straight below the focus, within the search depth, that is not the focus's own body:
// a ray from inside that body would otherwise always find it at once, and the focus would never be off the ground.
bool FindGroundBelow(const CPhysicsWorldBase& physics, const CWorldObjectBase& focus, float& height)
{
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    bool found = false;
    {
        const C3DVector from = focus.GetPosition();
        CPhysicsRay_Line3D ray(from, from - C3DVector(0.0f, 0.0f, GroundSearchDepth),
                               CPhysicsRayBase::Flag_BlockingElements);
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        physics.RayCast(ray, hits);
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
        {
            const CObjectComponent_Physics* body = hit.Element ? hit.Element->GetOwnerComponent() : nullptr;
            if (body && body->GetOwner() == &focus)
                continue;
            height = hit.Time * GroundSearchDepth;
            found = true;
            break;
        }
    }
    pad.PopFromMarker(marker);
    return found;
}
} // namespace

void CCamera_JumpRunGame::Update(float dt)
{
    CWorldObjectBase* focus = GetFocusObject();
    if (GetWorld() && focus)
    {
        C3DVector focusOffset(0.0f, 500.0f, 300.0f);
        TargetOffset = C3DVector(1000.0f, 0.0f, 0.0f);
        float height = 0.0f;
        if (const CPhysicsWorldBase* physics = PhysicsWorldOf(*GetWorld()))
            if (FindGroundBelow(*physics, *focus, height))
            {
                focusOffset = C3DVector(0.0f, 500.0f, 300.0f - 0.25f * height);
                TargetOffset = C3DVector(1000.0f + 0.5f * height, 0.0f, 0.0f);
            }
        WriteFocusOffset(focusOffset);
    }
    // A fixed share per frame, not per second.
    Offset = Offset + (TargetOffset - Offset) * 0.05f;
    CCamera_ThirdPersonFixed::Update(dt);
}
