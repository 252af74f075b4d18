#include "framework/AI/goals/AIGoal_FollowPath.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Spline.h"

// The class record is built by the central registration unit.

namespace
{
CObjectComponent_Physics* PhysicsOf(const CWorldObjectBase* owner)
{
    return owner ? owner->GetPhysicsComponent() : nullptr;
}
} // namespace

CAIGoal_FollowPath::CAIGoal_FollowPath(const std::vector<C3DVector>& path)
    : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), Path(path)
{
}

void CAIGoal_FollowPath::OnActivate()
{
    CAIGoalBase::OnActivate();
    PathIndex = 0;
    SlideDistance = 0.0f;
    // Nothing to follow: done before anything moves.
    Status = Path.empty() ? EAIGoalStatus::Completed : EAIGoalStatus::Active;
    if (CObjectComponent_Physics* physics = PhysicsOf(OwnerObject); physics && !Path.empty())
    {
        Target = Path[0];
        MoveToward(*physics, LaunchSpeed);
    }
    if (!Brain)
        RQWarning(false, "Brain", "library/src/framework/AI/goals/AIGoal_FollowPath", __LINE__, "Assert!");
}

EAIGoalStatus CAIGoal_FollowPath::Update(float dt)
{
    if (Path.empty())
    {
        Status = EAIGoalStatus::Completed;
        return Status;
    }
    if (GDrawDebugLines)
        CDebugRender::DrawSpline(CLinearSpline<C3DVector>(Path), 0.5f, CColor(0.0f, 1.0f, 0.0f, 1.0f), false, nullptr);
    CObjectComponent_Physics* physics = PhysicsOf(OwnerObject);
    if (!physics)
    {
        Status = EAIGoalStatus::Failed;
        return Status;
    }

    float speed = GetSpeed();
    const C3DVector& position = OwnerObject->GetPosition();
    const bool close = speed / 20.0f > (Target - position).GetMagnitude2D();
    if (!SlidingMode)
    {
        if (close)
        {
            // Reached from the other mode, the index may lie past the end already.
            if (++PathIndex >= Path.size())
            {
                Status = EAIGoalStatus::Completed;
                return Status;
            }
            Target = Path[PathIndex];
        }
    }
    else if (!AdvanceSlidingTarget(close))
    {
        Status = EAIGoalStatus::Completed;
        return Status;
    }

    if (GDrawDebugLines)
        CDebugRender::DrawLine(position, Target, CColor(0.0f, 0.0f, 1.0f, 1.0f), false, nullptr);

    if (Brain && Brain->GotoModifier)
    {
        // Held across the call: the modifier may let go of itself.
        CSmartPointer<CAIGotoModifier> modifier = Brain->GotoModifier;
        GotoPoints.assign(1, Target);
        CAIGotoModifier::COutput out;
        out.Speed = speed;
        out.Target = Target;
        modifier->Update(dt, *Brain, GotoPoints, speed, out);
        // The shifted target stays the target, so the next arrival test measures against it.
        speed = out.Speed;
        Target = out.Target;
        // Found again: the call may have changed the owner's components.
        physics = PhysicsOf(OwnerObject);
        if (!physics)
        {
            Status = EAIGoalStatus::Failed;
            return Status;
        }
    }

    MoveToward(*physics, speed);
    Status = EAIGoalStatus::Active;
    return Status;
}

bool CAIGoal_FollowPath::AdvanceSlidingTarget(bool close)
{
    const size_t last = Path.size() - 1;
    if (PathIndex >= last)
    {
        if (close)
            return false;
        PathIndex = static_cast<unsigned int>(last);
        Target = Path[last];
        return true;
    }
    const C3DVector& a = Path[PathIndex];
    const C3DVector& b = Path[PathIndex + 1];
    const float length = (b - a).GetMagnitude();
    const C3DVector candidate = a + (b - a).GetUnitOrZero() * SlideDistance;

    CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find();
    CResourceObject_PathData* pathData = pathing ? pathing->GetPathData() : nullptr;
    if (!pathData || pathData->BoundaryRayCast(OwnerObject->GetPosition(), candidate, SlideSightRadius, false))
        return true;
    SlideDistance += SlideStep;
    Target = candidate;
    if (SlideDistance > length)
    {
        SlideDistance = 0.0f;
        ++PathIndex;
        // Onto the last point: head for it, so arrival is measured there and not short of it at the candidate.
        if (PathIndex >= last)
            Target = Path[last];
    }
    return true;
}

float CAIGoal_FollowPath::GetSpeed() const
{
    static const CIndexedString DesiredSpeedName("DesiredSpeed", CIndexedString::NoNumber);
    static const CIndexedString SlowdownName("SlowdownRequest", CIndexedString::NoNumber);
    float speed = DefaultSpeed;
    if (!Brain)
        return speed;
    if (const CProperty_Float* desired = Brain->GetProperty<CProperty_Float>(DesiredSpeedName))
        speed = desired->GetValue();
    if (const CProperty_Float* slowdown = Brain->GetProperty<CProperty_Float>(SlowdownName))
        speed *= slowdown->GetValue();
    return speed;
}

void CAIGoal_FollowPath::MoveToward(CObjectComponent_Physics& physics, float speed) const
{
    const C3DVector direction = (Target - OwnerObject->GetPosition()).GetUnitOrZero();
    // On the target there is no direction to face: keep the heading rather than turn to yaw 0.
    if (direction != C3DVector())
        physics.TurnTowardRotation(CQuaternion(direction.ToEuler()));
    physics.SetVelocity(direction * speed);
}
