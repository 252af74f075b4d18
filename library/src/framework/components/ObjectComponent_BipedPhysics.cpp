/*
 * Each update turns the commanded velocity into an actual one, tries the move, lets the sweep
 * correct it, and derives the velocity it really reached from the distance covered.
 * DesiredVelocity has two roles: across the ground it is the command, while along the gravity axis
 * it stores the rise or fall from update to update. SetVelocity, gravity and ground contact all
 * change that stored part. OnGround is worked out afresh in the sweep, and UpdatePhysicsState must
 * run after it. Activation has to supply the gravity axis before any of this applies to the right
 * component.
 */
#include "framework/components/ObjectComponent_BipedPhysics.h"

#include "framework/AI/WorldObjectAction_Land.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <algorithm>
#include <cmath>


CObjectComponent_BipedPhysics::CObjectComponent_BipedPhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
    AffectedByGravity = true;
    BlocksPathBuilding = false;
    Static = false;
    ReserveCollisionLists(Collisions);
    // Pushes come a few at a time (a mine, a crash, a slope); the room taken now keeps a warm step from allocating.
    InstantaneousForces.reserve(TouchRoom);
}

CObjectComponent_BipedPhysics::~CObjectComponent_BipedPhysics() = default;

void CObjectComponent_BipedPhysics::OnActivate()
{
    CObjectComponent_Physics::OnActivate();
    // Without a physics world the axis keeps its earlier value, which is 0 at first.
    if (CPhysicsWorldBase* world = GetPhysicsWorld())
        GravityAxis = world->GravityAxis;
}

void CObjectComponent_BipedPhysics::SetVelocity(const C3DVector& velocity)
{
    if (IsNetworkClient() || !AffectedByGravity)
    {
        DesiredVelocity = velocity;
        return;
    }
    if (GravityAxis < 0 || GravityAxis > 2)
        return;
    // Taken before the assignment below overwrites the old value. Falling at -100, a jump of 500
    // gives 400; a walking command with 0 along the axis leaves the fall as it is.
    const float along = DesiredVelocity[GravityAxis] + velocity[GravityAxis];
    DesiredVelocity = velocity;
    DesiredVelocity[GravityAxis] = along;
}

void CObjectComponent_BipedPhysics::TurnTowardRotation(const CQuaternion& rotation)
{
    TargetRotation = CQuaternion(CEulerRotation(rotation.ToEuler().Yaw, 0.0f, 0.0f));
    HasTargetRotation = true;
}

void CObjectComponent_BipedPhysics::GetSweepShape(C3DVector& halfExtents, C3DVector& centreOffset,
                                                  float& queryHeightOffset) const
{
    C3DBox box;
    if (GetFirstBoxPrimitiveBounds(box))
    {
        // Half the horizontal diagonal covers the box at any heading, so turning never changes the
        // sweep shape: a 60 by 80 box gets 50 both ways. An axis-aligned biped keeps its true half
        // sizes, 30 and 40.
        const float diagonal = C3DVector(box.Size.X, box.Size.Y, 0.0f).GetMagnitude2D() * 0.5f;
        halfExtents = AxisAligned ? C3DVector(box.Size.X * 0.5f, box.Size.Y * 0.5f, box.Size.Z * 0.5f)
                                  : C3DVector(diagonal, diagonal, box.Size.Z * 0.5f);
        centreOffset = box.Centre;
        queryHeightOffset = box.Min.Z;
        return;
    }
    // With no box primitive a fixed 100 by 100 by 110 box around the element origin stands in, and
    // only the query height follows the real bounds.
    halfExtents = C3DVector(50.0f, 50.0f, 55.0f);
    centreOffset = C3DVector();
    queryHeightOffset = -GetBounds().Size.Z * 0.5f;
}

void CObjectComponent_BipedPhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    // A zero step must end here, because the velocity is later found by dividing by dt.
    if (!owner || dt <= 0.0f)
        return;
    ModeTime += dt;
    CPhysicsWorldBase* world = SteppingWorld();
    if (!world)
        return;

    // Only an upward correction in the sweep below sets this again, so an update that returns
    // early counts as not standing.
    OnGround = false;
    PreviousPosition = owner->GetPosition();
    const float c = HorizontalSpeed(CurrentVelocity);
    const bool moving = c > 1e-5f;
    const float s = HorizontalSpeed(DesiredVelocity);
    const CTurnStep turn = TurnTowardTarget(*owner);
    const float gain = dt * 15.0f;
    Collisions.clear();

    // Gravity plays no part here: a biped at rest in mid-air stays until something wakes it.
    if (!moving && s <= 1e-5f && InstantaneousForces.empty() && TouchingComponents.empty())
    {
        const float deltaSquared = turn.DeltaSquared();
        // A resting biped that is not axis aligned and still has to turn goes on to the full step;
        // an axis-aligned one turns right here without a sweep.
        if (deltaSquared <= 0.001f || AxisAligned)
        {
            if (deltaSquared > 0.001f)
                owner->SetRotation(turn.Turned(gain));
            UpdatePhysicsState();
            ProcessCollisions(Collisions);
            return;
        }
    }

    PreviousVelocity = CurrentVelocity;
    // Eases from the speed really reached toward the commanded one without overshooting: from 0
    // toward 50 with an acceleration of 20, unhindered updates give 20, 40 and then 50. Only the
    // branch without true acceleration uses this value.
    float n = s < c ? std::max(s, c - Acceleration) : std::min(s, c + Acceleration);
    const float braked = std::max(0.0f, c - Deceleration * dt);
    C3DVector v;
    if (!UseTrueAcceleration)
    {
        const C3DVector d = SteeringDirection();
        if (AffectedByGravity)
            DesiredVelocity -= world->AccelerationDueToGravity * dt;
        v = d * n;
    }
    else
    {
        const C3DVector d = HorizontalUnit(DesiredVelocity);
        // The old heading is braked and the new one pushed, so a turn bends the path gradually. At
        // speed 100 with dt 0.1 and both rates at 20, braking leaves 98 and a push straight ahead
        // brings it back to 100. RunSpeed caps the sum.
        if (c > 1.0f)
            v = (CurrentVelocity / c) * braked;
        v += d * (Acceleration * dt);
        n = std::min(RunSpeed, v.GetMagnitude2D());
        v = v.GetUnitOrZero() * n;
    }
    // Must follow both branches, so that neither the easing nor the RunSpeed cap limits a jump or
    // a fall.
    if (GravityAxis >= 0 && GravityAxis <= 2)
        v[GravityAxis] = DesiredVelocity[GravityAxis];
    // Pushes come after the speed limits and may exceed them. They are released at once, so each
    // acts in one step, though its effect lives on through CurrentVelocity.
    AddForces(v, InstantaneousForces);
    ReleaseForces(InstantaneousForces);

    const CQuaternion newRotation = turn.Turned(gain);
    C3DVector p = PreviousPosition + v * dt;

    if (!v.IsZero())
    {
        static const CString timerName("BipedPhysics::CollidingUpdate");
        CScopeTimer timer(timerName, false);
        C3DVector half;
        C3DVector centre;
        float queryHeight = 0.0f;
        GetSweepShape(half, centre, queryHeight);
        const C3DVector shift = RelativeTranslation + centre;
        const C3DVector queryShift = RelativeTranslation + C3DVector(0.0f, 0.0f, queryHeight);
        // Reaches past the box by the horizontal step: half extents of 50 and 50 give about 70.7,
        // and a speed of 200 with dt 0.05 adds 10.
        const float radius = C3DVector(half.X, half.Y, 0.0f).GetMagnitude2D() + n * dt;
        // Each correction moves the target, which may then meet something else, so the sweep
        // repeats until a pass is clear. After a ninth blocked pass the last corrected target is
        // accepted.
        for (int pass = 0; pass < 9; ++pass)
        {
            CSweepPass found;
            SweepPass(*world, p, p + queryShift, radius, shift, half, false, false, Collisions, found);
            if (!found.Best)
            {
                BlockedLastPass = false;
                break;
            }
            AddCollisionRecord(Collisions, found.Best, found.BestNormal);
            // Set after the pass, so OnSlide sees how the previous pass ended, even one from an
            // earlier update.
            BlockedLastPass = true;
            p += found.Adjustment;
            const C3DVector& a = found.Adjustment;
            const float length = a.GetMagnitude();
            // Ground is a correction pointing mostly enough up the axis: (4, 0, 3) with Z as the
            // axis gives 0.6 and counts, while (10, 0, 2) gives about 0.2 and is treated as a
            // wall.
            if (length > 0.0f && GravityAxis >= 0 && GravityAxis <= 2 && a[GravityAxis] / length > 0.3f)
                OnGround = true;
        }
    }

    // Taken from the corrected move, so a biped stopped by a wall eases up from its real speed,
    // not from the one it wanted.
    CurrentVelocity = (p - PreviousPosition) / dt;
    owner->SetPositionAndRotation(PreviousPosition + TruncateMove(p - PreviousPosition), newRotation);
    // Otherwise gravity would keep adding up while standing, and stepping off a ledge would start
    // at that stored fall speed.
    if (AffectedByGravity && OnGround && GravityAxis >= 0 && GravityAxis <= 2)
        DesiredVelocity[GravityAxis] = 0.0f;
    UpdatePhysicsState();
    ProcessCollisions(Collisions);
}

void CObjectComponent_BipedPhysics::OnSlide(const C3DVector& move, const C3DVector& normal, float time,
                                            const C3DVector&, C3DVector& adjustment)
{
    adjustment = SlideResponse(move, normal, time, 1.0f);
    // A hit at the very start of a move with no block before it is only logged; the slide above
    // still applies.
    if (!BlockedLastPass && time < 1e-5f)
        CLogOutput::OutputString(CString("Suspicious collision\n"));
}

void CObjectComponent_BipedPhysics::UpdatePhysicsState()
{
    if (PhysicsMode == PhysicsMode_InAir)
    {
        if (!OnGround)
            return;
        // Kept before the reset, since the landing test below needs the whole time in the air.
        const float airTime = ModeTime;
        ModeTime = 0.0f;
        PhysicsMode = PhysicsMode_OnGround;
        CWorldObjectBase* owner = GetOwner();
        CObjectComponent_ActionManager* actions = owner ? owner->GetActionManagerComponent() : nullptr;
        if (airTime > 0.5f && actions)
            actions->StartAction(*new CWorldObjectAction_Land(*owner));
        return;
    }
    // ModeTime counts from the start of the mode, not from the loss of contact: just after landing
    // a gap is tolerated until 0.1 seconds have passed, but after five seconds on the ground the
    // first update without contact switches to the air.
    if (!OnGround && ModeTime > 0.1f)
    {
        ModeTime = 0.0f;
        PhysicsMode = PhysicsMode_InAir;
    }
}

void CObjectComponent_BipedPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Missing attributes keep their current values. Of the three speeds Update uses only
        // RunSpeed, as the cap under true acceleration.
        if (child->hasTagName("MovementSpeed"))
        {
            WalkSpeed = child->getFloatAttribute("walk", WalkSpeed);
            RunSpeed = child->getFloatAttribute("run", RunSpeed);
            JumpSpeed = child->getFloatAttribute("jump", JumpSpeed);
            Acceleration = child->getFloatAttribute("acceleration", Acceleration);
            Deceleration = child->getFloatAttribute("deceleration", Deceleration);
        }
        else if (child->hasTagName("Flags"))
        {
            AffectedByGravity = child->getBoolAttribute("AffectedByGravity", AffectedByGravity);
            Pushable = child->getBoolAttribute("Pushable", Pushable);
            UseTrueAcceleration = child->getBoolAttribute("UseTrueAcceleration", UseTrueAcceleration);
        }
    }
}

void CObjectComponent_BipedPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
    CXmlElement* flags = &FlagsChild(element);
    flags->setAttribute("AffectedByGravity", AffectedByGravity);
    flags->setAttribute("Pushable", Pushable);
    flags->setAttribute("UseTrueAcceleration", UseTrueAcceleration);
    auto* speeds = new CXmlElement(CString("MovementSpeed"));
    element.addChildElement(speeds);
    speeds->setAttribute("walk", WalkSpeed);
    speeds->setAttribute("run", RunSpeed);
    speeds->setAttribute("jump", JumpSpeed);
    speeds->setAttribute("acceleration", Acceleration);
    speeds->setAttribute("deceleration", Deceleration);
}
