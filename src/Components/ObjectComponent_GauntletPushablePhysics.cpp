/*
 * Loads and saves a push strength on top of the simple mover's own data, and lets scripts switch
 * pushing on and off. In both XML directions the base class goes first; saving relies on this,
 * because the strength is added to the "Properties" child the base has just written. The pushable
 * flag is not put into the XML here.
 */
#include "Components/ObjectComponent_GauntletPushablePhysics.h"

#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_GauntletPushablePhysics, &Class_CObjectComponent_SimplePhysics)

CObjectComponent_GauntletPushablePhysics::CObjectComponent_GauntletPushablePhysics(const CIndexedString& name)
    : CObjectComponent_SimplePhysics(name)
{
}

void CObjectComponent_GauntletPushablePhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_SimplePhysics::ReadFromXML(element);
    // Each matching child passes the current strength as its default, so with two "Properties"
    // children the last one that gives push_strength wins.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Properties"))
            PushStrength = child->getFloatAttribute("push_strength", PushStrength);
}

CXmlElement& CObjectComponent_GauntletPushablePhysics::PropertiesChild(CXmlElement& element)
{
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Properties"))
            return *child;
    auto* properties = new CXmlElement(CString("Properties"));
    element.addChildElement(properties);
    return *properties;
}

void CObjectComponent_GauntletPushablePhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_SimplePhysics::WriteToXML(element, full);
    PropertiesChild(element).setAttribute(CString("push_strength"), PushStrength);
}

int CObjectComponent_GauntletPushablePhysics::ScriptSetPushable(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const bool pushable = script->GetBoolArgument(1, true, true);
    if (!object)
        return 0;
    // The lookup by class record is what makes the static_cast valid; an object without such a
    // component is left unchanged.
    if (CObjectComponentBase* found = object->GetObjectComponent(Class_CObjectComponent_GauntletPushablePhysics))
        static_cast<CObjectComponent_GauntletPushablePhysics*>(found)->SetPushable(pushable);
    return 0;
}
