#pragma once
// Moves a fired projectile: straight along the owner's nose at the speed of its velocity, its yaw turning toward the
// target rotation at most RotationSpeed radians a second, with one line query a frame against the physics world for
// what it strikes. A blocking element stops it at the point of impact; the first element struck is the only one
// reported. Nothing finds a projectile: its own element never joins the physics world.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_Projectile;

class CObjectComponent_ProjectilePhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProjectilePhysics(const CIndexedString& name);

    void Update(float dt) override;
    // Only finds the owner's projectile component; the base's activation (joining the physics world, taking the
    // owner's position and rotation) is left out on purpose.
    void OnActivate() override;

    CObjectComponent_Projectile* GetProjectileComponent() const { return ProjectileComponent.Get(); }
    // A projectile component that gives its owner this mover is not attached yet when the mover activates: it links
    // itself here.
    void SetProjectileComponent(CObjectComponent_Projectile* projectile) { ProjectileComponent = projectile; }

private:
    CWeakPointer<CObjectComponent_Projectile> ProjectileComponent;
    // This update's contact, its room taken up front: a dart resting against a wall meets it every frame.
    std::vector<CCollisionRecord> Collisions;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectilePhysics)
