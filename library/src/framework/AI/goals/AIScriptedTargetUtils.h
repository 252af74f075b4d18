#pragma once
// What the scripted-movement evaluators share: the brain's scripted move target and point, read afresh each call.

#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_AIBrain;
class CWorldObjectBase;

namespace CAIScriptedTargetUtils
{
// The world object "ScriptedMoveTarget" refers to; null without the property, for a property of another kind, a null
// reference or an object that is no world object.
CWorldObjectBase* Target(const CObjectComponent_AIBrain& brain);
// "ScriptedMoveTargetPos" while "ScriptedMoveTargetPosValid" is true; null otherwise.
const C3DVector* ValidPoint(const CObjectComponent_AIBrain& brain);
// Appends the live ones among count objects got by index; deleted members would end a route or wander at them.
template <class F> std::vector<CWorldObjectBase*> LiveMembers(unsigned int count, F&& member)
{
    std::vector<CWorldObjectBase*> members;
    members.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        if (CWorldObjectBase* object = member(i))
            members.push_back(object);
    return members;
}
} // namespace CAIScriptedTargetUtils
