/*
 * Turns the owner by a fixed yaw step for each collision reported to it. Bodies reach the one
 * registration set by two ways, the lookup at activation and the attach callback, and the
 * destructor empties that set.
 */
#include "Components/ObjectComponent_TriggerTest.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_TriggerTest, &Class_CObjectComponentBase,
                              return new CObjectComponent_TriggerTest(Class_CObjectComponentBase.GetUniqueObjectName());)

CObjectComponent_TriggerTest::~CObjectComponent_TriggerTest()
{
    // A body attached later need not be the owner's first: every one listened to is left.
    Listening.RemoveAll(*this);
}

void CObjectComponent_TriggerTest::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

void CObjectComponent_TriggerTest::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (auto* physics = static_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics)))
        Listening.Add(*physics, *this);
}

void CObjectComponent_TriggerTest::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics&)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // The angles are radians: 0.1745329 is 10 degrees, so nine hits from yaw 0 add up to about
    // 1.5708, a quarter turn.
    const CEulerRotation turned = owner->GetRotation().ToEuler();
    owner->SetRotation(CQuaternion(CEulerRotation(turned.Yaw + 0.1745329f, turned.Pitch, turned.Roll)));
}
