/*
 * Checks the typed property values: how they are created, read from text, copied, compared, and
 * held by an array or map that owns them. Create makes a property of a given kind, SetValue fills
 * it from text or from another property, and ToString shows what it holds. Values pass only
 * between properties of the same kind, and a mismatch leaves the target as it was. Object
 * references do not keep their object alive and read as empty once it is deleted.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "support/CStringText.h"

namespace
{
// Create hands over a raw pointer that the caller owns; the wrapper frees it at the end of the
// test's scope.
std::unique_ptr<CProperty> Make(EPropertyType type) { return std::unique_ptr<CProperty>(CProperty::Create(type)); }
} // namespace

TEST(Property, CreateGivesEachKindWithItsInitialValueAndNullOtherwise)
{
    struct Case
    {
        EPropertyType Type;
        char const* Name;
        char const* Text;
    };
    Case const cases[] = {
        {PropertyType_String, "string", ""},
        {PropertyType_Bool, "bool", "false"},
        {PropertyType_Int, "int", "0"},
        {PropertyType_Float, "float", "0.000"},
        {PropertyType_Vector, "vector", "( 0.00000, 0.00000, 0.00000 )"},
        {PropertyType_Object, "object", ""},
    };
    for (Case const& c : cases)
    {
        auto p = Make(c.Type);
        ASSERT_TRUE(p) << c.Name;
        EXPECT_EQ(p->GetType(), c.Type);
        EXPECT_EQ(Str(p->GetTypeName()), c.Name);
        EXPECT_EQ(Str(p->ToString()), c.Text);
    }
    // The null kind and the values 8 and -1 give a null pointer rather than an empty property, so
    // a result of Create has to be checked before use.
    EXPECT_EQ(CProperty::Create(PropertyType_Null), nullptr);
    EXPECT_EQ(CProperty::Create(static_cast<EPropertyType>(8)), nullptr);
    EXPECT_EQ(CProperty::Create(static_cast<EPropertyType>(-1)), nullptr);
}

TEST(Property, SetFromTextFollowsEachKindsScan)
{
    struct Case
    {
        EPropertyType Type;
        char const* Before; // set first
        char const* Text;
        char const* After;
    };
    // Numbers skip leading blanks and read as far as they can: "7x" gives 7, while "abc" holds no
    // number and keeps the old 2.5. An int too large or too small stops at its limit. A bool is
    // overwritten in each row: "1" and "true" in any case give true, and the other texts, even "
    // true" with its blank, give false. The vector does not take "1 2 3" and stays at zero.
    Case const cases[] = {
        {PropertyType_Float, "2.5", "abc", "2.500"},
        {PropertyType_Float, "2.5", "7x", "7.000"},
        {PropertyType_Float, "2.5", "  -1e1", "-10.000"},
        {PropertyType_Int, "4", "", "4"},
        {PropertyType_Int, "4", " -12abc", "-12"},
        {PropertyType_Int, "4", "x12", "4"},
        {PropertyType_Int, "4", "99999999999999999999", "2147483647"},
        {PropertyType_Int, "4", "-99999999999", "-2147483648"},
        {PropertyType_Bool, "1", "TRUE", "true"},
        {PropertyType_Bool, "0", "True", "true"},
        {PropertyType_Bool, "0", "1", "true"},
        {PropertyType_Bool, "1", "yes", "false"},
        {PropertyType_Bool, "1", "0", "false"},
        {PropertyType_Bool, "1", "", "false"},
        {PropertyType_Bool, "1", " true", "false"},
        {PropertyType_String, "old", "New Text", "New Text"},
        {PropertyType_Vector, "", "1 2 3", "( 0.00000, 0.00000, 0.00000 )"},
    };
    for (Case const& c : cases)
    {
        auto p = Make(c.Type);
        // The starting value goes through the same scan, so it has to be text that the kind
        // accepts, or empty to keep the initial value.
        p->SetValue(CString(c.Before));
        p->SetValue(CString(c.Text));
        EXPECT_EQ(Str(p->ToString()), c.After) << Str(p->GetTypeName()) << " from '" << c.Text << "'";
    }
}

TEST(Property, ValuesMoveOnlyBetweenPropertiesOfTheSameKind)
{
    CProperty_Int i(5);
    CProperty_String s(CString("7"));
    CProperty_Float f(7.0f);
    // The string holds a readable number, yet a property of another kind is not scanned as text.
    i.SetValue(s);
    EXPECT_EQ(i.GetValue(), 5);
    // Through the base reference the kinds are only known at run time, so the assignment itself
    // has to compare them.
    CProperty& base = i;
    base = f;
    EXPECT_EQ(i.GetValue(), 5);
    base = CProperty_Int(9);
    EXPECT_EQ(i.GetValue(), 9);
    // Self-assignment has to leave the value intact.
    base = base;
    EXPECT_EQ(i.GetValue(), 9);

    CProperty_Vector v(C3DVector(1, 2, 3));
    std::unique_ptr<CProperty> copy(CProperty::Clone(v));
    EXPECT_EQ(Str(copy->ToString()), "( 1.00000, 2.00000, 3.00000 )");
}

TEST(Property, ComparisonsNeedTheSameKindAndFollowEachKindsOrder)
{
    CProperty_Int i3(3);
    CProperty_Float f3(3.0f);
    // Across kinds each comparison is false, so a false "less" does not mean "greater or equal".
    // Sorting a mix of kinds cannot rely on these operators.
    EXPECT_FALSE(i3 == f3);
    EXPECT_FALSE(i3 < f3);
    EXPECT_FALSE(i3 <= f3);
    EXPECT_FALSE(f3 == i3);

    CProperty_Int i4(4), in(-4);
    EXPECT_TRUE(in < i4);
    EXPECT_TRUE(i3 <= CProperty_Int(3));
    EXPECT_FALSE(i4 < i3);

    // As with plain floats, even nan <= nan is false, so <= cannot be written as the negation of a
    // reversed <.
    CProperty_Float nan(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan < f3);
    EXPECT_FALSE(nan <= nan);
    EXPECT_FALSE(nan == nan);

    CProperty_Bool t(true), t2(true);
    EXPECT_TRUE(t == t2);
    EXPECT_FALSE(t < CProperty_Bool(false));
    EXPECT_FALSE(CProperty_Bool(false) < t); // no order for truth values

    CProperty_Vector a(C3DVector(1, 2, 3));
    // Vector equality has a tolerance: a difference of 0.00005 is still equal, one of about 0.0001
    // is not. Two vectors that both equal a third may therefore differ from each other.
    EXPECT_TRUE(a == CProperty_Vector(C3DVector(1.00005f, 2, 3)));
    EXPECT_FALSE(a == CProperty_Vector(C3DVector(1.0001f, 2, 3)));
    // Vectors have no order, so this is false although each component is smaller.
    EXPECT_FALSE(a < CProperty_Vector(C3DVector(2, 3, 4)));
}

TEST(Property, StringsOrderBySignedBytesThenLength)
{
    auto less = [](char const* a, char const* b) { return CProperty_String(CString(a)) < CProperty_String(CString(b)); };
    auto lessEq = [](char const* a, char const* b) {
        return CProperty_String(CString(a)) <= CProperty_String(CString(b));
    };
    EXPECT_TRUE(less("abc", "abd"));
    EXPECT_TRUE(less("ab", "abc"));
    EXPECT_TRUE(less("B", "a"));
    // The byte 0xC3 is 195 unsigned but -61 signed, which puts it before "A" at 65. Comparing
    // unsigned bytes would reverse the result.
    EXPECT_TRUE(less("\xC3xyz", "A"));
    EXPECT_FALSE(less("abc", "abc"));
    EXPECT_TRUE(lessEq("abc", "abc"));
    EXPECT_FALSE(lessEq("abd", "abc"));
    EXPECT_TRUE(CProperty_String(CString("Ab")) == CProperty_String(CString("Ab")));
    EXPECT_FALSE(CProperty_String(CString("Ab")) == CProperty_String(CString("ab")));
}

TEST(Property, TypeNamesReadIgnoringCaseWithResourceAsTheCatchAll)
{
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CString("FLOAT")), PropertyType_Float);
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CString("null")), PropertyType_Null);
    // A misspelt name gives the same answer as "resource", so the result alone cannot reveal an
    // unknown type. "floats" shows that the whole word has to match.
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CString("resource")), PropertyType_Resource);
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CString("colour")), PropertyType_Resource);
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CString("floats")), PropertyType_Resource);
    // A wide character counts by its low byte: 0x174 is 't'.
    wchar_t const wide[] = {L'i', L'n', wchar_t(0x174), 0};
    EXPECT_EQ(CEnumClass_EPropertyType::GetEnumFromString(CWString(wide)), PropertyType_Int);
    EXPECT_EQ(Str(CEnumClass_EPropertyType::GetString(PropertyType_Vector)), "vector");
    EXPECT_EQ(Str(CEnumClass_EPropertyType::GetString(static_cast<EPropertyType>(9))), "");
}

TEST(ManagedProperty, ArrayOwnsWhatItHolds)
{
    // The sanitizer's leak check is the assertion that every entry is freed.
    CManagedPropertyArray args;
    args.AddString(CString("a"));
    args.AddInt(3);
    // A null entry is allowed and counts towards the size, so code that walks the array has to
    // test each pointer.
    args.push_back(nullptr);
    args.push_back(CProperty::Create(PropertyType_Vector));
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(Str(args[0]->ToString()), "a");
    EXPECT_EQ(Str(args[1]->ToString()), "3");
}

TEST(ManagedProperty, MapKeepsTheObjectForTheSameKindAndReplacesItOtherwise)
{
    CManagedPropertyMap<CIndexedString> map;
    CIndexedString speed(CString("speed"), CIndexedString::NoNumber);
    // Setting null still creates the key: HasProperty is true while the value is null.
    CProperty* held = map.SetProperty(speed, nullptr);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(map.HasProperty(speed));

    CProperty_Float one(1.0f);
    held = map.SetProperty(speed, &one);
    ASSERT_NE(held, nullptr);
    // The map stores a copy of its own, so the caller's property may live on the stack.
    EXPECT_NE(held, &one);
    CProperty_Float three(3.0f);
    // For the same kind the value is written into the object already held, so a pointer kept by a
    // caller stays valid and sees the new value.
    EXPECT_EQ(map.SetProperty(speed, &three), held);
    EXPECT_EQ(Str(held->ToString()), "3.000");

    CProperty_Int five(5);
    // Another kind needs another object, so held must not be used from here on.
    CProperty* replaced = map.SetProperty(speed, &five);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetType(), PropertyType_Int);
    EXPECT_EQ(map.SetProperty(speed, nullptr), nullptr);
    EXPECT_EQ(map.GetProperty(speed), nullptr);
    // Setting null dropped the value but left the key, so the entry still counts.
    EXPECT_EQ(map.size(), 1u);
}

TEST(Property, ObjectReferenceNamesItsObjectAndForgetsItWhenItDies)
{
    // Made with plain new because the test deletes it midway to see how the references react.
    CWorldObjectBase* door = new CWorldObjectBase(CIndexedString(CString("door"), 3));
    CProperty_ObjectReference a(door);
    std::unique_ptr<CProperty> b(CProperty::Clone(a));
    CProperty_ObjectReference empty;
    EXPECT_EQ(Str(a.ToString()), "door_3");
    EXPECT_TRUE(a == *b);
    EXPECT_FALSE(a == empty);
    // The references found their object directly, so none is left waiting to be resolved later.
    EXPECT_TRUE(CSerializableSmartPointer<CObjectBase>::GetPendingFixupList().empty());

    CManagedPropertyArray args;
    args.AddObject(door);
    args.AddObject(nullptr);
    EXPECT_EQ(Str(args[0]->ToString()), "door_3");

    delete door;
    // Deleting the object clears the references to it, including the one inside the array, and a
    // reference that lost its object equals one that was never set.
    EXPECT_EQ(a.GetObject(), nullptr);
    EXPECT_EQ(Str(a.ToString()), "");
    EXPECT_TRUE(a == empty);
    EXPECT_EQ(Str(args[0]->ToString()), "");
}
