#pragma once
// Settles two vehicles that touched during the world update. The wheeled vehicles queue every vehicle pair with the
// one instance.

#include "framework/physics/CollisionResolver.h"

class CVehicleCollisionResolver : public CCollisionResolver
{
public:
    // The pair's elements belong to vehicles; the time step is not used.
    void ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second, float dt) override;

    // The one instance, made on first use and kept for the program's life.
    static CVehicleCollisionResolver& Get();
};
