/*
 * Plans a path to a point, then walks the owner along it by pushing a steering point ahead one
 * step at a time. OnActivate starts a search on the owner's planner or a borrowed one, Update
 * polls it through search and smoothing, and TakePathOver copies the result into Path and lets the
 * planner go. From then on FollowPath moves SteeringPoint by boundary casts, and ApplySteering
 * turns it into rotation and velocity. Each replan is another OnActivate, which resets the path
 * state, so a caller must return Status afterwards instead of carrying on with old indices.
 * Modifiers called on the way may destroy the goal, hence the weak self pointer.
 */
#include "framework/AI/goals/AIGoal_GotoPosition.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/KeptVectors.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/Color.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Spline.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Used when the brain has no DesiredSpeed. With the divisor below it gives an arrival radius of
// 150 / 20 = 7.5 units.
constexpr float DefaultSpeed = 150.0f;
// Arrival: within speed / ArrivalDivisor (planar).
constexpr float ArrivalDivisor = 20.0f;
// Bounds for the speed-based look-ahead step. LookAheadFloor is applied after them, so a step may
// still be longer than the maximum.
constexpr float MinLookAheadStep = 50.0f;
constexpr float MaxLookAheadStep = 200.0f;
const char* const AssertFile = "library/src/framework/AI/goals/AIGoal_GotoPosition";
// A brain makes a goal for every leg and retarget: the point lists of goals gone are kept for the next ones.
using CKeptPointLists = CKeptVectors<C3DVector, 64>;

// Ignores Z, so a height difference never delays arrival: an offset of (3, 4, 100) counts as 5.
float PlanarDistance(const C3DVector& a, const C3DVector& b)
{
    return (b - a).GetMagnitude2D();
}

// The brain properties a goal reads every frame, interned once: a search by name per read cost more than the read.
struct CPropertyKeys
{
    CIndexedString EntityRadius{"EntityRadius", CIndexedString::NoNumber};
    CIndexedString DesiredSpeed{"DesiredSpeed", CIndexedString::NoNumber};
    CIndexedString SlowdownRequest{"SlowdownRequest", CIndexedString::NoNumber};
    CIndexedString ScriptedMoveTargetPosValid{"ScriptedMoveTargetPosValid", CIndexedString::NoNumber};
    CIndexedString ScriptedMoveTargetPos{"ScriptedMoveTargetPos", CIndexedString::NoNumber};
    CIndexedString TargetArrivalDirection{"TargetArrivalDirection", CIndexedString::NoNumber};
    CIndexedString FaceMovementDirection{"FaceMovementDirection", CIndexedString::NoNumber};
    CIndexedString Move2D{"Move2D", CIndexedString::NoNumber};
    CIndexedString UsePathfinding{"UsePathfinding", CIndexedString::NoNumber};
};

const CPropertyKeys& Keys()
{
    // Built on the first call rather than at program start, so the names are not interned during
    // static initialisation.
    static const CPropertyKeys keys;
    return keys;
}

void DebugLine(const C3DVector& a, const C3DVector& b, const CColor& color)
{
    if (GDrawDebugLines)
        CDebugRender::DrawLine(a, b, color, false, nullptr);
}
} // namespace

CAIGoal_GotoPosition::CAIGoal_GotoPosition(const CIndexedString& name) : CAIGoal_GotoPosition(name, C3DVector()) {}

// The lists taken here go back in the destructor, so a new list member needs both halves of the
// pair.
CAIGoal_GotoPosition::CAIGoal_GotoPosition(const CIndexedString& name, const C3DVector& target)
    : CAIGoalBase(name), TargetPosition(target)
{
    CKeptPointLists::Shared().Take(Path);
    CKeptPointLists::Shared().Take(ModifierPoints);
}

// Works whether or not OnExit ran first: ReturnPlanner forgets the planner on its first call, and
// a second call finds nothing to return.
CAIGoal_GotoPosition::~CAIGoal_GotoPosition()
{
    ReturnPlanner();
    CKeptPointLists::Shared().Keep(Path);
    CKeptPointLists::Shared().Keep(ModifierPoints);
}

const CProperty* CAIGoal_GotoPosition::FindProperty(const char* name) const
{
    if (!Brain)
        return nullptr;
    // Keys are interned once; the property itself is found afresh on every read.
    static std::map<const char*, CIndexedString> keys;
    // The map compares the pointers and not the text, so pass string literals. A reused buffer
    // would find the key of whatever name it held first.
    auto key = keys.find(name);
    if (key == keys.end())
        key = keys.emplace(name, CIndexedString(name, CIndexedString::NoNumber)).first;
    return Brain->GetProperty<CProperty>(key->second);
}

template <class T> const T* CAIGoal_GotoPosition::Property(const char* name) const
{
    // Null both when the property is absent and when it holds another kind of value, so callers
    // need only one test before falling back to a default.
    return dynamic_cast<const T*>(FindProperty(name));
}

template <class T> const T* CAIGoal_GotoPosition::Property(const CIndexedString& key) const
{
    return Brain ? Brain->GetProperty<T>(key) : nullptr;
}

// The EntityRadius property wins over the physics bounds. Otherwise it is half the X extent alone:
// bounds from -20 to 20 give 20, whatever the Y extent. Without physics or valid bounds it is 0,
// which makes the casts plain lines.
float CAIGoal_GotoPosition::Radius() const
{
    if (const auto* radius = Property<CProperty_Float>(Keys().EntityRadius))
        return radius->GetValue();
    const CObjectComponent_Physics* physics = OwnerObject ? OwnerObject->GetPhysicsComponent() : nullptr;
    if (!physics)
        return 0.0f;
    const C3DBox& bounds = physics->GetBounds();
    return bounds.Valid ? 0.5f * (bounds.Max.X - bounds.Min.X) : 0.0f;
}

// SlowdownRequest is a factor and not a speed: 150 with a request of 0.5 gives 75. As arrival and
// look-ahead step are derived from this result, slowing down also shrinks the arrival radius.
float CAIGoal_GotoPosition::Speed() const
{
    float speed = DefaultSpeed;
    if (const auto* desired = Property<CProperty_Float>(Keys().DesiredSpeed))
        speed = desired->GetValue();
    if (const auto* slowdown = Property<CProperty_Float>(Keys().SlowdownRequest))
        speed *= slowdown->GetValue();
    return speed;
}

CObjectComponent_PathPlanner* CAIGoal_GotoPosition::OwnerPlanner() const
{
    if (!OwnerObject)
        return nullptr;
    return dynamic_cast<CObjectComponent_PathPlanner*>(
        OwnerObject->GetObjectComponent(Class_CObjectComponent_PathPlanner));
}

CGameComponent_PathingSystem* CAIGoal_GotoPosition::Pathing() const
{
    return CGameComponent_PathingSystem::Find();
}

bool CAIGoal_GotoPosition::Blocked(const CResourceObject_PathData* data, const C3DVector& from, const C3DVector& to,
                                   float radius)
{
    return data && data->BoundaryRayCast(from, to, radius, false);
}

void CAIGoal_GotoPosition::SetTargetPosition(const C3DVector& position)
{
    // The flag is only ever raised here and stays up until the next activation, so a later small
    // move does not hide an earlier large one. A move from X 10 to 11 raises it, one from 10 to
    // 10.5 does not.
    const C3DVector d = position - TargetPosition;
    if (std::fabs(d.X) >= 1.0f || std::fabs(d.Y) >= 1.0f || std::fabs(d.Z) >= 1.0f)
        TargetChanged = true;
    TargetPosition = position;
}

void CAIGoal_GotoPosition::OnActivate()
{
    ElapsedTime = 0.0f;
    Status = EAIGoalStatus::Active;
    // Clearing Path and PathReady makes FollowPath drop the old route, and an empty Path is also
    // what tells FollowOrReplan to activate again.
    Path.clear();
    TargetChanged = false;
    LookAhead = 0.0f;
    SavedLookAhead = 0.0f;
    PathIndex = 0;
    Recheck = false;
    PathReady = false;
    if (!Brain || !OwnerObject)
    {
        RQWarning(false, "Brain", AssertFile, __LINE__, "Assert!");
        Status = EAIGoalStatus::Failed;
        return;
    }

    // A missing UsePathfinding counts as on, but path finding also needs path data to cast against
    // and search in.
    const auto* usePathfinding = Property<CProperty_Bool>(Keys().UsePathfinding);
    CGameComponent_PathingSystem* pathing = Pathing();
    CResourceObject_PathData* data = pathing ? pathing->GetPathData() : nullptr;
    bool direct = false;
    if ((!usePathfinding || usePathfinding->GetValue()) && data)
    {
        // Even with a clear line to the target PathFinding stays true. Only the search mode
        // becomes direct, so the result still passes through smoothing and TakePathOver like a
        // searched path.
        PathFinding = true;
        direct = !data->BoundaryRayCast(OwnerObject->GetPosition(), TargetPosition, data->GetEntityRadius(), false);
    }
    else
        PathFinding = false;

    // A planner already on the owner is used first. On a replan that may be the one borrowed
    // earlier, so no second one is taken.
    CObjectComponent_PathPlanner* planner = OwnerPlanner();
    if (!planner && pathing)
    {
        planner = pathing->GetPathPlanner();
        // Attached at once, so this frame's Update finds it and borrows no second one.
        if (planner)
            OwnerObject->AddObjectComponent(*planner, true);
    }
    // Applies to the direct mode as well, which also runs through a planner.
    if (!planner)
    {
        Status = EAIGoalStatus::Inactive;
        return;
    }
    // Recorded for the owner's own planner too; ReturnPlanner sorts out which kind it is.
    UsedPlanner = planner;
    PlannerOwner = OwnerObject;
    // A replan can arrive in the middle of an earlier search, so the planner is reset before it
    // gets this goal's node tests, mode and radius. All of these are set before StartSearch, which
    // begins the work with them.
    planner->ResetPlanner();
    planner->SetChooseNodeModifiers(Brain->SourceNodeTests, Brain->DestinationNodeTests);
    planner->SearchMode = PathFinding && !direct ? CObjectComponent_PathPlanner::SearchMode_AStar
                                                 : CObjectComponent_PathPlanner::SearchMode_Direct;
    planner->EntityRadius = Radius();
    planner->StartSearch(TargetPosition);
    // A direct search is done at once, and a planner without a search object reports its smoothing done on its next
    // update, whatever path it last smoothed (a shared one: another goal's). Hand it the one-point path now.
    if (planner->SearchMode == CObjectComponent_PathPlanner::SearchMode_Direct &&
        planner->GetStatus() == CObjectComponent_PathPlanner::Status_Found)
        planner->StartSmoothing(TargetPosition);
    Status = EAIGoalStatus::Active;
}

EAIGoalStatus CAIGoal_GotoPosition::Update(float dt)
{
    // A scripted target replaces TargetPosition while its valid flag is set. After a replan the
    // code below goes on in the same frame with the new state, so PathFinding may have changed by
    // then.
    const auto* targetValid = Property<CProperty_Bool>(Keys().ScriptedMoveTargetPosValid);
    if (targetValid && targetValid->GetValue())
        if (const auto* target = Property<CProperty_Vector>(Keys().ScriptedMoveTargetPos))
        {
            SetTargetPosition(target->GetValue());
            if (TargetChanged)
                OnActivate();
        }

    // Without path finding the planner's result is not used. PathReady stays false, so FollowPath
    // takes its simple branch and heads straight for the target.
    if (!PathFinding)
    {
        SteeringPoint = TargetPosition;
        Status = FollowPath(dt);
        return Status;
    }

    CObjectComponent_PathPlanner* planner = OwnerPlanner();
    // The usual state once a borrowed planner has gone back. The tolerance is half the longest
    // edge: with edges up to 600, a changed target within 300 of the path's end needs no new
    // search. Without path data it is 0, so every flagged change replans.
    if (!planner)
    {
        const CGameComponent_PathingSystem* pathing = Pathing();
        const CResourceObject_PathData* data = pathing ? pathing->GetPathData() : nullptr;
        return FollowOrReplan(dt, data ? 0.5f * data->GetMaxEdgeLength() : 0.0f);
    }

    // Refreshed each frame because the EntityRadius property may change while a search is running.
    planner->EntityRadius = Radius();
    switch (planner->GetStatus())
    {
    case CObjectComponent_PathPlanner::Status_Failed:
        Status = EAIGoalStatus::Failed;
        return Status;
    case CObjectComponent_PathPlanner::Status_Searching:
        Status = EAIGoalStatus::Active;
        return Status;
    // Found takes at least two visits when smoothing is idle: the first hands the raw path to the
    // smoother, a later one sees it done and takes the path over. In between the goal only reports
    // its status and does not move the owner.
    case CObjectComponent_PathPlanner::Status_Found:
        if (planner->GetSmoothingState() == CObjectComponent_PathPlanner::Smoothing_Idle)
        {
            // The modifiers' list is free until the path is followed.
            std::vector<C3DVector>& unsmoothed = ModifierPoints;
            unsmoothed.clear();
            const bool gotPath = planner->GetPath(unsmoothed);
            RQWarning(gotPath, "got_path", AssertFile, __LINE__, "Assert!");
            RQWarning(!unsmoothed.empty(), "unsmoothed_path.size()>0", AssertFile, __LINE__, "Assert!");
            // Nothing to follow: fail rather than wait on a smoothing that never starts.
            if (unsmoothed.empty())
                Status = EAIGoalStatus::Failed;
            else
                planner->StartSmoothing(unsmoothed);
            return Status;
        }
        if (planner->GetSmoothingState() == CObjectComponent_PathPlanner::Smoothing_Done)
            return TakePathOver(*planner, dt);
        return Status;
    // Reached when the owner keeps a planner that is in none of the states above. The path taken
    // over earlier is followed, with a fixed tolerance of 400.
    default:
        return FollowOrReplan(dt, 400.0f);
    }
}

// Replans only when the target is flagged as changed and also lies at least nearEnough from the
// end of the path. With 300, a changed target 250 away keeps the path and one exactly 300 away
// replans. The flag stays set while the path is kept, so the distance is tested again each frame.
EAIGoalStatus CAIGoal_GotoPosition::FollowOrReplan(float dt, float nearEnough)
{
    if (Path.empty())
    {
        OnActivate();
        return Status;
    }
    const float d = (Path.back() - TargetPosition).GetMagnitude();
    DebugLine(Path.back(), TargetPosition, CColor(0.2f, d < nearEnough ? 1.0f : 0.5f, 0.0f, 1.0f));
    if (!TargetChanged || nearEnough > d)
    {
        Status = FollowPath(dt);
        return Status;
    }
    OnActivate();
    return Status;
}

EAIGoalStatus CAIGoal_GotoPosition::TakePathOver(CObjectComponent_PathPlanner& planner, float dt)
{
    planner.GetSmoothedPath(Path);
    PathIndex = 0;
    if (Path.empty())
    {
        // The planner is handed back by OnExit.
        Status = EAIGoalStatus::Failed;
        return Status;
    }
    const C3DVector position = OwnerObject->GetPosition();
    const float radius = Radius();
    const CGameComponent_PathingSystem* pathing = Pathing();
    const CResourceObject_PathData* data = pathing ? pathing->GetPathData() : nullptr;
    // Skips leading points the owner can already pass. Both candidates are tested and the later
    // clear one wins, so Path[2] is chosen even when Path[1] is blocked. If neither is clear, the
    // path starts at index 0.
    if (Path.size() > 1 && data)
    {
        for (size_t i = 1; i <= 2 && i < Path.size(); ++i)
            if (!data->BoundaryRayCast(position, Path[i], radius, false))
                PathIndex = static_cast<int>(i);
        SteeringPoint = Path[static_cast<size_t>(PathIndex)];
    }
    else if (Path.size() == 1 && data)
        SteeringPoint = data->BoundaryRayCast(position, TargetPosition, radius, false) ? Path[0] : TargetPosition;
    else
        SteeringPoint = Path[static_cast<size_t>(PathIndex)];

    // The first look-ahead step covers at least half the starting segment: a length of 600 gives a
    // floor of 300, above the 200 step limit. At the last point there is no further path segment,
    // so the floor is 0.
    const size_t index = static_cast<size_t>(PathIndex);
    LookAheadFloor = index + 1 < Path.size() ? 0.5f * (Path[index + 1] - Path[index]).GetMagnitude() : 0.0f;
    // Room for the steering point, the path and an arrival point, made here once: a steering modifier has the points
    // listed every frame.
    if (Brain && Brain->SteeringModifier)
        ModifierPoints.reserve(Path.size() + 2);
    PathReady = true;

    // The path has been copied into Path by now, so the planner can go. The reset applies to the
    // owner's own planner as well, which stays attached and must not report this search as found
    // again.
    ReturnPlanner();
    planner.ResetPlanner();
    Status = FollowPath(dt);
    return Status;
}

void CAIGoal_GotoPosition::ReturnPlanner()
{
    CObjectComponent_PathPlanner* planner = UsedPlanner.Get();
    CWorldObjectBase* owner = PlannerOwner.Get();
    // Cleared before any early return, so repeated calls from TakePathOver, OnExit and the
    // destructor cannot return the same planner twice.
    UsedPlanner = nullptr;
    PlannerOwner = nullptr;
    CGameComponent_PathingSystem* pathing = Pathing();
    // Nothing to give back when the planner went with a path-data change, when the pathing system is gone (the owner
    // keeps the planner), or when the planner has since been lent elsewhere. An owner that is going (its weak
    // pointers are reset before it is deleted) deletes the planner with its other components, and the pathing system
    // makes the pool whole again.
    if (!planner || !owner || !pathing || planner->GetOwner() != owner)
        return;
    // The pathing system keeps its planners alive; hold this one across the removal all the same.
    CSmartPointer<CObjectComponent_PathPlanner> hold(planner);
    // A refusal means the planner is not one to give back, so it stays attached to the owner.
    if (!pathing->ReturnPathPlanner(*planner))
        return;
    // Detached at once, so the owner never finds a planner that may be lent again. The owner may be in its own
    // destructor, deleting its components in order: one already deleted reads null above, so the entry removed here
    // is one that walk has not reached yet.
    owner->RemoveObjectComponent(*planner, true);
    // A pooled planner must not keep pointing at an owner that may be about to die.
    planner->SetOwner(nullptr);
}

void CAIGoal_GotoPosition::OnExit()
{
    ReturnPlanner();
}

// First settles where to steer, then lets the goto modifier change point and speed, and finally
// moves the owner. A ready path uses the look-ahead logic and can complete the goal; the other
// branch only switches steering points and never completes it.
EAIGoalStatus CAIGoal_GotoPosition::FollowPath(float dt)
{
    if (GDrawDebugLines && !Path.empty())
        CDebugRender::DrawSpline(CLinearSpline<C3DVector>(Path), 0.5f, CColor(0.0f, 1.0f, 0.0f, 1.0f), false, nullptr);

    if (!OwnerObject || !OwnerObject->GetPhysicsComponent())
        return EAIGoalStatus::Failed;

    float speed = Speed();
    const C3DVector position = OwnerObject->GetPosition();
    const C3DVector toSteering = SteeringPoint - position;
    const float steeringDistance = PlanarDistance(position, SteeringPoint);
    const float targetDistance = PlanarDistance(position, TargetPosition);

    if (PathReady && !Path.empty())
    {
        // Measured to the target and not to the steering point, so a target reached early ends the
        // goal with path points left over. The comparison is strict: at speed 0 it never holds,
        // even on the spot.
        if (speed / ArrivalDivisor > targetDistance)
        {
            Status = EAIGoalStatus::Completed;
            // Written only when the property already exists, so arrival does not add it to a brain
            // that has no scripted move.
            if (CancelTargetOnArrival && Brain && Property<CProperty_Bool>(Keys().ScriptedMoveTargetPosValid))
            {
                const CProperty_Bool invalid(false);
                Brain->SetProperty(Keys().ScriptedMoveTargetPosValid, &invalid);
            }
            return EAIGoalStatus::Completed;
        }

        const int last = static_cast<int>(Path.size()) - 1;
        PathIndex = std::max(0, PathIndex);
        if (PathIndex >= last)
            PathIndex = last;
        const C3DVector start = Path[static_cast<size_t>(PathIndex)];
        // After the last path point comes one more segment to TargetPosition, so a target that
        // moved a little without a replan is still reached.
        const C3DVector end = PathIndex < last ? Path[static_cast<size_t>(PathIndex + 1)] : TargetPosition;
        const float segmentLength = (end - start).GetMagnitude();
        const C3DVector u = (end - start).GetUnitOrZero();
        const C3DVector candidate = start + u * LookAhead;

        // Looked up once for the step: the pathing system is found by a search of the game's components.
        const CGameComponent_PathingSystem* pathing = Pathing();
        // Without path data no cast is possible and SteeringPoint stays where it is.
        if (const CResourceObject_PathData* data = pathing ? pathing->GetPathData() : nullptr)
        {
            const float radius = Radius();
            bool advance = false;
            // A blocked candidate sets Recheck, so the following frame tests the current steering
            // point instead. If that is blocked too, the owner has lost its way and the goal
            // replans; if it is clear, the frame after tries a candidate again.
            if (Recheck)
            {
                if (Blocked(data, position, SteeringPoint, radius))
                {
                    DebugLine(position, candidate, CColor(1.0f, 1.0f, 1.0f, 1.0f));
                    OnActivate();
                    return Status;
                }
            }
            else
                advance = !Blocked(data, position, candidate, radius);

            // Falls back to the last good distance and halves the floor, so the next tries reach
            // less far. With 175 saved, a blocked candidate at 250 and a floor of 300, LookAhead
            // returns to 175 and the floor drops to 150, then to 75 after the recheck.
            if (!advance)
            {
                LookAhead = SavedLookAhead;
                Recheck = !Recheck;
                LookAheadFloor *= 0.5f;
                DebugLine(position, candidate, CColor(1.0f, 0.0f, 0.0f, 1.0f));
            }
            else
            {
                // At dt 0.05 and speed 150 this is 75, within the 50 to 200 limits. A floor of 300
                // would raise it to 300.
                const float step =
                    std::max(std::clamp(dt * 10.0f * speed, MinLookAheadStep, MaxLookAheadStep), LookAheadFloor);
                // Saved before the step is added: this is the distance of the candidate just found
                // clear, while LookAhead now names the next one to test.
                SavedLookAhead = LookAhead;
                LookAhead += step;
                if (LookAhead > segmentLength)
                {
                    // The surplus carries over into the next segment, capped at its length: 350 on
                    // a segment of 300 starts the next at 50. If that one is 400 long, the floor
                    // becomes 349, which leads to 399.
                    if (PathIndex < last - 1)
                    {
                        ++PathIndex;
                        const size_t i = static_cast<size_t>(PathIndex);
                        const float next = (Path[i + 1] - Path[i]).GetMagnitude();
                        LookAhead = std::min(next, LookAhead - segmentLength);
                        // The next step jumps to just short of the new segment's end.
                        LookAheadFloor = next - LookAhead - 1.0f;
                    }
                    else if (PathIndex < last)
                    {
                        // Entering the stretch from the last path point to the target, so its
                        // length is measured to TargetPosition.
                        ++PathIndex;
                        const float next = (TargetPosition - Path[static_cast<size_t>(PathIndex)]).GetMagnitude();
                        LookAhead = std::min(next, LookAhead - segmentLength);
                        LookAheadFloor = 0.0f;
                    }
                    else
                    {
                        // Held at the end of the final stretch, so the candidate rests on the
                        // target until arrival.
                        LookAhead = segmentLength;
                        LookAheadFloor = 0.0f;
                    }
                    // The old distance belonged to the previous segment. A blocked candidate now
                    // falls back to the start of the segment that PathIndex names.
                    SavedLookAhead = 0.0f;
                }
                SteeringPoint = candidate;
            }
        }
    }
    else
    {
        // An arrival modifier replaces the distance test entirely. Arrival here means reaching the
        // steering point, after which the next path point, or else the target, takes its place.
        const bool arrived = Brain && Brain->ArrivalTestModifier
                                 ? Brain->ArrivalTestModifier->HasArrived(dt, SteeringPoint, *OwnerObject, toSteering)
                                 : speed / ArrivalDivisor > steeringDistance;
        if (arrived)
        {
            // Bounded, so a goal left running for ever never overflows the index.
            PathIndex = std::min(PathIndex + 1, static_cast<int>(Path.size()));
            SteeringPoint = static_cast<size_t>(PathIndex) < Path.size() ? Path[static_cast<size_t>(PathIndex)]
                                                                         : TargetPosition;
        }
    }

    // The modifiers are called out to: they may end this goal or the owner's physics.
    CWeakPointer<CAIGoal_GotoPosition> self(this);
    if (Brain && Brain->GotoModifier)
    {
        ModifierPoints.assign(1, SteeringPoint);
        CAIGotoModifier::COutput out;
        out.Speed = speed;
        out.Target = SteeringPoint;
        // The counted pointer keeps the modifier alive through its own call, even if that call
        // replaces the brain's modifier.
        CSmartPointer<CAIGotoModifier> modifier = Brain->GotoModifier;
        modifier->Update(dt, *Brain, ModifierPoints, speed, out);
        // Must come before any member is touched, as this object may be gone. The modifier's
        // output is a local and survives.
        if (!self.Get())
            return EAIGoalStatus::Failed;
        speed = out.Speed;
        SteeringPoint = out.Target;
    }
    if (!OwnerObject)
        return EAIGoalStatus::Failed;
    DebugLine(OwnerObject->GetPosition(), SteeringPoint, CColor(0.0f, 0.0f, 1.0f, 1.0f));

    CObjectComponent_Physics* physics = OwnerObject->GetPhysicsComponent();
    if (!physics)
        return EAIGoalStatus::Failed;
    ApplySteering(*physics, speed, dt, self);
    if (!self.Get())
        return EAIGoalStatus::Failed;
    Status = EAIGoalStatus::Active;
    return Status;
}

// Turns the steering point and speed into a turn and a velocity, or passes on what the steering
// modifier chose instead: steering, force or throttle. It returns nothing, so the caller checks
// self again afterwards.
void CAIGoal_GotoPosition::ApplySteering(CObjectComponent_Physics& physicsIn, float speed, float dt,
                                         const CWeakPointer<CAIGoal_GotoPosition>& self)
{
    CWeakPointer<CObjectComponent_Physics> physics(&physicsIn);
    CAISteeringModifier::COutput out;
    const C3DVector position = OwnerObject->GetPosition();
    if (Brain && Brain->SteeringModifier)
    {
        ModifierPoints.assign(1, SteeringPoint);
        // The list starts with the steering point, followed by the path from PathIndex on. A brain
        // with this modifier thus sees the coming corners and not just the next point.
        for (size_t i = static_cast<size_t>(std::max(PathIndex, 0)); i < Path.size(); ++i)
            ModifierPoints.push_back(Path[i]);
        const auto* arrival = Property<CProperty_Vector>(Keys().TargetArrivalDirection);
        // Adds a point beyond the end so the modifier can line up its approach: at speed 150 a
        // unit direction puts it 1500 units past the last point.
        if (arrival && !arrival->GetValue().IsZero())
            ModifierPoints.push_back(ModifierPoints.back() + arrival->GetValue() * speed * 10.0f);
        CSmartPointer<CAISteeringModifier> modifier = Brain->SteeringModifier;
        modifier->Update(out, dt, *OwnerObject, *Brain, ModifierPoints, speed);
        if (!self.Get() || !physics.Get() || !OwnerObject)
            return;
    }
    else
    {
        out.Speed = speed;
        out.Rotation = (SteeringPoint - position).GetUnitOrZero().ToEuler();
    }

    // Tested after the modifier, which runs even when the brain does not control movement. In that
    // case its result is dropped and the owner's motion is left alone.
    if (!Brain || !Brain->ControlsMovement)
        return;
    const auto* faceProperty = Property<CProperty_Bool>(Keys().FaceMovementDirection);
    // A missing property means the owner does face its movement. When off, it still moves but is
    // not turned.
    const bool face = !faceProperty || faceProperty->GetValue();
    C3DVector direction;
    if (out.UseSteering)
    {
        if (face)
            physics->SetSteering(out.Steering);
        // Steering changes the heading over time, so the owner moves along its present forward
        // axis, local X, and not straight toward the point.
        direction = OwnerObject->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    }
    else if (out.ApplyForce)
    {
        // Only the movers that take pushes: the simple mover and the biped.
        if (physics->GetClass().IsA(Class_CObjectComponent_SimplePhysics))
            static_cast<CObjectComponent_SimplePhysics*>(physics.Get())->ApplyInstanateousForce(out.Force);
        else if (physics->GetClass().IsA(Class_CObjectComponent_BipedPhysics))
            static_cast<CObjectComponent_BipedPhysics*>(physics.Get())->ApplyInstanateousForce(out.Force);
        direction = (SteeringPoint - position).GetUnitOrZero();
    }
    else
    {
        if (face)
            physics->TurnTowardRotation(CQuaternion(out.Rotation));
        // Velocity follows the wanted rotation at once, whether or not the body has finished
        // turning.
        direction = out.Rotation.ForwardVector();
    }
    // Throttle takes the place of the velocity, so the direction worked out above goes unused.
    if (out.UseThrottle)
    {
        physics->SetThrottle(out.Throttle);
        return;
    }
    const auto* move2D = Property<CProperty_Bool>(Keys().Move2D);
    // Flattened and then made unit length again, so the full speed goes into the ground plane:
    // (0.6, 0, 0.8) becomes (1, 0, 0) instead of moving at 60 percent.
    if (physics->IsAffectedByGravity() || (move2D && move2D->GetValue()))
        direction = C3DVector(direction.X, direction.Y, 0.0f).GetUnitOrZero();
    physics->SetVelocity(direction * out.Speed);
}
