#include "framework/components/ObjectComponent_Physics.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsEventListener.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Physics, &Class_CObjectComponentBase)

CObjectComponent_Physics::~CObjectComponent_Physics() = default;

void CObjectComponent_Physics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Flags"))
        {
            if (PhysicsElement)
                PhysicsElement->SetFlag(CPhysicsElementBase::Flag_Blocking, child->getBoolAttribute("blocking", true));
            IsDefault = child->getBoolAttribute("IsDefault", IsDefault);
            Static = child->getBoolAttribute("Static", Static);
        }
        else if (child->hasTagName("PhysicsGroup"))
        {
            PhysicsGroup = child->getStringAttribute("name", PhysicsGroup);
        }
    }
}

bool CObjectComponent_Physics::RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const
{
    return PhysicsElement && PhysicsElement->RayCast(ray, result);
}

void CObjectComponent_Physics::SetPhysicsElement(CPhysicsElementBase* element)
{
    PhysicsElement = element;
    if (element)
        element->SetOwnerComponent(this);
}

namespace
{
// A listener may unregister itself (or another) while it is told, so the set is copied first.
template <class Call>
void TellListeners(const std::set<CPhysicsEventListener*>& listeners, Call call)
{
    const std::vector<CPhysicsEventListener*> snapshot(listeners.begin(), listeners.end());
    for (CPhysicsEventListener* listener : snapshot)
        if (listeners.count(listener))
            call(*listener);
}
} // namespace

void CObjectComponent_Physics::OnActivate()
{
    if (GetOwner())
        MoveTarget = GetOwner()->GetPosition();
}

void CObjectComponent_Physics::OnCollision(CObjectComponent_Physics& other, const C3DVector&)
{
    if (Touching.insert(&other).second)
        TellListeners(Listeners, [&](CPhysicsEventListener& listener) { listener.OnTouch(*this, other); });
    TellListeners(Listeners, [&](CPhysicsEventListener& listener) { listener.OnPhysicsCollision(*this, other); });
}

void CObjectComponent_Physics::NotifyTouchEnd(CObjectComponent_Physics& other)
{
    if (Touching.erase(&other) == 0)
        return;
    TellListeners(Listeners, [&](CPhysicsEventListener& listener) { listener.OnTouchEnd(*this, other); });
}

void CObjectComponent_Physics::ResetPhysics()
{
    Velocity = C3DVector::ZeroVector;
    MeasuredVelocity = C3DVector::ZeroVector;
    HasMoveTarget = false;
}
