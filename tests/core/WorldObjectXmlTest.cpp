/*
 * Checks how a world object writes itself to an XML element and reads itself back, including its
 * components, properties and object template. Elements come either from WriteToXML or from literal
 * text, and are then fed to a freshly made object whose state is compared. The small registered
 * classes serve as children that the reading code makes from their class names. As the tests hold
 * no pointer to such children beforehand, these report through a shared log that is emptied before
 * each test.
 */
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObject.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One entry per read, in call order, such as "Lamp loose" or "Lamp attached". File-wide because
// the reading code makes the parts itself, so no test can hand them a log.
std::vector<std::string> Reads;
} // namespace

// Reads and writes a "value" attribute and notes each read.
class CTestXmlPart : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestXmlPart(const CIndexedString& name) : CObjectComponentBase(name) {}
    void ReadFromXML(const CXmlElement& element) override
    {
        CObjectComponentBase::ReadFromXML(element);
        // The current Value is the default, so an element without the attribute leaves the part as
        // it was instead of resetting it to 0.
        Value = element.getIntAttribute("value", Value);
        // The owner is looked at during the read, since afterwards the part is attached either way
        // and the order could no longer be told.
        Reads.push_back(std::string(GetName().GetString().c_str()) + (GetOwner() ? " attached" : " loose"));
    }
    // The value is written whatever full says, so a partial write still carries it.
    void WriteToXML(CXmlElement& element, bool full) const override
    {
        CObjectComponentBase::WriteToXML(element, full);
        element.setAttribute("value", Value);
    }
    int Value = 0;
};
DECLARE_OBJECT_CLASS_RECORD(CTestXmlPart)
IMPLEMENT_OBJECT_CLASS(CTestXmlPart, &Class_CObjectComponentBase)

// Asks to be attached before its element is read.
class CTestEarlyXmlPart : public CTestXmlPart
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestEarlyXmlPart(const CIndexedString& name) : CTestXmlPart(name) {}
    // This turns the log entry from "loose" into "attached" for a part that is new to its object.
    bool AttachBeforeReadFromXML() override { return true; }
};
DECLARE_OBJECT_CLASS_RECORD(CTestEarlyXmlPart)
IMPLEMENT_OBJECT_CLASS(CTestEarlyXmlPart, &Class_CTestXmlPart)

// Registered, but no component.
class CTestXmlStranger : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestXmlStranger(const CIndexedString& name) : CObjectBase(name) {}
};
DECLARE_OBJECT_CLASS_RECORD(CTestXmlStranger)
IMPLEMENT_OBJECT_CLASS(CTestXmlStranger, &Class_CObjectBase)

namespace
{
std::vector<std::string> ChildTags(const CXmlElement& element)
{
    std::vector<std::string> tags;
    for (int i = 0; i < element.getNumChildElements(); ++i)
        tags.push_back(element.getChildElement(i)->getTagName().c_str());
    return tags;
}

// Names come in index order, so comparing the whole list catches a missing, an extra or a
// misplaced attribute at once.
std::vector<std::string> AttributeNames(const CXmlElement& element)
{
    std::vector<std::string> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.push_back(element.getAttributeName(i).c_str());
    return names;
}

// Gives null when the component found is of another class, and a null lookup result passes through
// the cast as null too.
CTestXmlPart* PartNamed(const CWorldObjectBase& object, const char* name)
{
    return dynamic_cast<CTestXmlPart*>(
        object.GetObjectComponentByName(CIndexedString(CString(name), CIndexedString::NoNumber)));
}

// Each object starts with a name of its own, so a copy that ends up with its source's name must
// have read it from the element.
CSmartPointer<CWorldObject> NewObject()
{
    return CSmartPointer<CWorldObject>(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
}

class WorldObjectXmlTest : public testing::Test
{
protected:
    void SetUp() override { Reads.clear(); }
};
} // namespace

TEST_F(WorldObjectXmlTest, WritesItsAttributesAndChildrenInOrder)
{
    CSmartPointer<CWorldObject> object = NewObject();
    object->SetId(12);
    object->SetPropertyPath("level.door");
    object->SetLifetime(2.5f);
    // Runs the countdown from 2.5 to 1.5, so that the lifetime check below can tell the two values
    // apart.
    object->Update(1.0f);
    auto* saved = new CTestXmlPart(CIndexedString(CString("Saved"), CIndexedString::NoNumber));
    saved->Value = 3;
    object->AddObjectComponent(*saved, true);
    auto* made = new CTestXmlPart(CIndexedString(CString("Made"), CIndexedString::NoNumber));
    // Transient parts are expected to be left out of the output, even in a full write.
    made->SetTransient(true);
    object->AddObjectComponent(*made, true);
    auto* leaving = new CTestXmlPart(CIndexedString(CString("Leaving"), CIndexedString::NoNumber));
    object->AddObjectComponent(*leaving, true);
    object->RemoveObjectComponent(*leaving, false);
    CProperty_Int speed(5);
    object->GetProperties().SetProperty(CIndexedString(CString("speed"), CIndexedString::NoNumber), &speed);

    CXmlElement element(CString("object"));
    object->WriteToXML(element, true);
    EXPECT_EQ(AttributeNames(element), (std::vector<std::string>{"class", "name", "id", "property", "lifetime"}));
    EXPECT_EQ(element.getStringAttribute("class", ""), "CWorldObject");
    EXPECT_EQ(element.getFloatAttribute("lifetime", 0.0f), 2.5f); // as set, not what remains
    // Three components were added, yet one "object" child remains: "Made" is transient and
    // "Leaving" was removed before writing.
    EXPECT_EQ(ChildTags(element), (std::vector<std::string>{"Flags", "Position", "Rotation", "object", "Properties"}));
    const CXmlElement* part = element.getChildByName("object");
    EXPECT_EQ(part->getStringAttribute("name", ""), "Saved");
    EXPECT_EQ(part->getIntAttribute("value", 0), 3);
    EXPECT_TRUE(element.getChildByName("Rotation")->hasAttribute("yaw"));
    EXPECT_EQ(element.getChildByName("Properties")->getNumChildElements(), 1);

    // Without an id, a path or savable components: the fixed children remain.
    CSmartPointer<CWorldObject> bare = NewObject();
    auto* onlyMade = new CTestXmlPart(CIndexedString(CString("Made"), CIndexedString::NoNumber));
    onlyMade->SetTransient(true);
    bare->AddObjectComponent(*onlyMade, true);
    CXmlElement bareElement(CString("object"));
    bare->WriteToXML(bareElement, true);
    // An unset id and property path are dropped, whereas the lifetime is written even though
    // nothing set it.
    EXPECT_EQ(AttributeNames(bareElement), (std::vector<std::string>{"class", "name", "lifetime"}));
    EXPECT_EQ(ChildTags(bareElement), (std::vector<std::string>{"Flags", "Position", "Rotation", "Properties"}));
    EXPECT_EQ(bareElement.getChildByName("Properties")->getNumChildElements(), 0);
}

TEST_F(WorldObjectXmlTest, RoundTripKeepsValuesUpToTheWritersRounding)
{
    CSmartPointer<CWorldObject> object = NewObject();
    // X has more decimals than the writer keeps, while Y and Z survive its rounding exactly.
    object->SetPosition(C3DVector(1.23456f, -2.5f, 300.0f));
    const CQuaternion rotation(CEulerRotation(RAD(30), RAD(-20), RAD(10)));
    object->SetRotation(rotation);
    object->SetLifetime(4.0f);
    object->Update(1.5f);
    object->SetDisableBoundsCalculation(true);
    object->SetPropertyPath("game.crate");
    auto* part = new CTestXmlPart(CIndexedString(CString("Part"), CIndexedString::NoNumber));
    part->Value = 9;
    object->AddObjectComponent(*part, true);
    CProperty_String label(CString("heavy"));
    object->GetProperties().SetProperty(CIndexedString(CString("label"), CIndexedString::NoNumber), &label);

    CXmlElement element(CString("object"));
    // A write that isn't full must still carry everything compared below.
    object->WriteToXML(element, false);
    CSmartPointer<CWorldObject> copy = NewObject();
    copy->ReadFromXML(element);

    EXPECT_EQ(copy->GetName(), object->GetName());
    // The tolerance is tighter than the rounding step: the unrounded 1.23456 is 0.00004 away and
    // would fail, so this proves four decimals were written.
    EXPECT_NEAR(copy->GetPosition().X, 1.2346f, 1e-6f);
    EXPECT_EQ(copy->GetPosition().Y, -2.5f);
    EXPECT_EQ(copy->GetPosition().Z, 300.0f);
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(copy->GetRotation() | rotation), 1.0f, 1e-4f);
    EXPECT_EQ(copy->GetLifetime(), 4.0f); // the countdown starts again
    EXPECT_TRUE(copy->IsBoundsCalculationDisabled());
    EXPECT_EQ(copy->GetPropertyPath(), "game.crate");
    ASSERT_NE(PartNamed(*copy, "Part"), nullptr);
    EXPECT_EQ(PartNamed(*copy, "Part")->Value, 9);
    EXPECT_EQ(copy->GetNumComponents(), 1u);
    CProperty* readLabel =
        copy->GetProperties().GetProperty(CIndexedString(CString("label"), CIndexedString::NoNumber));
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->GetType(), PropertyType_String);
}

TEST_F(WorldObjectXmlTest, ReadsTheTemplateFirstAndChangesTheComponentItMade)
{
    CTempWorkingFolder folder;
    auto* prototype = new CWorldObject(CIndexedString(CString("LampPrototype"), CIndexedString::NoNumber));
    prototype->SetPosition(C3DVector(1, 1, 1));
    auto* lamp = new CTestXmlPart(CIndexedString(CString("Lamp"), CIndexedString::NoNumber));
    // Differs from both the default 0 and the 7 in the element below, so each result shows where
    // it came from.
    lamp->Value = 1;
    prototype->AddObjectComponent(*lamp, true);
    CSmartPointer<CResourceObject_ObjectTemplate> objectTemplate(new CResourceObject_ObjectTemplate(
        "objects/lamp.obx", *prototype, prototype->CreateObjectXMLElement("object", true)));
    // Must come before the read, which finds the template by the path in its attribute; that path
    // has a "resources/" prefix which the name given here lacks.
    CResourceObject::ResourceManager.RegisterResource(*objectTemplate);
    // Drops whatever the setup logged, leaving the reads caused by ReadFromXML below.
    Reads.clear();

    std::unique_ptr<CXmlElement> element = Parse(
        "<object class='CWorldObject' template='resources/objects/lamp.obx' lifetime='3'>"
        "<object class='CTestXmlPart' name='Lamp' value='7'/>"
        "<object class='CTestXmlPart' name='Extra'/>"
        "</object>");
    ASSERT_TRUE(element);
    CSmartPointer<CWorldObject> object = NewObject();
    object->ReadFromXML(*element);

    // The template makes Lamp and reads it before attaching it. The object's own Lamp element then
    // finds that part by name and reads into it, taking Value from 1 to 7. Extra has no match, so
    // it is made, read and then attached. The result is two components, not three.
    EXPECT_EQ(Reads, (std::vector<std::string>{"Lamp loose", "Lamp attached", "Extra loose"}));
    EXPECT_EQ(object->GetNumComponents(), 2u);
    EXPECT_EQ(PartNamed(*object, "Lamp")->Value, 7);
    EXPECT_EQ(object->GetPosition().X, 1.0f); // from the template
    EXPECT_EQ(object->GetLifetime(), 3.0f);
    EXPECT_EQ(object->GetTemplate(), objectTemplate.Get());
    // The point box at the position read.
    EXPECT_TRUE(object->GetBounds().Valid);
    EXPECT_EQ(object->GetBounds().Min.X, 1.0f);

    // Made from the template: a copy of the prototype that keeps only its differences when written.
    CSmartPointer<CWorldObjectBase> made(CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate.Get()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetTemplate(), objectTemplate.Get());
    EXPECT_EQ(made->GetWorld(), nullptr);
    ASSERT_NE(PartNamed(*made, "Lamp"), nullptr);
    // Still 1: the 7 read above changed that object's own part and not the template.
    EXPECT_EQ(PartNamed(*made, "Lamp")->Value, 1);
    // A different address from the prototype's part, so the two can change independently.
    EXPECT_NE(PartNamed(*made, "Lamp"), lamp);
    EXPECT_EQ(CWorldObjectBase::CreateWorldObjectFromTemplate(nullptr), nullptr);
    auto* stranger = new CTestXmlStranger(CIndexedString(CString("Stranger"), CIndexedString::NoNumber));
    // The prototype here is no world object, so creation must give null just as it does for a null
    // template.
    CSmartPointer<CResourceObject_ObjectTemplate> notAWorldObject(
        new CResourceObject_ObjectTemplate("objects/stranger.obx", *stranger, nullptr));
    EXPECT_EQ(CWorldObjectBase::CreateWorldObjectFromTemplate(notAWorldObject.Get()), nullptr);
}

TEST_F(WorldObjectXmlTest, ComponentElementsThatAreNoComponentsAreSkipped)
{
    // The unusable elements come first, so the part and the position after them show that reading
    // carries on past both.
    std::unique_ptr<CXmlElement> element = Parse(
        "<object class='CWorldObject'>"
        "<object class='CNoSuchComponentClass' name='Ghost'/>"
        "<object class='CTestXmlStranger' name='Stranger'/>"
        "<object class='CTestEarlyXmlPart' name='Early'/>"
        "<Position x='4'/>"
        "</object>");
    ASSERT_TRUE(element);
    CSmartPointer<CWorldObject> object = NewObject();
    // The messages go to standard output, so the read runs inside the capture to let the test
    // search them.
    const std::string log = CaptureStdoutOf([&] { object->ReadFromXML(*element); });
    EXPECT_NE(log.find("CNoSuchComponentClass"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: 'CTestXmlStranger' in object '"), std::string::npos) << log;
    // A part that is new to the object, yet already has its owner when read, unlike "Extra loose"
    // in the template test.
    EXPECT_EQ(Reads, (std::vector<std::string>{"Early attached"}));
    EXPECT_EQ(object->GetNumComponents(), 1u);
    EXPECT_EQ(object->GetPosition().X, 4.0f);
}

TEST_F(WorldObjectXmlTest, MissingItemsKeepTheCurrentValues)
{
    CSmartPointer<CWorldObject> object = NewObject();
    object->SetPosition(C3DVector(1, 2, 3));
    object->SetLifetime(6.0f);
    object->SetPropertyPath("kept");
    // Only the yaw is given, in degrees; position, lifetime and property path are absent and must
    // stay as set above.
    std::unique_ptr<CXmlElement> element = Parse("<object class='CWorldObject'><Rotation yaw='90'/></object>");
    ASSERT_TRUE(element);
    object->ReadFromXML(*element);
    EXPECT_EQ(object->GetPosition().Y, 2.0f);
    EXPECT_EQ(object->GetLifetime(), 6.0f);
    EXPECT_EQ(object->GetPropertyPath(), "kept");
    // The 90 in the element has become radians, about 1.5708, in memory.
    EXPECT_NEAR(object->GetRotation().ToEuler().Yaw, RAD(90), 1e-4f);
}
