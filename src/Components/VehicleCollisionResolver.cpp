#include "Components/VehicleCollisionResolver.h"

void CVehicleCollisionResolver::ResolveCollision(CPhysicsElementBase&, CPhysicsElementBase&, float)
{
    // The impulses that push two cars apart belong to the wheeled-vehicle physics, which comes with the vehicles;
    // no vehicle queues a pair before then.
}

CVehicleCollisionResolver& CVehicleCollisionResolver::Get()
{
    static CVehicleCollisionResolver resolver;
    return resolver;
}
