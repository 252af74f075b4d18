#pragma once
// Fires toward the brain's "ScriptedTargetPos" while "ScriptedTargetPosValid" is true, at any distance, and keeps
// turning the owner toward that point, wherever it moves, while its goal runs.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/BaseString.h"

class CAIGoalEvaluator_ShootScriptedTargetPos : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootScriptedTargetPos(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "face_target", "stop_moving" and "weapon_name", always; there is no proximity.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing attribute keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A start-fire action aimed at the point, without target; null without a valid point.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Turns the owner's physics toward the current point; the goal is left as it is. Nothing without physics.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;

    bool FaceTarget = false;
    bool StopMoving = false;
    CString WeaponName;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTargetPos)
