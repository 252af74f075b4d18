#include "framework/worldobjects/WorldObject_Prefab.h"

#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<CXmlElement> Parse(const char* text)
{
    CXmlDocument document{CString(text), CCryptoEncoder()};
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

void ExpectNear(const C3DVector& actual, const C3DVector& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}

void ExpectNear(const CQuaternion& actual, const CQuaternion& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
    EXPECT_NEAR(actual.W, expected.W, 1e-4f);
}

CIndexedString Named(const char* name)
{
    return CIndexedString(CString(name), CIndexedString::NoNumber);
}
} // namespace

TEST(WorldObjectPrefab, PlacesChildrenAtTheirOffsetInTheTurnedFrame)
{
    std::unique_ptr<CWorldObject> child(new CWorldObject(Named("Child")));
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.AddChild(*child, -1);
    prefab.SetChildOffset(0, C3DVector(1, 0, 0));
    const CQuaternion yaw90(CEulerRotation(RAD(90), 0, 0));
    const CQuaternion tilt(CEulerRotation(0, RAD(30), 0));
    prefab.SetChildRotation(0, tilt);

    prefab.SetRotation(yaw90); // turning alone moves nothing
    ExpectNear(child->GetPosition(), C3DVector(0, 0, 0));
    prefab.SetPosition(C3DVector(10, 0, 0));
    ExpectNear(child->GetPosition(), C3DVector(10, 1, 0));
    ExpectNear(child->GetRotation(), yaw90 * tilt);
}

TEST(WorldObjectPrefab, RemovingAChildKeepsTheOthersOffsetsInLine)
{
    std::unique_ptr<CWorldObject> first(new CWorldObject(Named("First"))), second(new CWorldObject(Named("Second")));
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.AddChild(*first, -1);
    prefab.AddChild(*second, -1);
    prefab.SetChildOffset(1, C3DVector(0, 0, 5));
    prefab.RemoveChild(*first);
    prefab.SetPosition(C3DVector(1, 0, 0));
    ExpectNear(second->GetPosition(), C3DVector(1, 0, 5));

    CXmlElement written(CString("object"));
    prefab.WriteToXML(written, true);
    const CXmlElement* item = written.getChildByName(CString("children"))->getFirstChild();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getIntAttribute("index", -1), 0);
    EXPECT_FLOAT_EQ(item->getChildByName(CString("OwnerPositionOffset"))->getFloatAttribute("z", 0), 5.0f);

    prefab.AddChild(*first, 0); // an inserted child gets its own zero offset
    prefab.SetPosition(C3DVector(2, 0, 0));
    ExpectNear(first->GetPosition(), C3DVector(2, 0, 0));
    ExpectNear(second->GetPosition(), C3DVector(2, 0, 5));
}

TEST(WorldObjectPrefab, ReadsChildrenWithIndexGapsAndWritesThemBack)
{
    std::unique_ptr<CXmlElement> element = Parse(
        "<object class='CWorldObject_Prefab'><Position x='10' y='0' z='0'/><children>"
        "<object class='CWorldObject' name='Ignored'><OwnerPositionOffset x='1' y='0' z='0'/></object>"
        "<object class='CWorldObject' index='2'><OwnerRotationOffset x='0' y='0' z='0.7071068' w='0.7071068'/></object>"
        "</children></object>");
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.ReadFromXML(*element);
    ASSERT_EQ(prefab.GetNumChildren(), 3u);
    CWorldObjectBase* first = prefab.GetChild(0);
    CWorldObjectBase* third = prefab.GetChild(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(prefab.GetChild(1), nullptr);
    EXPECT_NE(first->GetName(), Named("Ignored"));
    EXPECT_FALSE(element->getChildByName(CString("children"))->getFirstChild()->hasAttribute(CString("name")));
    EXPECT_TRUE(first->IsTransient());
    ExpectNear(first->GetPosition(), C3DVector(11, 0, 0)); // placed once the list is read
    ExpectNear(third->GetRotation(), CQuaternion(0, 0, 0.7071068f, 0.7071068f));
    EXPECT_EQ(prefab.GetChildOffsets().size(), 3u);

    CXmlElement written(CString("object"));
    prefab.WriteToXML(written, true);
    const CXmlElement* list = written.getChildByName(CString("children"));
    ASSERT_EQ(list->getNumChildElements(), 2);
    EXPECT_EQ(list->getChildElement(0)->getIntAttribute("index", -1), 0);
    const CXmlElement* last = list->getChildElement(1);
    EXPECT_EQ(last->getIntAttribute("index", -1), 2);
    const CXmlElement* rotation = last->getChildByName(CString("OwnerRotationOffset"));
    EXPECT_NEAR(rotation->getFloatAttribute("yaw", 0), 90.0f, 1e-3f);
    EXPECT_FALSE(rotation->hasAttribute(CString("w")));

    CWorldObject_Prefab reread(Named("Reread"));
    reread.ReadFromXML(written);
    ASSERT_EQ(reread.GetNumChildren(), 3u);
    EXPECT_NE(reread.GetChild(0), nullptr);
    EXPECT_EQ(reread.GetChild(1), nullptr);
    EXPECT_NE(reread.GetChild(2), nullptr);
    ExpectNear(reread.GetChild(0)->GetPosition(), C3DVector(11, 0, 0));
}

TEST(WorldObjectPrefab, ASecondReadAmendsTheChildrenTheFirstCreated)
{
    // As a template's element and then the level's own element are read into one prefab.
    std::unique_ptr<CXmlElement> fromTemplate = Parse(
        "<object><children><object class='CWorldObject'/><object class='CWorldObject' index='1'/></children></object>");
    std::unique_ptr<CXmlElement> fromLevel = Parse(
        "<object><children><object index='1'><OwnerPositionOffset x='0' y='2' z='0'/></object>"
        "<object class='CWorldObject'/></children></object>");
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.ReadFromXML(*fromTemplate);
    CWorldObjectBase* first = prefab.GetChild(0);
    CWorldObjectBase* second = prefab.GetChild(1);
    prefab.ReadFromXML(*fromLevel);
    ASSERT_EQ(prefab.GetNumChildren(), 2u);
    EXPECT_EQ(prefab.GetChild(0), first);
    EXPECT_EQ(prefab.GetChild(1), second); // no "index": stays at the previous element's entry
    ExpectNear(second->GetPosition(), C3DVector(0, 2, 0));
}

TEST(WorldObjectPrefab, SkipsBadEntriesAndFreesWhatItCannotUse)
{
    struct SCase
    {
        const char* Xml;
        unsigned int Entries;
        const char* Log;
    };
    const SCase cases[] = {
        {"<object><children><object class='CWorldObject' index='3'/></children></object>", 4, nullptr},
        {"<object><children><object class='CWorldObject' index='-2'/></children></object>", 0, nullptr},
        {"<object><children><object class='CWorldObject' index='100000000'/></children></object>", 0,
         "WARNING: prefab child index 100000000 is beyond the limit"},
        {"<object><children><object class='CObjectBase'/></children></object>", 1,
         "ERROR: prefab child class 'CObjectBase' is not a world object"},
        {"<object><children><object class='NoSuchClass'/></children></object>", 1,
         "ERROR: CreateClassFromName(): 'NoSuchClass' not found."},
    };
    for (const SCase& c : cases)
    {
        std::unique_ptr<CXmlElement> element = Parse(c.Xml);
        CWorldObject_Prefab prefab(Named("Prefab"));
        const std::string log = CaptureStdoutOf([&] { prefab.ReadFromXML(*element); });
        EXPECT_EQ(prefab.GetNumChildren(), c.Entries) << c.Xml;
        EXPECT_EQ(prefab.GetChildOffsets().size(), prefab.GetChildRotations().size());
        if (c.Log)
        {
            EXPECT_NE(log.find(c.Log), std::string::npos) << log;
        }
        if (c.Entries == 4)
        {
            EXPECT_NE(prefab.GetChild(3), nullptr);
        }
    }
}
