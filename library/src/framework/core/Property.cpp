/*
 * Implements typed property values that can be created by type, copied, compared and turned to and
 * from text. Create maps a type to its class, and Clone builds on it by making an empty property
 * of the same type and then calling SetValue. The value kinds check the other property's type
 * before casting, so a mismatch compares as false and, in the object and resource copies, leaves
 * the old value. CManagedPropertyArray holds raw pointers and deletes them when it is destroyed.
 */
#include "framework/core/Property.h"

#include "framework/core/ObjectBase.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/File.h"

#include <climits>
#include <cmath>
#include <cstdlib>

// [SECTION] EPropertyType names
// [SECTION] CProperty
// [SECTION] Value kinds
// [SECTION] CManagedPropertyArray

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] EPropertyType names
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Built on first use (thread-safe), so properties made by other files' static initialisers can name their type.
CString const* PropertyTypeNames()
{
    // Indexed by the enum's value in both directions, so the order must follow EPropertyType and a
    // new type needs a name here as well as a case in Create.
    static CString const names[8] = {"null", "string", "bool", "int", "float", "vector", "object", "resource"};
    return names;
}

// 'a'-'z' as 'A'-'Z'; every other character as it is.
inline int UpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

template <typename Text>
EPropertyType EnumFromString(Text const& text)
{
    CString const* names = PropertyTypeNames();
    // The loop stops before the last value, which is also the fallback: "resource", an empty text
    // and an unknown word all give PropertyType_Resource. A caller can't tell a bad name from a
    // real one by the result.
    for (int value = PropertyType_Null; value < PropertyType_Resource; ++value)
    {
        CString const& name = names[value];
        // Equal lengths keep text[i] in range below. "BOOL" is skipped against "string", compared
        // with "null" and dropped at the first character, then matches "bool".
        if (name.length() != text.length())
            continue;
        unsigned int i = 0;
        // A wide character counts by its low 8 bits, as a narrow one would.
        while (i < name.length() && UpperAscii(static_cast<unsigned char>(name[i])) ==
                                        UpperAscii(static_cast<unsigned char>(static_cast<char>(text[i]))))
            ++i;
        if (i == name.length())
            return static_cast<EPropertyType>(value);
    }
    return PropertyType_Resource;
}
} // namespace

CString const& CEnumClass_EPropertyType::GetString(EPropertyType value)
{
    // The range check keeps a value cast from a bad number from reading outside the table.
    if (value < PropertyType_Null || value > PropertyType_Resource)
        return CString::EmptyString;
    return PropertyTypeNames()[value];
}

EPropertyType CEnumClass_EPropertyType::GetEnumFromString(CString const& text) { return EnumFromString(text); }

EPropertyType CEnumClass_EPropertyType::GetEnumFromString(CWString const& text) { return EnumFromString(text); }

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CProperty
// ---------------------------------------------------------------------------------------------------------------------

CProperty* CProperty::Create(EPropertyType type)
{
    // The caller owns the new property. PropertyType_Null has no class of its own, so it ends in
    // the default case and gives null, as does a value outside the enum.
    switch (type)
    {
    case PropertyType_String:
        return new CProperty_String();
    case PropertyType_Bool:
        return new CProperty_Bool();
    case PropertyType_Int:
        return new CProperty_Int();
    case PropertyType_Float:
        return new CProperty_Float();
    case PropertyType_Vector:
        return new CProperty_Vector();
    case PropertyType_Object:
        return new CProperty_ObjectReference();
    case PropertyType_Resource:
        return new CProperty_Resource();
    default:
        return nullptr;
    }
}

CProperty* CProperty::Clone(CProperty const& other)
{
    CProperty* copy = Create(other.GetType());
    // Null when the source's type has no class in Create. For an object or resource the copy
    // refers to the same target; the target itself is not duplicated.
    if (copy)
        copy->SetValue(other);
    return copy;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Value kinds
// ---------------------------------------------------------------------------------------------------------------------

bool CProperty_String::operator<(CProperty const& other) const
{
    // When SameKind gives null both orderings are false, so properties of different kinds have no
    // order between them. A sort over mixed kinds can't rely on these operators.
    CPropertyOfKind const* same = SameKind(other);
    return same && m_Value.compare(same->GetValue(), false) < 0;
}

bool CProperty_String::operator<=(CProperty const& other) const
{
    CPropertyOfKind const* same = SameKind(other);
    return same && m_Value.compare(same->GetValue(), false) <= 0;
}

// Any other text, an empty one included, becomes false. Unlike the number kinds below, unreadable
// text therefore overwrites the old value.
void CProperty_Bool::SetValue(CString const& text) { m_Value = text.compare("true", true) == 0 || text == "1"; }

CString CProperty_Bool::ToString() const { return m_Value ? CString("true") : CString("false"); }

void CProperty_Int::SetValue(CString const& text)
{
    // The "%d" scan (blanks, sign, digits, anything after ignored), with out-of-range numbers held at the int's
    // limits instead of the C library's undefined result.
    char const* start = text.c_str();
    char* end = nullptr;
    long long value = std::strtoll(start, &end, 10);
    // No digits were read, so the old value stays: "abc" changes nothing, while " 42abc" gives 42.
    if (end == start)
        return;
    // 3000000000 becomes 2147483647. A number too long even for long long is already held at that
    // type's limit by strtoll, so it ends at the int's limit as well.
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    m_Value = static_cast<int>(value);
}

CString CProperty_Int::ToString() const { return CString::Printf("%d", m_Value); }

void CProperty_Float::SetValue(CString const& text)
{
    // strtof reads exactly what "%f" reads.
    char const* start = text.c_str();
    char* end = nullptr;
    float value = std::strtof(start, &end);
    // As with the int, text that holds no number leaves the old value.
    if (end != start)
        m_Value = value;
}

// Three decimals only, so a trip through text can lose precision: 0.12345 is written as 0.123 and
// 0.0004 as 0.000.
CString CProperty_Float::ToString() const { return CString::Printf("%.3f", double(m_Value)); }

CString CProperty_Vector::ToString() const { return m_Value.GetAsString(); }

bool CProperty_Vector::operator==(CProperty const& other) const
{
    CPropertyOfKind const* same = SameKind(other);
    if (!same)
        return false;
    C3DVector const& v = same->GetValue();
    // Each axis is compared on its own with a tolerance: 1.00005 equals 1, but 1.0002 does not.
    // Such equality does not chain: 0 equals 0.00006 and that equals 0.00012, yet 0 does not equal
    // 0.00012. A NaN on either side makes the result false.
    return std::fabs(m_Value.X - v.X) < 0.0001f && std::fabs(m_Value.Y - v.Y) < 0.0001f &&
           std::fabs(m_Value.Z - v.Z) < 0.0001f;
}

CProperty_ObjectReference::CProperty_ObjectReference(CObjectBase* object) : Object(object) {}

CProperty_ObjectReference::~CProperty_ObjectReference() = default;

void CProperty_ObjectReference::SetValue(CProperty const& other)
{
    // The type check is what makes the cast valid. Copying from itself is skipped because
    // SetObject would clear a fixup that is still pending.
    if (other.GetType() == PropertyType_Object && &other != this)
        SetObject(static_cast<CProperty_ObjectReference const&>(other).GetObject());
}

CString CProperty_ObjectReference::ToString() const
{
    CObjectBase* object = Object.Get();
    return object ? object->GetName().GetString() : CString();
}

bool CProperty_ObjectReference::operator==(CProperty const& other) const
{
    // Compares identity, not content: two objects with the same name and state differ, and two
    // null references are equal.
    return other.GetType() == PropertyType_Object &&
           static_cast<CProperty_ObjectReference const&>(other).GetObject() == GetObject();
}

void CProperty_ObjectReference::SetObject(CObjectBase* object)
{
    Object = object;
    // An object set directly, null included, settles the reference, so it no longer counts as
    // waiting for a fixup.
    Object.SetPendingFixup(false);
}

CProperty_Resource::CProperty_Resource() = default;

CProperty_Resource::~CProperty_Resource() = default;

void CProperty_Resource::SetValue(CProperty const& other)
{
    // A property of another kind leaves the resource as it was.
    if (other.GetType() == PropertyType_Resource)
        Resource = static_cast<CProperty_Resource const&>(other).GetResource();
}

void CProperty_Resource::SetValue(CString const& text)
{
    // Empty text clears the reference. Otherwise the resource manager's answer replaces the old
    // resource, whatever it is; the old one is not kept as a fallback.
    Resource = text.empty() ? nullptr
                            : CResourceObject::ResourceManager.GetResource(CFile(text), Class_CResourceObject, true);
}

CString CProperty_Resource::ToString() const
{
    CResourceObject* resource = Resource.Get();
    // Null gives empty text, which SetValue turns back into null.
    return resource ? resource->GetFileSource().GetRelativePathName(false) : CString();
}

bool CProperty_Resource::operator==(CProperty const& other) const
{
    // The same resource object is required; the file paths are not compared.
    return other.GetType() == PropertyType_Resource &&
           static_cast<CProperty_Resource const&>(other).GetResource() == GetResource();
}

void CProperty_Resource::SetResource(CResourceObject* resource) { Resource = resource; }

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CManagedPropertyArray
// ---------------------------------------------------------------------------------------------------------------------

CManagedPropertyArray::~CManagedPropertyArray()
{
    // The array owns its elements, so each must come from new and sit in one such array only. A
    // pointer taken out earlier is not deleted here and becomes the remover's to delete.
    for (CProperty* property : *this)
        delete property;
}

// This and the two calls below append a new property that the array then owns.
void CManagedPropertyArray::AddString(CString const& text) { push_back(new CProperty_String(text)); }

void CManagedPropertyArray::AddInt(int value) { push_back(new CProperty_Int(value)); }

void CManagedPropertyArray::AddObject(CObjectBase* object) { push_back(new CProperty_ObjectReference(object)); }
