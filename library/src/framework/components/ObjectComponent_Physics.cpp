#include "framework/components/ObjectComponent_Physics.h"

#include "framework/io/XmlElement.h"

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
