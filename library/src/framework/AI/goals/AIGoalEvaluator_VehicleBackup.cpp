/*
 * Defines the class record, with the evaluator base's record as parent.
 */
#include "framework/AI/goals/AIGoalEvaluator_VehicleBackup.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_VehicleBackup, &Class_CAIGoalEvaluatorBase)
