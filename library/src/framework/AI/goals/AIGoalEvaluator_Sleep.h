#pragma once
// Keeps a sleeping character asleep: fires while the brain's boolean "IsSleeping" is true and holds it in a goal that
// does nothing. The go-to-sleep and wake-up evaluators share the lookups below.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CProperty_Bool;
class CWorldObjectBase;

class CAIGoalEvaluator_Sleep : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_Sleep(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // Never when the property is missing or not boolean.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A null goal: it stays active as long as this evaluator is the brain's choice.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

// The brain's "IsSleeping" when it holds one as a boolean, else null.
const CProperty_Bool* FindSleepingProperty(const CObjectComponent_AIBrain& brain);
// Player 0's world object, or null without a player manager, player or object.
CWorldObjectBase* FindFirstPlayerObject();
// Squared 3D distance between the two objects' positions.
float SquaredDistanceBetween(const CWorldObjectBase& a, const CWorldObjectBase& b);

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_Sleep)
