/*
 * Defines the class records of the message base and four message classes, and reads and writes the
 * one attribute messages keep in XML.
 */
#include "framework/core/MessageBase.h"

#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Message_Order.h"
#include "framework/core/Message_SetPhysicsData.h"
#include "framework/io/XmlElement.h"

// One source builds these records, so they are registered in this order.
IMPLEMENT_OBJECT_CLASS(CMessageBase, &Class_CObjectBase)
IMPLEMENT_OBJECT_CLASS(CMessage_Activate, &Class_CMessageBase)
IMPLEMENT_OBJECT_CLASS(CMessage_Deactivate, &Class_CMessageBase)
IMPLEMENT_OBJECT_CLASS(CMessage_Order, &Class_CMessageBase)
IMPLEMENT_OBJECT_CLASS(CMessage_SetPhysicsData, &Class_CMessageBase)

void CMessageBase::ReadFromXML(const CXmlElement& element)
{
    // The current value is the default, so an element without the attribute leaves TargetComponent
    // unchanged.
    TargetComponent = element.getStringAttribute("target_component", TargetComponent);
}

void CMessageBase::WriteToXML(CXmlElement& element, bool) const
{
    element.setAttribute("target_component", TargetComponent);
}
