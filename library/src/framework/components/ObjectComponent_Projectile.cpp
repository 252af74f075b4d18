#include "framework/components/ObjectComponent_Projectile.h"

#include "framework/components/ObjectComponent_ProjectilePhysics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/PhysicsElementBase.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Projectile, &Class_CObjectComponentBase)

CObjectComponent_Projectile::~CObjectComponent_Projectile()
{
    StopListening();
}

void CObjectComponent_Projectile::StopListening()
{
    if (CObjectComponent_Physics* physics = ListenedPhysics.Get())
        physics->UnregisterEventListener(*this);
    ListenedPhysics = nullptr;
}

void CObjectComponent_Projectile::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    auto* physics =
        dynamic_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_ProjectilePhysics));
    if (!physics)
    {
        physics = new CObjectComponent_ProjectilePhysics(Class_CObjectComponent_ProjectilePhysics.GetUniqueObjectName());
        owner->AddObjectComponent(*physics, true);
    }
    if (physics != ListenedPhysics.Get())
        StopListening();
    physics->RegisterEventListener(*this);
    ListenedPhysics = physics;
    if (auto* projectilePhysics = dynamic_cast<CObjectComponent_ProjectilePhysics*>(physics))
        projectilePhysics->SetProjectileComponent(this);
}

void CObjectComponent_Projectile::OnDeactivate()
{
    StopListening();
    CObjectComponentBase::OnDeactivate();
}

void CObjectComponent_Projectile::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    CWorldObjectBase* owner = GetOwner();
    CWorldObjectBase* target = SeekTarget.Get();
    CObjectComponent_Physics* physics = ListenedPhysics.Get();
    if (!owner || !target || !physics)
        return;
    const C3DVector toward = target->GetPosition() - owner->GetPosition();
    if (toward.GetMagnitudeSquared() > 1e-8f)
        physics->TurnTowardRotation(CQuaternion(toward.ToEuler()));
}

void CObjectComponent_Projectile::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    const CPhysicsElementBase* element = other.GetPhysicsElement();
    if (!element || !element->IsBlocking())
        return;
    CWorldObjectBase* otherOwner = other.GetOwner();
    if (CObjectComponent_ProjectileWeapon* weapon = FiringWeapon.Get())
        if (otherOwner && (otherOwner == weapon->GetOwner() || otherOwner == weapon->GetWielder()))
            return;
    OnImpact(other);
}
