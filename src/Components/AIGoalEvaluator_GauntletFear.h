#pragma once
// Makes a gauntlet opponent flee from the enemy it sees now while that enemy holds an equipped triple shot within
// the fear radius: the goal is the point on the line from the enemy through the opponent, 100 units beyond it.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/math/Vector.h"

class CWorldObjectBase;

class CAIGoalEvaluator_GauntletFear : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    // How far beyond itself, away from the enemy, the opponent runs.
    static constexpr float FleeDistance = 100.0f;

    explicit CAIGoalEvaluator_GauntletFear(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "radius" (a missing one keeps the current value).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // 1.0 when the base agrees, the current enemy holds an equipped triple shot and stands nearer than the radius.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A go-to goal to the flee point; null without a current enemy.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Moves a running go-to goal to the new flee point while there is a current enemy.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;

    // The enemy seen now: the first perceived enemy, alive and refreshed less than 0.1 s ago; else null.
    static CWorldObjectBase* GetCurrentEnemy(const CObjectComponent_AIBrain& brain);
    // Whether an equip slot of the object holds a triple shot power-up.
    static bool IsArmedWithTripleShot(const CWorldObjectBase& object);
    // 100 beyond self on the line from the enemy; when the two stand together, 100 ahead along self's facing.
    static C3DVector GetFleePoint(const CWorldObjectBase& self, const CWorldObjectBase& enemy);

    float Radius = 800.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GauntletFear)
