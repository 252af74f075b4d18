/*
 * Steers through the eight-way modifier's Steer with y left out, so a point (-30, 200) away gives
 * the heading of -x at the goal's speed.
 */
#include "Components/AISteeringModifier_Sideways2Way.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_Sideways2Way, &Class_CAISteeringModifier)

void CAISteeringModifier_Sideways2Way::Update(COutput& out, float, CWorldObjectBase& object,
                                               CObjectComponent_AIBrain&, const std::vector<C3DVector>& path,
                                               float speed)
{
    CAISteeringModifier_Gauntlet8Way::Steer(out, object, path, speed, false);
}
