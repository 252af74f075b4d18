#pragma once
// Brings the owner to a point. With path finding on it drives a path planner (its owner's own, or one borrowed from
// the pathing system) through search and smoothing, takes the smoothed path over and gives a borrowed planner back;
// each frame it then pushes a steering point ahead along the path as far as the boundary casts allow and moves the
// owner through the brain's goto and steering modifiers. Replans when its target moves or its way gets blocked.
// The brain's AI properties are looked up whenever they are read, never kept: a property replaced by one of another
// kind is freed.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <vector>

class CGameComponent_PathingSystem;
class CObjectComponent_PathPlanner;
class CObjectComponent_Physics;
class CProperty;
class CResourceObject_PathData;

class CAIGoal_GotoPosition : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Target at the origin; derived goals and creators set it before the first activation.
    explicit CAIGoal_GotoPosition(const CIndexedString& name);
    CAIGoal_GotoPosition(const CIndexedString& name, const C3DVector& target);
    // Gives a borrowed planner back too: a brain drops its goals unexited when it is deactivated or destroyed.
    ~CAIGoal_GotoPosition() override;

    bool IsRunnable() const override { return true; }
    // Also replans: starts over from the owner's position. Stays Inactive while no planner is to be had.
    void OnActivate() override;
    EAIGoalStatus Update(float dt) override;
    // Gives a borrowed planner back; an object's own stays.
    void OnExit() override;

    // A move of 1.0 or more on some axis marks the target changed, so a scripted target replans.
    void SetTargetPosition(const C3DVector& position);
    // One movement step along the path (or straight at the steering point).
    EAIGoalStatus FollowPath(float dt);

    const C3DVector& GetTargetPosition() const { return TargetPosition; }
    // The point the owner heads for this frame.
    const C3DVector& GetSteeringPoint() const { return SteeringPoint; }
    const std::vector<C3DVector>& GetPath() const { return Path; }
    int GetPathIndex() const { return PathIndex; }
    bool IsPathFinding() const { return PathFinding; }
    bool IsPathReady() const { return PathReady; }
    bool HasTargetChanged() const { return TargetChanged; }
    bool IsRecheckPending() const { return Recheck; }
    float GetLookAheadDistance() const { return LookAhead; }
    float GetLookAheadFloor() const { return LookAheadFloor; }

    // Set by a creator: arrival clears "ScriptedMoveTargetPosValid".
    bool CancelTargetOnArrival = false;

protected:
    const CProperty* FindProperty(const char* name) const;
    template <class T> const T* Property(const char* name) const;
    template <class T> const T* Property(const CIndexedString& key) const;
    float Radius() const;
    float Speed() const;
    CObjectComponent_PathPlanner* OwnerPlanner() const;
    CGameComponent_PathingSystem* Pathing() const;
    // Clear when there is no path data to cast against.
    static bool Blocked(const CResourceObject_PathData* data, const C3DVector& from, const C3DVector& to,
                        float radius);
    // Takes the smoothed path over and hands a borrowed planner back.
    EAIGoalStatus TakePathOver(CObjectComponent_PathPlanner& planner, float dt);
    // Following a path whose planner is gone: replans when the target moved away from the path's end.
    EAIGoalStatus FollowOrReplan(float dt, float nearEnough);
    // Gives the planner in use back when it is a lent one still attached to the owner that borrowed it.
    void ReturnPlanner();
    // self is the caller's weak pointer to this goal, checked after the steering modifier had its say.
    void ApplySteering(CObjectComponent_Physics& physics, float speed, float dt,
                       const CWeakPointer<CAIGoal_GotoPosition>& self);

    bool PathFinding = true;
    C3DVector TargetPosition;
    C3DVector SteeringPoint;
    int PathIndex = 0;
    bool PathReady = false;
    float LookAhead = 0.0f;
    float SavedLookAhead = 0.0f;
    float LookAheadFloor = 0.0f;
    std::vector<C3DVector> Path;
    std::vector<C3DVector> ModifierPoints;
    bool Recheck = false;
    bool TargetChanged = false;
    // The planner in use and the owner it was found on or attached to. Weak: a path-data change deletes a lent
    // planner, and the goal may be destroyed with its owner or after it.
    CWeakPointer<CObjectComponent_PathPlanner> UsedPlanner;
    CWeakPointer<CWorldObjectBase> PlannerOwner;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_GotoPosition)
