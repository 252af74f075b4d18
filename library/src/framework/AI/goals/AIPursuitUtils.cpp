/*
 * Looks up what pursuit decisions need from a brain and its owner. Callers start with Nearest: a
 * non-null record proves that the owner exists and the record's object is live, which ObjectOf and
 * Position then rely on without checking.
 */
#include "framework/AI/goals/AIPursuitUtils.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"

namespace CAIPursuitUtils
{
const CPerceivedObject* Nearest(const CObjectComponent_AIBrain& brain, CPerceivedListMember list)
{
    CWorldObjectBase* owner = brain.GetOwner();
    auto* perception =
        owner ? dynamic_cast<CObjectComponent_Perception*>(owner->GetObjectComponent(Class_CObjectComponent_Perception))
              : nullptr;
    if (!perception)
        return nullptr;
    // The pointer to member picks which of the perception's lists is searched, so one function
    // serves them all.
    const CObjectComponent_Perception::CPerceivedList& records = perception->*list;
    if (records.empty() || !records.front().Object.Get())
        return nullptr;
    return &records.front();
}

CWorldObjectBase& ObjectOf(const CPerceivedObject& record)
{
    return *record.Object.Get();
}

const float* FindProximity(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString name("GotoTargetProximity", CIndexedString::NoNumber);
    const CProperty_Float* property = brain.GetProperty<CProperty_Float>(name);
    // Points into the brain's own property, so use it at once rather than keep it; null lets a
    // caller tell a missing property from a set value.
    return property ? &property->GetValue() : nullptr;
}

float Proximity(const CObjectComponent_AIBrain& brain)
{
    const float* proximity = FindProximity(brain);
    return proximity ? *proximity : 200.0f;
}

const C3DVector& Position(const CObjectComponent_AIBrain& brain)
{
    return brain.GetOwner()->GetPosition();
}

CAIGoal_GotoPosition* AsGotoPosition(CAIGoalBase* goal)
{
    if (!goal || !goal->GetClass().IsA(Class_CAIGoal_GotoPosition))
        return nullptr;
    return dynamic_cast<CAIGoal_GotoPosition*>(goal);
}
} // namespace CAIPursuitUtils
