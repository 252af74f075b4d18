/*
 * Bends a walker's target around other movers and settles who slows down. Each Update first heads
 * for the path's first point, then gathers neighbours, keeps those ahead and converging, and
 * compares speeds with each that has a brain. The brains' "SlowdownRequest" properties are the
 * shared state: one walker's update writes into its neighbours' brains, and they read the value in
 * their own updates. The detour point and its timer live in the modifier, so a detour outlasts the
 * frame that found it.
 */
#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CAIGotoModifier_BipedAvoidance, &Class_CAIGotoModifier)

namespace
{
// Bodies predicted to pass closer than their radii and this count as colliding.
constexpr float Clearance = 20.0f;
// A slow walker still looks ahead as if walking this fast.
constexpr float MinLookAheadSpeed = 50.0f;
// Obstacles must lie at least this much ahead of the heading (cosine).
constexpr float AheadCosine = 0.3f;
// Factors applied on each pass, not per second. They do not quite cancel: 0.9 recovers to 0.99 and
// reaches the cap of 1 on the pass after.
constexpr float GiveWay = 0.9f;
constexpr float Recover = 1.1f;
constexpr float MinSlowdown = 0.1f;
constexpr float MaxSlowdown = 1.0f;
constexpr float DetourHold = 1.0f;

const CIndexedString& SlowdownKey()
{
    static const CIndexedString key("SlowdownRequest", CIndexedString::NoNumber);
    return key;
}

// Looked up on every use: a property of another kind set in between replaces (frees) the old one.
const CProperty_Float* Slowdown(const CObjectComponent_AIBrain& brain)
{
    return brain.GetProperty<CProperty_Float>(SlowdownKey());
}

void SetSlowdown(CObjectComponent_AIBrain& brain, float value)
{
    const CProperty_Float property(value);
    brain.SetProperty(SlowdownKey(), &property);
}
} // namespace

void CAIGotoModifier_BipedAvoidance::OnActivate(CObjectComponent_AIBrain& brain)
{
    // Drops a detour left over from an earlier activation.
    AvoidanceTimer = 0.0f;
    AvoidanceWorld.Find(brain);
}

bool CAIGotoModifier_BipedAvoidance::AreEntitiesConverging(const CWorldObjectBase& object,
                                                           const CWorldObjectBase& other)
{
    const float dist = (object.GetPosition() - other.GetPosition()).GetMagnitude();
    const C3DVector va = AIAvoidance::MeasuredVelocity(object);
    const C3DVector vb = AIAvoidance::MeasuredVelocity(other);
    // The lower limit on speed also prevents a division by zero for a standing object. With the
    // other standing 200 straight ahead and a speed of 100, t is 1 s and the predicted gap 100;
    // radii of 45 each plus 20 make 110, so they converge.
    const float t = dist * 0.5f / std::max(va.GetMagnitude(), MinLookAheadSpeed);
    const C3DVector pa = object.GetPosition() + va * t;
    const C3DVector pb = other.GetPosition() + vb * t;
    return AIAvoidance::ObjectRadius(object) + AIAvoidance::ObjectRadius(other) + Clearance > (pa - pb).GetMagnitude();
}

void CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(const CDynamicAvoidanceWorld& world,
                                                            const CWorldObjectBase& object,
                                                            std::vector<CWorldObjectBase*>& obstacles)
{
    AIAvoidance::ObjectsInRadius(world, object.GetPosition(), AIAvoidance::MeasuredVelocity(object).GetMagnitude(),
                                 obstacles);
    KeepConverging(object, obstacles);
}

void CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(const std::vector<CWorldObjectBase*>& movers,
                                                            const CWorldObjectBase& object,
                                                            std::vector<CWorldObjectBase*>& obstacles)
{
    AIAvoidance::ObjectsInRadius(movers, object.GetPosition(), AIAvoidance::MeasuredVelocity(object).GetMagnitude(),
                                 obstacles);
    KeepConverging(object, obstacles);
}

void CAIGotoModifier_BipedAvoidance::KeepConverging(const CWorldObjectBase& object,
                                                    std::vector<CWorldObjectBase*>& obstacles)
{
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    // This is the wanted direction, not the measured one. With no desired velocity the heading is
    // zero, every cosine is 0 and no obstacle is kept.
    const C3DVector heading = physics ? physics->GetDesiredVelocity().GetUnitOrZero()
                                      : object.GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // Filters in place: the write position never passes the read position, so no unread entry is
    // overwritten, and the order stays as found.
    auto kept = obstacles.begin();
    for (CWorldObjectBase* other : obstacles)
    {
        if (other == &object)
            continue;
        // One at the object's own position has no direction, so is never ahead.
        const C3DVector toOther = (other->GetPosition() - object.GetPosition()).GetUnitOrZero();
        if ((toOther | heading) > AheadCosine && AreEntitiesConverging(object, *other))
            *kept++ = other;
    }
    obstacles.erase(kept, obstacles.end());
}

bool CAIGotoModifier_BipedAvoidance::ComputeDetour(const CDynamicAvoidanceWorld* world, C3DVector& detour,
                                                   const CWorldObjectBase& object, const CWorldObjectBase& obstacle,
                                                   const std::vector<C3DVector>& path)
{
    detour = path.empty() ? object.GetPosition() : path.front();
    // When both sides fit equally well, the left one is taken.
    const AIAvoidance::CDetourSides sides = AIAvoidance::MeasureDetourSides(world, object, obstacle);
    if (GDrawDADebug)
        AIAvoidance::DrawDetourSides(object, sides);
    // Walkers squeeze past whether or not the side is walled off.
    detour = sides.RightFit > sides.LeftFit ? sides.Right : sides.Left;
    return true;
}

// Suppose A walks at 120 and B at 80, each sees the other, and both factors are 1. A's pass lowers
// B's to 0.9, keeps its own at 1 and detours; B's pass then finds A faster, yields and lowers its
// own to 0.81.
bool CAIGotoModifier_BipedAvoidance::ApplyDynamicAvoidance(C3DVector& detour, CObjectComponent_AIBrain& brain,
                                                           const std::vector<C3DVector>& path)
{
    CWorldObjectBase* owner = brain.GetOwner();
    if (!owner)
        return false;
    CDynamicAvoidanceWorld* world = AvoidanceWorld.Get(brain);
    // With neither a mover list nor a world nothing refills the list, and pointers from an earlier
    // frame would be used.
    Obstacles.clear();
    if (Movers)
        GetConvergingObstacles(*Movers, *owner, Obstacles);
    else if (world)
        GetConvergingObstacles(*world, *owner, Obstacles);

    // A missing property differs from a factor of 1: it takes this walker out of yielding and
    // detouring altogether.
    const CProperty_Float* mine = Slowdown(brain);
    const bool haveMine = mine != nullptr;
    const float myFactor = haveMine ? mine->GetValue() : 1.0f;
    const float mySpeed = AIAvoidance::MeasuredVelocity(*owner).GetMagnitude();
    bool yield = false;
    for (CWorldObjectBase* obstacle : Obstacles)
    {
        auto* theirBrain =
            dynamic_cast<CObjectComponent_AIBrain*>(obstacle->GetObjectComponent(Class_CObjectComponent_AIBrain));
        // An obstacle without a brain cannot negotiate, but it stays in the list and can still be
        // walked around.
        if (!theirBrain)
            continue;
        const float theirSpeed = AIAvoidance::MeasuredVelocity(*obstacle).GetMagnitude();
        const CProperty_Float* theirs = Slowdown(*theirBrain);
        // At equal speeds this walker yields, as it does to a brain that has no property. The loop
        // goes on after a yield, so slower neighbours are still asked to give way.
        if (theirs && (mySpeed > theirSpeed || !haveMine))
            SetSlowdown(*theirBrain, theirs->GetValue() * GiveWay);
        else if (haveMine)
            yield = true;
    }
    // Tested after the loop, so a walker without the property has still slowed its neighbours.
    if (!haveMine)
        return false;
    if (yield)
    {
        SetSlowdown(brain, myFactor * GiveWay);
        return false;
    }
    // Recovery runs with or without obstacles. The lower bound lifts a factor that repeated
    // yielding has pushed under 0.1: 0.05 goes to 0.055, then to 0.1.
    SetSlowdown(brain, std::clamp(myFactor * Recover, MinSlowdown, MaxSlowdown));
    if (Obstacles.empty())
        return false;
    // The obstacle is the first one kept, not one chosen by distance.
    return ComputeDetour(world, detour, *owner, *Obstacles.front(), path);
}

void CAIGotoModifier_BipedAvoidance::Update(float dt, CObjectComponent_AIBrain& brain,
                                            const std::vector<C3DVector>& path, float speed, COutput& out)
{
    if (!AIAvoidance::HeadForFirstPoint(brain, path, speed, out))
        return;
    // DetourPoint is written only when this succeeds, so a failed attempt leaves the earlier point
    // usable while the timer runs.
    if (ApplyDynamicAvoidance(DetourPoint, brain, path))
    {
        AvoidanceTimer = DetourHold;
    }
    else
    {
        // With a dt of 0.25 the detour holds for three more frames (0.75, 0.5, 0.25) and lapses on
        // the fourth.
        AvoidanceTimer -= dt;
        if (!(AvoidanceTimer > 0.0f))
            return;
    }
    out.Target = DetourPoint;
}
