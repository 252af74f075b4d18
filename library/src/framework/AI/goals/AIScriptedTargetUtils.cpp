/*
 * Reads the scripted move target and point from the brain's properties by name. Both functions
 * answer null when there is nothing to go to, so callers need only one test.
 */
#include "framework/AI/goals/AIScriptedTargetUtils.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"

namespace CAIScriptedTargetUtils
{
CWorldObjectBase* Target(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString name("ScriptedMoveTarget", CIndexedString::NoNumber);
    const auto* reference = brain.GetProperty<CProperty_ObjectReference>(name);
    return reference ? dynamic_cast<CWorldObjectBase*>(reference->GetObject()) : nullptr;
}

const C3DVector* ValidPoint(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString validName("ScriptedMoveTargetPosValid", CIndexedString::NoNumber);
    static const CIndexedString pointName("ScriptedMoveTargetPos", CIndexedString::NoNumber);
    const auto* valid = brain.GetProperty<CProperty_Bool>(validName);
    // The flag is tested before the point is looked up, so a position left from an earlier move is
    // ignored once the flag is false.
    if (!valid || !valid->GetValue())
        return nullptr;
    const auto* point = brain.GetProperty<CProperty_Vector>(pointName);
    return point ? &point->GetValue() : nullptr;
}
} // namespace CAIScriptedTargetUtils
