/*
 * Checks that message objects can be made by class name and that only their target component
 * passes through XML. Each test gets its message from CreateMessage, which goes through the class
 * manager, so the reflected class records are exercised along the way. Unlike a plain object, a
 * message neither reads nor writes its name.
 */
#include "framework/core/MessageBase.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Message_Order.h"
#include "framework/core/Message_SetPhysicsData.h"
#include "framework/core/ClassManager.h"
#include "framework/io/XmlElement.h"

#include <gtest/gtest.h>

namespace
{
// The first pointer holds the new object until the second has taken it. If the class is not a
// message, the cast gives null and the object is released on return, so callers see an empty
// pointer.
CSmartPointer<CMessageBase> CreateMessage(const char* className)
{
    CSmartPointer<CObjectBase> created(CClass::GetClassManager()->CreateClassFromName(className));
    return CSmartPointer<CMessageBase>(dynamic_cast<CMessageBase*>(created.Get()));
}
} // namespace

TEST(MessageBase, EveryMessageClassIsCreatedByNameBeneathTheBase)
{
    for (const char* name :
         {"CMessageBase", "CMessage_Activate", "CMessage_Deactivate", "CMessage_Order", "CMessage_SetPhysicsData"})
    {
        CSmartPointer<CMessageBase> message = CreateMessage(name);
        ASSERT_TRUE(message) << name;
        EXPECT_EQ(message->GetClass().GetName(), name);
        EXPECT_TRUE(message->GetClass().IsA(Class_CMessageBase)) << name;
        // An object made by the factory takes its class name as the base of its own name.
        EXPECT_EQ(message->GetName().GetBaseString(), name);
        EXPECT_TRUE(message->TargetComponent.empty());
        EXPECT_FALSE(message->Sender);
    }
    EXPECT_EQ(Class_CMessageBase.GetParent(), &Class_CObjectBase);
}

TEST(MessageBase, ReadsOnlyTheTargetComponentAndKeepsItWhenAbsent)
{
    CSmartPointer<CMessageBase> message = CreateMessage("CMessage_Activate");
    const CIndexedString name = message->GetName();
    CXmlElement element(CString("target"));
    // The "name" attribute is there to be ignored: the message keeps the name the factory gave it.
    element.setAttribute("name", "Renamed_7");
    element.setAttribute("target_component", "Door_1");
    message->ReadFromXML(element);
    EXPECT_EQ(message->TargetComponent, "Door_1");
    EXPECT_EQ(message->GetName(), name);

    CXmlElement without(CString("target"));
    // A missing attribute leaves the earlier value alone rather than clearing it.
    message->ReadFromXML(without);
    EXPECT_EQ(message->TargetComponent, "Door_1");
}

TEST(MessageBase, WritesOnlyTheTargetComponentEvenWhenEmpty)
{
    CSmartPointer<CMessageBase> message = CreateMessage("CMessage_Order");
    CXmlElement element(CString("message"));
    message->WriteToXML(element, true);
    // Even with a full write there is no "class" or "name" attribute, and the empty target is
    // still written out.
    ASSERT_EQ(element.getNumAttributes(), 1);
    EXPECT_EQ(element.getAttributeName(0), "target_component");
    EXPECT_EQ(element.getAttributeValue(0), "");
    EXPECT_EQ(element.getNumChildElements(), 0);
}
