#pragma once
// Settles a pair of touching elements after the world update; pairs are queued through the physics system's
// ResolveCollision during the update.

class CPhysicsElementBase;

class CCollisionResolver
{
public:
    // The first and second element as queued, and the time step of the update.
    virtual void ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second, float dt) = 0;

protected:
    ~CCollisionResolver() = default;
};
