/*
 * Checks how CXmlUtil turns vectors, colours, rotations, properties and object references into XML
 * attributes and back. Writers take a flag and a name that decide whether the attributes go on the
 * given element or on a new child of that name. Readers fill in defaults for missing attributes
 * instead of keeping the old values, so many targets start with odd contents that must disappear.
 * The property and reference tests also depend on shared state: the current game, its current
 * world, the resource manager and the list of references awaiting a fix-up. They set up what they
 * need and clear or unregister it again, because later tests see the same statics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/File.h"
#include "support/TempWorkingFolder.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <memory>

namespace
{
// Returns "<missing>" for an absent attribute, so a test can tell it from an empty value.
std::string Attr(CXmlElement const& e, char const* name)
{
    CString const& v = e.getStringAttribute(name, CString("<missing>"));
    return std::string(v.c_str(), v.length());
}

// An element with the attributes given as name, value pairs.
CXmlElement Element(std::initializer_list<std::pair<char const*, char const*>> attributes)
{
    CXmlElement e(CString("e"));
    for (auto const& a : attributes)
        e.setAttribute(CString(a.first), CString(a.second));
    return e;
}

float const Pi = 3.14159265f;
} // namespace

TEST(XmlUtil, RoundsToFourDecimalsBeforeWriting)
{
    // 0.123456 is 1234.56 ten-thousandths, which rounds to 1235 and so to 0.1235.
    EXPECT_FLOAT_EQ(CXmlUtil::RoundFloatForXML(0.123456f), 0.1235f);
    // -0.4 ten-thousandths rounds to zero, while the -0.6 on the next line rounds away from it to
    // -0.0001.
    EXPECT_EQ(CXmlUtil::RoundFloatForXML(-0.00004f), 0.0f);
    EXPECT_FLOAT_EQ(CXmlUtil::RoundFloatForXML(-0.00006f), -0.0001f);

    CXmlElement e(CString("object"));
    // With the flag set, the attributes go on a new child "position" and the element itself stays
    // without any.
    CXmlUtil::WriteXML3DVector(e, C3DVector(1.23456f, 0.0f, -2.0f), true, CString("position"));
    CXmlElement const* position = e.getChildByName(CString("position"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(e.getNumAttributes(), 0);
    // Rounding and printing are separate steps: 1.23456 becomes 1.2346 and is then printed with
    // six decimals.
    EXPECT_EQ(Attr(*position, "x"), "1.234600");
    EXPECT_EQ(Attr(*position, "y"), "0.000000");
    EXPECT_EQ(Attr(*position, "z"), "-2.000000");
    // The order of the attributes is part of the expected output, not just their values.
    EXPECT_EQ(position->getAttributeName(0), CString("x"));
    EXPECT_EQ(position->getAttributeName(2), CString("z"));
}

TEST(XmlUtil, VectorsAndColoursRoundTripAndDefaultMissingAttributes)
{
    CXmlElement e(CString("e"));
    CXmlUtil::WriteXML4DVector(e, C4DVector(1, 2, 3, 4), false, CString());
    // This overwrites x and y of the 4D vector written just before and leaves z and w, so reading
    // four components gives 0.5, 0.3333, 3, 4.
    CXmlUtil::WriteXML2DVector(e, C2DVector(0.5f, 1.0f / 3.0f), false, CString());
    EXPECT_EQ(Attr(e, "y"), "0.333300");
    C4DVector v4;
    CXmlUtil::ReadXML4DVector(v4, e);
    EXPECT_EQ(v4, C4DVector(0.5f, 0.3333f, 3, 4));

    C3DVector v3(9, 9, 9);
    // "X" is found as x, so names match in either case. The missing y and z become 0 and do not
    // keep the 9 already there.
    CXmlUtil::ReadXML3DVector(v3, Element({{"X", "5"}}));
    EXPECT_EQ(v3, C3DVector(5, 0, 0));

    CColor c(0.2f, 0.2f, 0.2f, 0.2f);
    // Missing colour channels default to 0 but missing alpha to 1, which makes the default opaque
    // black.
    CXmlUtil::ReadXMLColor(c, Element({}));
    EXPECT_EQ(c, CColor(0, 0, 0, 1));
    CXmlElement written(CString("e"));
    CXmlUtil::WriteXMLColor(written, CColor(0.25f, 0.5f, 0.75f, 1.0f), false, CString());
    EXPECT_EQ(Attr(written, "r"), "0.250000");
    // Quarters are exact as floats and unchanged by four-decimal rounding, so exact comparison
    // works here.
    CXmlUtil::ReadXMLColor(c, written);
    EXPECT_EQ(c, CColor(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST(XmlUtil, ByteColoursAreClampedToTheByteRange)
{
    CByteColor c;
    // 0.5 times 255 is 127.5 and is cut to 127, not rounded up. The absent blue becomes 0 and the
    // absent alpha 255.
    CXmlUtil::ReadXMLColor(c, Element({{"r", "1"}, {"g", "0.5"}}));
    EXPECT_EQ(c, CByteColor(255, 127, 0, 255));
    // Unclamped, 1.5 would wrap to 126 and -0.5 or NaN would be undefined conversions.
    CXmlUtil::ReadXMLColor(c, Element({{"r", "1.5"}, {"g", "-0.5"}, {"b", "nan"}, {"a", "1e30"}}));
    // 1.5 and 1e30 end at 255, -0.5 at 0. NaN must become 0 as well; comparisons with NaN are
    // false, so rewriting the clamp can easily change this case.
    EXPECT_EQ(c, CByteColor(255, 0, 0, 255));
}

// Angles are radians in memory and degrees in the XML, so Pi / 2 is written as 90 and must be
// converted back on reading.
TEST(XmlUtil, RotationsWriteInDegrees)
{
    CXmlElement e(CString("e"));
    CEulerRotation yaw;
    yaw.Yaw = Pi / 2;
    CXmlUtil::WriteXMLRotation(e, yaw, false, CString());
    EXPECT_EQ(Attr(e, "yaw"), "90.000000");
    EXPECT_EQ(Attr(e, "pitch"), "0.000000");
    EXPECT_EQ(Attr(e, "roll"), "0.000000");
    CEulerRotation back;
    CXmlUtil::ReadXMLRotation(back, e);
    EXPECT_NEAR(back.Yaw, Pi / 2, 1e-6);

    CXmlElement axis(CString("e"));
    // The axis and angle form puts "angle" first and converts just that value; the axis components
    // are written as they are.
    CXmlUtil::WriteXMLRotation(axis, C3DVector(0, 0, 1), Pi, true, CString("rotation"));
    CXmlElement const* child = axis.getChildByName(CString("rotation"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Attr(*child, "angle"), "180.000000");
    EXPECT_EQ(child->getAttributeName(0), CString("angle"));
    EXPECT_EQ(Attr(*child, "z"), "1.000000");

    CXmlElement q(CString("e"));
    // Quaternion components are plain numbers with no conversion to degrees, but they are rounded
    // to four decimals like the vectors. The order is x, y, z, w.
    CXmlUtil::WriteXMLRotation(q, CQuaternion(0, 0, 0.7071068f, 0.7071068f), false, CString());
    EXPECT_EQ(Attr(q, "z"), "0.707100");
    EXPECT_EQ(q.getAttributeName(3), CString("w"));
}

TEST(XmlUtil, RotationReadersPickTheFormByTheAttributesPresent)
{
    // A quarter turn about Z is the quaternion (0, 0, sin 45, cos 45), and sin 45 equals cos 45,
    // so one constant serves for both Z and W.
    float const s45 = std::sin(Pi / 4);
    CXmlElement axisAngle = Element({{"angle", "90"}, {"x", "0"}, {"y", "0"}, {"z", "1"}});
    CQuaternion q;
    CXmlUtil::ReadXMLRotation(q, axisAngle);
    EXPECT_NEAR(q.X, 0, 1e-6);
    EXPECT_NEAR(q.Z, s45, 1e-6);
    EXPECT_NEAR(q.W, s45, 1e-6);
    CEulerRotation e;
    // The Euler reader takes the same axis and angle element and converts it: 90 degrees about Z
    // is a yaw of Pi / 2 with no pitch or roll.
    CXmlUtil::ReadXMLRotation(e, axisAngle);
    EXPECT_NEAR(e.Yaw, Pi / 2, 1e-5);
    EXPECT_NEAR(e.Pitch, 0, 1e-5);
    EXPECT_NEAR(e.Roll, 0, 1e-5);

    // "angle" wins over "yaw".
    CXmlUtil::ReadXMLRotation(q, Element({{"angle", "90"}, {"z", "1"}, {"yaw", "30"}}));
    // If yaw had been used, Z would be sin 15, about 0.259, instead of 0.707. The missing x and y
    // count as 0, which leaves the Z axis.
    EXPECT_NEAR(q.Z, s45, 1e-6);

    // Euler angles are kept as given; the quaternion of 270 is that of -90.
    CXmlElement yaw270 = Element({{"yaw", "270"}});
    CXmlUtil::ReadXMLRotation(e, yaw270);
    EXPECT_NEAR(e.Yaw, 3 * Pi / 2, 1e-5);
    CXmlUtil::ReadXMLRotation(q, yaw270);
    CQuaternion minus90(C3DVector(0, 0, 1), -Pi / 2);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared. The half angles 135 and -45 give (0.707, -0.707) and (-0.707, 0.707) for Z and W.
    EXPECT_NEAR(std::fabs(q | minus90), 1.0f, 1e-5);

    C3DVector axis;
    float angle = -1;
    // An identity quaternion has no axis of its own; the reader must supply (1, 0, 0) with angle 0
    // rather than divide by a zero length.
    CXmlUtil::ReadXMLRotation(axis, angle, Element({{"x", "0"}, {"y", "0"}, {"z", "0"}, {"w", "1"}}));
    EXPECT_EQ(axis, C3DVector(1, 0, 0));
    EXPECT_NEAR(angle, 0, 1e-6);
    CXmlUtil::ReadXMLRotation(axis, angle, axisAngle);
    EXPECT_EQ(axis, C3DVector(0, 0, 1));
    EXPECT_NEAR(angle, Pi / 2, 1e-6);
    CXmlUtil::ReadXMLRotation(axis, angle, yaw270);
    // 270 degrees about +Z is also 90 about -Z, so the sign of the axis is left open.
    EXPECT_NEAR(std::fabs(axis.Z), 1.0f, 1e-5);
}

TEST(XmlUtil, RotationElementWithoutAnyRotationAttributeIsTheIdentity)
{
    // Four zeros would not be a rotation; an element with some attributes keeps the zero defaults for the others.
    CQuaternion q(1, 2, 3, 4);
    // An unrelated attribute such as "name" does not count as a rotation attribute.
    CXmlUtil::ReadXMLRotation(q, Element({{"name", "r"}}));
    EXPECT_EQ(q, CQuaternion(0, 0, 0, 1));
    CXmlUtil::ReadXMLRotation(q, Element({{"x", "1"}}));
    // With x present, w falls back to 0 and not to 1, which here happens to be a half turn about
    // X.
    EXPECT_EQ(q, CQuaternion(1, 0, 0, 0));

    C3DVector axis(5, 5, 5);
    float angle = 5;
    CXmlUtil::ReadXMLRotation(axis, angle, Element({}));
    EXPECT_EQ(axis, C3DVector(1, 0, 0));
    EXPECT_EQ(angle, 0.0f);
    CEulerRotation e;
    // A non-zero yaw beforehand shows that the reader resets the target.
    e.Yaw = 1;
    CXmlUtil::ReadXMLRotation(e, Element({}));
    EXPECT_NEAR(e.Yaw, 0, 1e-6);
    EXPECT_NEAR(e.Pitch, 0, 1e-6);
    EXPECT_NEAR(e.Roll, 0, 1e-6);
}

TEST(XmlUtilProperty, CreatingReaderMakesTheKindTheTypeNames)
{
    struct Case
    {
        CXmlElement Element;
        EPropertyType Type; // PropertyType_Null: no property
        char const* Text;
    };
    // The rows cover type names in mixed case, a missing value, and types that give no property:
    // "null", an absent type and an unknown one. The vector row shows that x, y and z are read and
    // "value" is ignored, so "1 2 3" has no effect and just y = 2 arrives.
    Case const cases[] = {
        {Element({{"type", "FLOAT"}, {"value", "2.5"}}), PropertyType_Float, "2.500"},
        {Element({{"type", "int"}, {"value", "-7"}}), PropertyType_Int, "-7"},
        {Element({{"type", "Bool"}, {"value", "TRUE"}}), PropertyType_Bool, "true"},
        {Element({{"type", "string"}}), PropertyType_String, ""},
        {Element({{"type", "vector"}, {"value", "1 2 3"}, {"y", "2"}}), PropertyType_Vector,
         "( 0.00000, 2.00000, 0.00000 )"},
        {Element({{"type", "null"}, {"value", "1"}}), PropertyType_Null, nullptr},
        {Element({{"value", "1"}}), PropertyType_Null, nullptr},
        {Element({{"type", "colour"}}), PropertyType_Null, nullptr},
    };
    for (Case const& c : cases)
    {
        // The reader creates the property and the caller has to delete it.
        std::unique_ptr<CProperty> p(CXmlUtil::ReadXMLProperty(c.Element, false));
        if (c.Type == PropertyType_Null)
        {
            EXPECT_EQ(p, nullptr) << Attr(c.Element, "type");
            // These rows have no property to inspect and a null Text, which must not reach the
            // string comparison below.
            continue;
        }
        ASSERT_NE(p, nullptr) << Attr(c.Element, "type");
        EXPECT_EQ(p->GetType(), c.Type);
        EXPECT_EQ(std::string(p->ToString().c_str()), c.Text);
    }
}

TEST(XmlUtilProperty, CreatingReaderExpandsMacrosOnlyWhenAsked)
{
    CTempWorkingFolder folder;
    NewTestFramework();
    // The macro @(player.cash) is looked up by name in the properties of the current game.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("player.cash"), CProperty_Int(1500));
    CXmlElement e = Element({{"type", "string"}, {"value", "Cash: @(player.cash)"}});
    std::unique_ptr<CProperty> expanded(CXmlUtil::ReadXMLProperty(e, true));
    std::unique_ptr<CProperty> raw(CXmlUtil::ReadXMLProperty(e, false));
    // With the game gone before the checks, the 1500 must have been inserted while reading and not
    // later in ToString.
    CGameFramework::Game = nullptr;
    EXPECT_EQ(std::string(expanded->ToString().c_str()), "Cash: 1500");
    EXPECT_EQ(std::string(raw->ToString().c_str()), "Cash: @(player.cash)");
}

TEST(XmlUtilProperty, FillingReaderNeedsTheTypeOfTheProperty)
{
    CProperty_Int i(4);
    // The type in the element differs from that of the property, so the property keeps its 4. The
    // next call has a matching type but no value, and that sets 0.
    CXmlUtil::ReadXMLProperty(Element({{"type", "float"}, {"value", "2"}}), i);
    EXPECT_EQ(i.GetValue(), 4);
    CXmlUtil::ReadXMLProperty(Element({{"type", "INT"}}), i);
    EXPECT_EQ(i.GetValue(), 0);
    CProperty_Bool b(false);
    CXmlUtil::ReadXMLProperty(Element({{"type", "bool"}, {"value", "yes"}}), b);
    EXPECT_TRUE(b.GetValue());
    CProperty_Vector v(C3DVector(1, 1, 1));
    // Missing components become 0; the earlier ones are not kept.
    CXmlUtil::ReadXMLProperty(Element({{"type", "vector"}, {"z", "4"}}), v);
    EXPECT_EQ(v.GetValue(), C3DVector(0, 0, 4));

    CXmlElement written(CString("e"));
    CXmlUtil::WriteXMLProperty(written, CProperty_Float(1.0f / 3.0f), true, CString("Property"));
    CXmlElement const* child = written.getChildByName(CString("Property"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Attr(*child, "type"), "float");
    EXPECT_EQ(Attr(*child, "value"), "0.333333"); // not rounded to four decimals
}

TEST(XmlUtilProperty, PropertyMapMergesByName)
{
    CManagedPropertyMap<CIndexedString> map;
    CIndexedString speed(CString("speed"), CIndexedString::NoNumber);
    // The float property is a temporary that dies at the end of this statement, so the map has to
    // keep its own copy. The returned pointer refers to that copy.
    CProperty* held = map.SetProperty(speed, &static_cast<CProperty const&>(CProperty_Float(1.0f)));

    CXmlElement e(CString("Properties"));
    // Appends one property entry to e, in the form that ReadPropertyMap reads.
    auto add = [&](char const* name, char const* type, char const* value) {
        CXmlElement* p = new CXmlElement(CString("property"));
        p->setAttribute(CString("name"), CString(name));
        p->setAttribute(CString("type"), CString(type));
        p->setAttribute(CString("value"), CString(value));
        e.addChildElement(p);
    };
    add("speed", "float", "3");
    // An unusual name makes it likely that it is interned here for the first time, after "speed";
    // the output order checked below depends on that.
    add("zzz_first_interned_here", "string", "z");
    CXmlUtil::ReadPropertyMap(e, map);
    // With an unchanged type the value is assigned in place, so pointers to the property stay
    // good.
    EXPECT_EQ(map.GetProperty(speed), held);
    EXPECT_EQ(std::string(held->ToString().c_str()), "3.000");

    e.deleteAllChildElements();
    add("speed", "int", "3");
    // A new type needs a new property object, so the entry is replaced. The pointer held is not
    // used after this point and the property is looked up again.
    CXmlUtil::ReadPropertyMap(e, map);
    ASSERT_NE(map.GetProperty(speed), nullptr);
    EXPECT_EQ(map.GetProperty(speed)->GetType(), PropertyType_Int);

    CXmlElement out(CString("Properties"));
    CXmlUtil::WritePropertyMap(out, map);
    // The second input named just "speed", yet the string entry is still there: reading merges and
    // does not remove names that are absent.
    ASSERT_EQ(out.getNumChildElements(), 2);
    // Key order is the order in which the names were first interned.
    EXPECT_EQ(Attr(*out.getChildElement(0), "name"), "speed");
    EXPECT_EQ(Attr(*out.getChildElement(0), "type"), "int");
    EXPECT_EQ(Attr(*out.getChildElement(1), "value"), "z");

    e.deleteAllChildElements();
    add("speed", "null", "");
    CXmlUtil::ReadPropertyMap(e, map);
    // Type "null" keeps the name in the map with no property behind it, so HasProperty and
    // GetProperty must be told apart.
    EXPECT_TRUE(map.HasProperty(speed));
    EXPECT_EQ(map.GetProperty(speed), nullptr);
    out.deleteAllChildElements();
    CXmlUtil::WritePropertyMap(out, map);
    // The entry without a property is skipped on writing, which leaves the string.
    EXPECT_EQ(out.getNumChildElements(), 1);
}

TEST(XmlUtilReference, WrittenByLevelIdWhileItIsSetElseByName)
{
    CWorldObjectBase door(CIndexedString(CString("door"), 3));
    CXmlElement byName(CString("e"));
    // The object has no level id yet, so the name with its number, door_3, is written. The count
    // of 1 shows that the two forms are not mixed.
    CXmlUtil::WriteObjectReference(byName, &door, false, CString());
    EXPECT_EQ(Attr(byName, "reference_name"), "door_3");
    EXPECT_EQ(byName.getNumAttributes(), 1);

    // Setting the id switches the writer to reference_id, and the name is then left out.
    door.Id = 7;
    CXmlElement byId(CString("e"));
    CXmlUtil::WriteObjectReference(byId, &door, true, CString("Target"));
    ASSERT_NE(byId.getChildByName(CString("Target")), nullptr);
    EXPECT_EQ(Attr(*byId.getChildByName(CString("Target")), "reference_id"), "7");
    EXPECT_EQ(byId.getChildByName(CString("Target"))->getNumAttributes(), 1);

    CXmlElement none(CString("e"));
    // A property without an object is still written, in the name form and with its type.
    CXmlUtil::WriteXMLProperty(none, CProperty_ObjectReference(), false, CString());
    EXPECT_EQ(Attr(none, "type"), "object");
    EXPECT_EQ(Attr(none, "reference_name"), "");
}

TEST(XmlUtilReference, ReadingAnIdWaitsForTheFixUpAndPropertiesStayEmpty)
{
    // This list is shared by the references to this object type, so entries left behind would show
    // up in other tests.
    auto& pending = CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList();
    {
        CSerializableSmartPointer<CWorldObjectBase> reference =
            CXmlUtil::ReadObjectReference<CWorldObjectBase>(Element({{"reference_id", "4"}}));
        EXPECT_EQ(reference.Get(), nullptr);
        EXPECT_EQ(reference.GetObjectId(), 4);
        // The list is keyed by address, so it must hold this local variable and not a temporary
        // used inside the reader.
        EXPECT_EQ(pending.count(&reference), 1u);
    }
    // Leaving the scope destroyed the reference, which has to take itself off the list; otherwise
    // a later fix-up would write through a dead pointer.
    EXPECT_TRUE(pending.empty());

    // Without a current world a name refers to nothing.
    CSerializableSmartPointer<CWorldObjectBase> named =
        CXmlUtil::ReadObjectReference<CWorldObjectBase>(Element({{"reference_name", "door_3"}}));
    EXPECT_EQ(named.Get(), nullptr);
    // A reference read by name carries no level id, and -1 stands for that.
    EXPECT_EQ(named.GetObjectId(), -1);

    std::unique_ptr<CProperty> p(CXmlUtil::ReadXMLProperty(Element({{"type", "object"}, {"reference_id", "2"}}), false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), PropertyType_Object);
    EXPECT_EQ(static_cast<CProperty_ObjectReference&>(*p).GetObject(), nullptr);
    // The property reader does not queue its reference_id for the fix-up, so the object stays
    // null.
    EXPECT_TRUE(pending.empty());
}

TEST(XmlUtilProperty, ResourcePropertyTravelsAsItsFilePath)
{
    CTempWorkingFolder folder;
    CFile file(CString("resources/materials/red.mat"));
    CSmartPointer<CResourceObject> red = new CResourceObject(CResourceObject::GetResourceNameForFile(file));
    red->SetFileSource(file);
    // SetValue and the readers below find the resource through this manager by its path, so it has
    // to be registered first.
    CResourceObject::ResourceManager.RegisterResource(*red);

    CProperty_Resource p;
    p.SetValue(CString("resources/materials/red.mat"));
    EXPECT_EQ(p.GetResource(), red.Get());
    EXPECT_EQ(std::string(p.ToString().c_str()), "resources/materials/red.mat");
    std::unique_ptr<CProperty> copy(CProperty::Clone(p));
    // Clone gives a separate property, and equality compares the contents.
    EXPECT_TRUE(*copy == p);

    CXmlElement written(CString("e"));
    CXmlUtil::WriteXMLProperty(written, p, false, CString());
    EXPECT_EQ(Attr(written, "type"), "resource");
    EXPECT_EQ(Attr(written, "value"), "resources/materials/red.mat");
    std::unique_ptr<CProperty> created(CXmlUtil::ReadXMLProperty(written, true));
    ASSERT_NE(created, nullptr);
    // Reading gives back the very same registered object, not a second one loaded from the path.
    EXPECT_EQ(static_cast<CProperty_Resource&>(*created).GetResource(), red.Get());
    CProperty_Resource filled;
    CXmlUtil::ReadXMLProperty(written, filled);
    EXPECT_EQ(filled.GetResource(), red.Get());

    CXmlElement none(CString("e"));
    CXmlUtil::WriteXMLProperty(none, CProperty_Resource(), false, CString());
    CXmlElement expected(CString("e"));
    // The expected text is produced by writing the constant itself, so the test does not depend on
    // its spelling.
    expected.setAttribute(CString("value"), CFile::NonExistant);
    EXPECT_EQ(Attr(none, "value"), Attr(expected, "value"));

    std::unique_ptr<CProperty> empty(CXmlUtil::ReadXMLProperty(Element({{"type", "resource"}, {"value", ""}}), false));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(static_cast<CProperty_Resource&>(*empty).GetResource(), nullptr);
    EXPECT_EQ(std::string(empty->ToString().c_str()), "");

    // The manager is static and outlives this test, so the resource is taken out before the local
    // pointer goes.
    CResourceObject::ResourceManager.UnregisterResource(*red);
}

TEST(XmlUtilReference, NamesResolveInTheCurrentWorld)
{
    CXmlElement door3 = Element({{"type", "object"}, {"reference_name", "door_3"}});
    CTempWorkingFolder folder;
    NewTestFramework();
    CSmartPointer<CWorld> world = new CWorld;
    CWorldObjectBase* door = new CWorldObjectBase(CIndexedString(CString("door"), 3));
    world->AddObject(*door);
    // A second door with another number makes sure that the number is part of the match, not just
    // the word "door".
    world->AddObject(*new CWorldObjectBase(CIndexedString(CString("door"), 4)));

    // No current world yet: nothing.
    EXPECT_EQ(CXmlUtil::ReadObjectReference<CWorldObjectBase>(door3).Get(), nullptr);
    // Names are looked up in the game's current world; having created the world is not enough.
    CGameFramework::Game->SetCurrentWorld(world);
    CSerializableSmartPointer<CWorldObjectBase> found = CXmlUtil::ReadObjectReference<CWorldObjectBase>(door3);
    EXPECT_EQ(found.Get(), door);
    // Resolving by name does not fill in a level id.
    EXPECT_EQ(found.GetObjectId(), -1);
    EXPECT_EQ(CXmlUtil::ReadObjectReference<CWorldObjectBase>(Element({{"reference_name", "door_9"}})).Get(),
              nullptr);

    std::unique_ptr<CProperty> p(CXmlUtil::ReadXMLProperty(door3, false));
    ASSERT_NE(p, nullptr);
    // In contrast to an id, a name is resolved for properties too, right at reading.
    EXPECT_EQ(static_cast<CProperty_ObjectReference&>(*p).GetObject(), door);
    EXPECT_EQ(std::string(p->ToString().c_str()), "door_3");

    CGameFramework::Game = nullptr;
    // Game and this pointer are both dropped so that the world and its doors can go. The property
    // does not keep the door alive and must then give null; the raw door pointer may not be used
    // after this.
    world = nullptr;
    EXPECT_EQ(static_cast<CProperty_ObjectReference&>(*p).GetObject(), nullptr);
}
