#pragma once
// A unit of AI behaviour that a brain runs frame by frame until it completes or fails. A goal may own sub-goals and
// run them one at a time, front first; the newest added runs next.

#include "framework/core/ObjectBase.h"

#include <cstdint>
#include <vector>

class CObjectComponent_AIBrain;
class CWorldObjectBase;

enum class EAIGoalStatus : int32_t
{
    Inactive = 0,
    Active = 1,
    Completed = 2,
    Failed = 3,
};

class CAIGoalBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalBase(const CIndexedString& name) : CObjectBase(name) {}
    // Exits and deletes the sub-goals.
    ~CAIGoalBase() override;

    CAIGoalBase(const CAIGoalBase&) = delete;
    CAIGoalBase& operator=(const CAIGoalBase&) = delete;

    // Goals come and go as brains take up goals and legs: their blocks are kept for the next ones.
    static void* operator new(size_t size);
    static void operator delete(void* goal, size_t size);

    virtual bool IsRunnable() const { return true; }
    // Resets the elapsed time; derived goals set their status here.
    virtual void OnActivate() { ElapsedTime = 0.0f; }
    // Runs the sub-goals one step; the result is not stored in the status.
    virtual EAIGoalStatus Update(float dt) { return UpdateSubGoals(dt); }
    virtual void OnExit() {}

    // Points the goal and its whole sub-goal tree at the brain and the brain's owner.
    void SetOwner(CObjectComponent_AIBrain* brain);
    // Takes the goal over and puts it at the front, so it runs next. Needs this goal's brain set already.
    void AddSubGoal(CAIGoalBase& goal);
    // One step of the front sub-goal: a completed one is exited and deleted, a failed one has its own sub-goals
    // removed and makes this call answer Failed, an inactive one is activated and updated, an active one updated.
    EAIGoalStatus UpdateSubGoals(float dt);
    // Exits and deletes every sub-goal, also those never activated.
    void RemoveSubGoals();

    EAIGoalStatus GetStatus() const { return Status; }
    void SetStatus(EAIGoalStatus status) { Status = status; }
    const std::vector<CAIGoalBase*>& GetSubGoals() const { return SubGoals; }
    CObjectComponent_AIBrain* GetBrain() const { return Brain; }
    CWorldObjectBase* GetOwnerObject() const { return OwnerObject; }
    float GetElapsedTime() const { return ElapsedTime; }

protected:
    // Owned; the front entry runs.
    std::vector<CAIGoalBase*> SubGoals;
    CWorldObjectBase* OwnerObject = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    EAIGoalStatus Status = EAIGoalStatus::Inactive;
    float ElapsedTime = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalBase)
