#pragma once
// Gives a world object its AI: each frame the brain updates its enabled goal evaluators, adopts the goal of the
// first one that fires (or lets it adjust the goal it made) and runs the current goal one step. Goals move the owner
// through the brain's movement modifiers, pick path nodes through its node tests and start actions through the
// owner's action manager. Any number of requesters can pause it; it can block the player's own movement input while
// it runs a goal. Its named properties tune goals and evaluators: eight defaults, more from data and scripts. Level
// data configures all of it.

#include "framework/AI/goals/AIArrivalTestModifier.h"
#include "framework/AI/goals/AIComputeDestinationModifier.h"
#include "framework/AI/goals/AIGoalBase.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/AI/goals/AIGotoModifier.h"
#include "framework/AI/goals/AISteeringModifier.h"
#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyOwner.h"
#include "framework/core/SharedObject.h"
#include "framework/game/Interface_Pausable.h"

#include <memory>
#include <vector>

class CObjectComponent_ActionManager;
class CObjectComponent_PlayerInput;

// The pause list's base comes last, so its requests sit just ahead of the fields every frame reads and share their
// cache lines.
class CObjectComponent_AIBrain : public CObjectComponentBase, public CPropertyOwner, public CInterface_Pausable
{
public:
    DECLARE_OBJECT_CLASS()

    // Starts with the eight default properties (AddDefaultProperties).
    explicit CObjectComponent_AIBrain(const CIndexedString& name);
    // Deletes the current goal without exiting it, then the evaluators; a player input it held still moves again.
    ~CObjectComponent_AIBrain() override;

    CObjectComponent_AIBrain(const CObjectComponent_AIBrain&) = delete;
    CObjectComponent_AIBrain& operator=(const CObjectComponent_AIBrain&) = delete;

    void Update(float dt) override;
    // Points the scripted move target ("ScriptedMoveTarget") at a CMessage_SetTarget's target; never reports the
    // message handled, so the owner's other components see it too.
    bool HandleMessage(const CMessageBase& message) override;
    void SetOwner(CWorldObjectBase* owner) override;
    // Activates the steering and goto modifiers and finds the action manager.
    void OnActivate() override;
    // Drops the current goal without exiting it and lets go of the player input it held still; evaluators, modifiers
    // and properties stay.
    void OnDeactivate() override;
    void OnBeginPlay() override;

    // "Settings", "Goals", "Modifiers" and "Properties" children, in document order; what a child leaves out keeps
    // its current value. Evaluators, modifiers and node tests of unknown or unfitting classes are skipped.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Stores a copy of value (the caller keeps it): a held property of value's kind takes the value in place, any
    // other is replaced; null leaves the name holding nothing.
    void SetProperty(const CIndexedString& name, const CProperty* value);
    // "ScriptedMoveTarget" (no object), "ScriptedMoveTargetPos" (0, 0, 0), "ScriptedMoveTargetPosValid" (false),
    // "GotoTargetProximity" (200), "DesiredSpeed" (100), "SlowdownRequest" (1), "IsSleeping" (false) and
    // "TargetArrivalDirection" (0, 0, 0).
    void AddDefaultProperties();
    // The property under the name when it is a T; null when missing, empty or of another kind, so callers fall
    // back to their own default.
    template <class T>
    const T* GetProperty(const CIndexedString& name) const
    {
        return dynamic_cast<const T*>(Properties.GetProperty(name));
    }

    // Exits and deletes a different current goal, then keeps this one (may be null). The current evaluator stays.
    void SetGoal(CAIGoalBase* goal);
    // Takes the evaluator over and places it at the index (0 .. MaxEvaluatorIndex), replacing and deleting the one
    // there; the list grows with empty entries as needed. An index out of range is reported and the evaluator deleted.
    void SetEvaluator(int index, CAIGoalEvaluatorBase* evaluator);
    // An index without an evaluator is ignored.
    void EnableEvaluator(unsigned int index, bool enable);
    // False where there is no evaluator.
    bool IsEvaluatorEnabled(unsigned int index) const;

    CAIGoalBase* GetCurrentGoal() const { return CurrentGoal; }
    CAIGoalEvaluatorBase* GetCurrentEvaluator() const { return CurrentEvaluator; }
    const std::vector<std::unique_ptr<CAIGoalEvaluatorBase>>& GetEvaluators() const { return Evaluators; }
    CObjectComponent_ActionManager* GetActionManager() const;

    // Level data grows the evaluator list by index: one past this is refused.
    static constexpr int MaxEvaluatorIndex = 255;

private:
    // What every frame reads, kept together ahead of the settings. The current goal is owned.
    CAIGoalBase* CurrentGoal = nullptr;
    // The evaluator that made the current goal; not owned.
    CAIGoalEvaluatorBase* CurrentEvaluator = nullptr;
    std::vector<std::unique_ptr<CAIGoalEvaluatorBase>> Evaluators;
    // How many calls into goals are under way; goals deleted meanwhile wait in RetiredGoals until the last returns.
    unsigned int GoalCalls = 0;
    // Counts the times the evaluator list has grown, so a walk re-reads it only after an evaluator's call grew it.
    unsigned int EvaluatorsGrown = 0;

public:
    // Goals apply their steering to the owner's physics only while this is set.
    bool ControlsMovement = true;
    // While set, the owner's player input is told to hold still whenever the brain runs a goal.
    bool BlocksUserMovementInput = false;

private:
    // Whether RetiredGoals holds any, so a call's return tests one flag beside the others.
    bool GoalsRetired = false;
    std::vector<std::unique_ptr<CAIGoalBase>> RetiredGoals;
    // While the brain is in a walk or call that runs evaluators, one replaced meanwhile (by a script it ran) may still
    // be running or about to be chosen: it waits in RetiredEvaluators until the outermost such call is done.
    unsigned int EvaluatorCalls = 0;
    bool EvaluatorsRetired = false;
    std::vector<std::unique_ptr<CAIGoalEvaluatorBase>> RetiredEvaluators;

public:
    std::vector<CSmartPointer<CPathNodeTestBase>> SourceNodeTests;
    std::vector<CSmartPointer<CPathNodeTestBase>> DestinationNodeTests;
    CSmartPointer<CPathNodeTestBase> SourceNodeFallback;
    CSmartPointer<CPathNodeTestBase> DestinationNodeFallback;
    CSmartPointer<CAISteeringModifier> SteeringModifier;
    CSmartPointer<CAIGotoModifier> GotoModifier;
    CSmartPointer<CAIArrivalTestModifier> ArrivalTestModifier;
    CSmartPointer<CAIComputeDestinationModifier> ComputeDestinationModifier;
    // Names the owner's component to use as action manager; empty takes the owner's own.
    CString ActionManagerName;
    // Kept and written back; nothing consults them: the brain updates whenever its owner's components do.
    float UpdateInterval = -1.0f;
    float FarUpdateInterval = -1.0f;
    float FullUpdateDistance = 0.0f;
    float FarUpdateDistance = -1.0f;

private:
    void ReadGoals(const CXmlElement& goals);
    void ReadModifiers(const CXmlElement& modifiers);
    // One frame's work; Update runs it inside the profiler's timer only while a profiler is on.
    void Think(float dt);
    [[gnu::noinline]] void TimedUpdate(float dt);
    // A walk's view of the evaluator list, and the growth count it was taken at.
    struct CEvaluatorWalk
    {
        const std::unique_ptr<CAIGoalEvaluatorBase>* List;
        size_t Count;
        unsigned int Grown;
    };
    // The first enabled evaluator that fires, or null.
    CAIGoalEvaluatorBase* ChooseEvaluator(const CEvaluatorWalk& walk);
    // Lets the chosen evaluator adjust the goal it made, or adopts a new goal from it.
    void FollowEvaluator(CAIGoalEvaluatorBase* chosen);
    void AdoptGoalFrom(CAIGoalEvaluatorBase* chosen);
    void ReportEmptyEvaluator();
    // A goal that is not running: activated and run, or exited and dropped.
    void UpdateIdleGoal(CAIGoalBase* goal, float dt);
    void HoldUserMovementInput();
    void DrawDebugText() const;
    // Deletes the goal, or, while calls into goals are under way, keeps it until the last has returned.
    void DeleteGoal(CAIGoalBase* goal);
    void EndEvaluatorCall();
    // Runs fn as a call into a goal: goals deleted meanwhile are freed once it returns.
    template <class F>
    void CallGoal(F fn);

    // Lets the input held still by this brain move again.
    void ReleaseUserMovementInput();

    CWeakPointer<CObjectComponent_ActionManager> ActionManager;
    // The player input this brain's block is on, so a brain that stops for good can lift it.
    CWeakPointer<CObjectComponent_PlayerInput> BlockedInput;
    bool ReportedEmptyEvaluator = false;
    // The debug text's buffers, kept between frames.
    mutable CString DebugText;
    mutable std::vector<CObjectComponent_AIBrain*> DebugBrains;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AIBrain)
