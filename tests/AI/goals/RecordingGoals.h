/*
 * Lets tests check which calls reach goals and evaluators, and in what order, by comparing one
 * string. An evaluator and the goals it creates share the journal passed to the evaluator, so
 * their entries interleave in call order. Tests steer the outcome through public fields, such as
 * the evaluator's Score and MakesGoals, and empty the journal with Take between steps.
 */
#pragma once
// Goals and evaluators that write what happens to them into one shared journal, for the goal and brain tests.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"

#include <string>

// Each entry is "<label>.<event>" followed by a space.
struct SJournal
{
    std::string Text;
    void Add(const std::string& label, const char* event) { Text += label + "." + event + " "; }
    // Returns the entries since the last call and leaves the journal empty, so each check covers
    // just its own step.
    std::string Take()
    {
        std::string taken;
        taken.swap(Text);
        return taken;
    }
};

class CRecordingGoal : public CAIGoalBase
{
public:
    // The journal is kept by reference and written to again in the destructor, so it has to
    // outlive the goal. The same holds for the evaluator below.
    CRecordingGoal(SJournal& journal, std::string label)
        : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), Journal(journal), Label(std::move(label))
    {
    }
    ~CRecordingGoal() override { Journal.Add(Label, "delete"); }

    void OnActivate() override
    {
        CAIGoalBase::OnActivate();
        Journal.Add(Label, "activate");
        // Set after the base activation, so this status is the one that stays. With ActivateSets
        // off, the status is whatever the base left.
        if (ActivateSets)
            Status = EAIGoalStatus::Active;
    }
    EAIGoalStatus Update(float /*dt*/) override
    {
        Journal.Add(Label, "update");
        return Status;
    }
    void OnExit() override { Journal.Add(Label, "exit"); }

    SJournal& Journal;
    std::string Label;
    // The goal turns Active when activated, unless told otherwise.
    bool ActivateSets = true;
};

class CRecordingEvaluator : public CAIGoalEvaluatorBase
{
public:
    CRecordingEvaluator(SJournal& journal, std::string label)
        : CAIGoalEvaluatorBase(Class_CObjectBase.GetUniqueObjectName()), Journal(journal), Label(std::move(label))
    {
    }
    ~CRecordingEvaluator() override { Journal.Add(Label, "gone"); }

    float Evaluate(const CObjectComponent_AIBrain& brain) const override
    {
        Journal.Add(Label, "evaluate");
        return Score < 0.0f ? CAIGoalEvaluatorBase::Evaluate(brain) : Score;
    }
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& /*brain*/) override
    {
        Journal.Add(Label, "create");
        if (!MakesGoals)
            return nullptr;
        // An evaluator labelled "a" makes goals labelled "agoal", whose entries read like
        // "agoal.activate ".
        LastGoal = new CRecordingGoal(Journal, Label + "goal");
        return LastGoal;
    }
    void ModifyGoal(const CObjectComponent_AIBrain& /*brain*/, CAIGoalBase* /*goal*/) override
    {
        Journal.Add(Label, "modify");
    }
    void Update(float /*dt*/) override { Journal.Add(Label, "tick"); }
    void OnGoalCreated(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override
    {
        Journal.Add(Label, "created");
        CAIGoalEvaluatorBase::OnGoalCreated(brain, goal);
    }

    SJournal& Journal;
    std::string Label;
    // Below 0 asks the base (the script condition).
    float Score = 1.0f;
    bool MakesGoals = true;
    // Not deleted here, so it is usable only while the goal's holder keeps the goal. A refused
    // creation leaves the earlier pointer in place.
    CRecordingGoal* LastGoal = nullptr;
};
