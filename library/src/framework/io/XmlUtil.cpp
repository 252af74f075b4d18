/*
 * Turns vectors, colours, rotations, typed properties, property maps and world-object references
 * into attributes of an XML element and back. Writers put the attributes on the given element or
 * on a new child, while readers expect the element that holds them. Vector, colour and rotation
 * writers share one rounding helper, and a rotation's form is recognised from its attribute names
 * alone. Property maps store one child element per entry and rely on the property functions, which
 * in turn use the vector and reference ones. A reference read by id is only marked for a later
 * fix-up, while one read by name is looked up in the current world at once.
 */
#include "framework/io/XmlUtil.h"

#include "framework/core/Property.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// [SECTION] Helpers
// [SECTION] Numbers
// [SECTION] Vectors and colours
// [SECTION] Rotations
// [SECTION] Typed properties and property maps

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// A single-precision constant: files written by earlier builds carry exactly this rounding.
float const RadiansToDegrees = 57.2957764f;

// The element that a writer puts its attributes on.
CXmlElement& WriteTarget(CXmlElement& element, bool createChild, CString const& childTag)
{
    // Without createChild the caller's own element is used and childTag is ignored.
    if (!createChild)
        return element;
    // The child is linked before it has attributes, so the returned reference already points into
    // the tree and the caller has nothing to free.
    CXmlElement* child = new CXmlElement(childTag);
    element.addChildElement(child);
    return *child;
}

// Each value rounded to four decimals, written "%f".
void WriteRounded(CXmlElement& target, char const* const* names, float const* values, int count)
{
    // Rounding is floor(x * 10000 + 0.5) / 10000: 1.23456 becomes 12346.1, then 12346, and is
    // stored as 1.2346. Names and values are paired by index, so both arrays need at least count
    // entries in the same order.
    for (int i = 0; i < count; ++i)
        target.setAttribute(CString(names[i]), CXmlUtil::RoundFloatForXML(values[i]));
}

// Reads through the double getter and narrows once. The default replaces a missing attribute only,
// not one whose text is no number.
float ReadFloat(CXmlElement const& element, char const* name, float defaultValue)
{
    return float(element.getDoubleAttribute(name, double(defaultValue)));
}

// Each value from its attribute, 0 when missing.
void ReadFloats(CXmlElement const& element, char const* const* names, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = ReadFloat(element, names[i], 0.0f);
}

// Degrees to radians in single precision, in this order of operations.
float ReadDegrees(CXmlElement const& element, char const* name)
{
    // For "90" this gives 282.74334 / 180, about 1.5707964. Folding the two constants into one
    // factor could change the last bit of the result.
    return ReadFloat(element, name, 0.0f) * 3.1415927f / 180.0f;
}

// Angles that are absent count as 0, so an element with only yaw="90" is a plain quarter turn in
// yaw.
CEulerRotation ReadEulerForm(CXmlElement const& element)
{
    CEulerRotation e;
    e.Yaw = ReadDegrees(element, "yaw");
    e.Pitch = ReadDegrees(element, "pitch");
    e.Roll = ReadDegrees(element, "roll");
    return e;
}

// A rotation element with none of the quaternion's attributes would otherwise read as four zeros, which is not a
// rotation at all; it stands for "no rotation".
CQuaternion ReadQuaternionForm(CXmlElement const& element)
{
    // One attribute is enough to count as a quaternion; the others then read as 0, w included.
    if (!element.hasAttribute("x") && !element.hasAttribute("y") && !element.hasAttribute("z") &&
        !element.hasAttribute("w"))
        return CQuaternion();
    return CQuaternion(ReadFloat(element, "x", 0.0f), ReadFloat(element, "y", 0.0f), ReadFloat(element, "z", 0.0f),
                       ReadFloat(element, "w", 0.0f));
}

// The axis is handed on as written, without normalising: x="0" y="0" z="2" gives an axis of length
// 2.
void ReadAxisAndAngleForm(CXmlElement const& element, C3DVector& axis, float& angle)
{
    angle = ReadDegrees(element, "angle");
    axis = C3DVector(ReadFloat(element, "x", 0.0f), ReadFloat(element, "y", 0.0f), ReadFloat(element, "z", 0.0f));
}

// The ways an element can store a rotation. No attribute names the form; RotationFormOf works it
// out from which attributes are present.
enum class ERotationForm
{
    AxisAndAngle,
    Euler,
    Quaternion
};

ERotationForm RotationFormOf(CXmlElement const& element)
{
    // The angle must be tested before falling back to the quaternion, because both forms use x, y
    // and z. Otherwise angle="90" x="0" y="0" z="1" would read as the quaternion (0, 0, 1, 0), a
    // half turn instead of a quarter turn.
    if (element.hasAttribute("angle"))
        return ERotationForm::AxisAndAngle;
    // Only yaw marks the Euler form, so a writer has to emit it even when it is 0; pitch or roll
    // alone do not select this form.
    if (element.hasAttribute("yaw"))
        return ERotationForm::Euler;
    return ERotationForm::Quaternion;
}

// 0..1 to a byte: scaled in double precision, truncated toward zero and held within 0..255 (NaN gives 0).
uint8_t ColorChannelToByte(double value)
{
    // Truncation means 0.5 gives 127.5 and then 127, while only 1.0 and above reach 255.
    double scaled = value * 255.0;
    // The negated test also catches NaN, for which every ordered comparison is false. Both limits
    // must be checked before the cast, since converting an out-of-range double to uint8_t is
    // undefined.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Numbers
// ---------------------------------------------------------------------------------------------------------------------

float CXmlUtil::RoundFloatForXML(float x) { return std::floor(x * 10000.0f + 0.5f) / 10000.0f; }

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Vectors and colours
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Shared by vectors and quaternions, in reading and writing. Shorter vectors use the first two or
// three names, so the order here must match the order of the value arrays below.
char const* const VectorNames[4] = {"x", "y", "z", "w"};
char const* const ColorNames[4] = {"r", "g", "b", "a"};
} // namespace

// Attributes with the same names are replaced and others are left alone: writing a 2D vector onto
// an element that already has z keeps that z.
void CXmlUtil::WriteXML2DVector(CXmlElement& element, C2DVector const& value, bool createChild,
                                CString const& childTag)
{
    float const values[2] = {value.X, value.Y};
    WriteRounded(WriteTarget(element, createChild, childTag), VectorNames, values, 2);
}

void CXmlUtil::WriteXML3DVector(CXmlElement& element, C3DVector const& value, bool createChild,
                                CString const& childTag)
{
    float const values[3] = {value.X, value.Y, value.Z};
    WriteRounded(WriteTarget(element, createChild, childTag), VectorNames, values, 3);
}

void CXmlUtil::WriteXML4DVector(CXmlElement& element, C4DVector const& value, bool createChild,
                                CString const& childTag)
{
    float const values[4] = {value.X, value.Y, value.Z, value.W};
    WriteRounded(WriteTarget(element, createChild, childTag), VectorNames, values, 4);
}

void CXmlUtil::WriteXMLColor(CXmlElement& element, CColor const& value, bool createChild, CString const& childTag)
{
    float const values[4] = {value.r, value.g, value.b, value.a};
    WriteRounded(WriteTarget(element, createChild, childTag), ColorNames, values, 4);
}

// The old value is overwritten completely, as absent components become 0: an element with only
// x="1.5" gives (1.5, 0).
void CXmlUtil::ReadXML2DVector(C2DVector& value, CXmlElement const& element)
{
    float v[2];
    ReadFloats(element, VectorNames, v, 2);
    value = C2DVector(v[0], v[1]);
}

void CXmlUtil::ReadXML3DVector(C3DVector& value, CXmlElement const& element)
{
    float v[3];
    ReadFloats(element, VectorNames, v, 3);
    value = C3DVector(v[0], v[1], v[2]);
}

void CXmlUtil::ReadXML4DVector(C4DVector& value, CXmlElement const& element)
{
    float v[4];
    ReadFloats(element, VectorNames, v, 4);
    value = C4DVector(v[0], v[1], v[2], v[3]);
}

// Does not go through ReadFloats because alpha has a different default: a colour without "a" is
// opaque. Channels are not clamped here, so values above 1 survive.
void CXmlUtil::ReadXMLColor(CColor& value, CXmlElement const& element)
{
    value.r = ReadFloat(element, "r", 0.0f);
    value.g = ReadFloat(element, "g", 0.0f);
    value.b = ReadFloat(element, "b", 0.0f);
    value.a = ReadFloat(element, "a", 1.0f);
}

// Same defaults as the float version, but each channel is clamped to a byte: r="2" gives 255,
// r="-1" gives 0, and a missing "a" gives 255.
void CXmlUtil::ReadXMLColor(CByteColor& value, CXmlElement const& element)
{
    value.r = ColorChannelToByte(element.getDoubleAttribute("r", 0.0));
    value.g = ColorChannelToByte(element.getDoubleAttribute("g", 0.0));
    value.b = ColorChannelToByte(element.getDoubleAttribute("b", 0.0));
    value.a = ColorChannelToByte(element.getDoubleAttribute("a", 1.0));
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Rotations
// ---------------------------------------------------------------------------------------------------------------------

void CXmlUtil::WriteXMLRotation(CXmlElement& element, C3DVector const& axis, float angle, bool createChild,
                                CString const& childTag)
{
    // The "angle" name is what makes the readers recognise this form. The angle goes out in
    // degrees, so 1.5707964 radians is stored as 90.
    static char const* const names[4] = {"angle", "x", "y", "z"};
    float const values[4] = {angle * RadiansToDegrees, axis.X, axis.Y, axis.Z};
    WriteRounded(WriteTarget(element, createChild, childTag), names, values, 4);
}

void CXmlUtil::WriteXMLRotation(CXmlElement& element, CQuaternion const& value, bool createChild,
                                CString const& childTag)
{
    // Readers take this form only when neither "angle" nor "yaw" is present. Nothing is removed
    // here, so an element that is reused without a new child must not carry either of them.
    float const values[4] = {value.X, value.Y, value.Z, value.W};
    WriteRounded(WriteTarget(element, createChild, childTag), VectorNames, values, 4);
}

void CXmlUtil::WriteXMLRotation(CXmlElement& element, CEulerRotation const& value, bool createChild,
                                CString const& childTag)
{
    // All three angles are written even when 0, which guarantees the "yaw" that the readers look
    // for.
    static char const* const names[3] = {"yaw", "pitch", "roll"};
    float const values[3] = {value.Yaw * RadiansToDegrees, value.Pitch * RadiansToDegrees,
                             value.Roll * RadiansToDegrees};
    WriteRounded(WriteTarget(element, createChild, childTag), names, values, 3);
}

// Accepts all three stored forms. The other two overloads fall back on this one when the element
// holds a form that is not their own, so a new form has to be handled here first.
void CXmlUtil::ReadXMLRotation(CQuaternion& value, CXmlElement const& element)
{
    switch (RotationFormOf(element))
    {
    case ERotationForm::AxisAndAngle:
    {
        C3DVector axis;
        float angle = 0.0f;
        ReadAxisAndAngleForm(element, axis, angle);
        value = CQuaternion(axis, angle);
        return;
    }
    case ERotationForm::Euler:
        value = CQuaternion(ReadEulerForm(element));
        return;
    case ERotationForm::Quaternion:
        value = ReadQuaternionForm(element);
        return;
    }
}

void CXmlUtil::ReadXMLRotation(CEulerRotation& value, CXmlElement const& element)
{
    // Angles stored as Euler are taken directly, which keeps them as written: yaw="450" stays 450
    // degrees, where a detour through a quaternion would lose the full turn.
    if (RotationFormOf(element) == ERotationForm::Euler)
    {
        value = ReadEulerForm(element);
        return;
    }
    CQuaternion q;
    ReadXMLRotation(q, element);
    value = q.ToEuler();
}

void CXmlUtil::ReadXMLRotation(C3DVector& axis, float& angle, CXmlElement const& element)
{
    // The stored axis and angle are returned without conversion, so an angle beyond a full turn or
    // an axis that is not of unit length comes back unchanged.
    if (RotationFormOf(element) == ERotationForm::AxisAndAngle)
    {
        ReadAxisAndAngleForm(element, axis, angle);
        return;
    }
    CQuaternion q;
    ReadXMLRotation(q, element);
    q.ToAxisAndAngle(axis, angle);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Typed properties and property maps
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Used by both the map writer and the map reader. Changing it would make the reader skip the
// entries of files already saved.
CString const PropertyTag("Property");

// Compares with the enumeration's name for the kind, while the writer stores GetTypeName(); the
// two must agree, apart from letter case, for a saved property to load again.
bool SameTypeName(CString const& type, EPropertyType kind)
{
    return type.compare(CEnumClass_EPropertyType::GetString(kind), true) == 0;
}

// The kind that a "type" attribute names, ignoring letter case; null for anything else.
EPropertyType ReadableType(CString const& type)
{
    // Only kinds listed here can be created from XML. A new kind needs an entry here as well as a
    // case in the writer and in both readers.
    static EPropertyType const kinds[] = {PropertyType_Float,  PropertyType_Int,    PropertyType_Bool,
                                          PropertyType_String, PropertyType_Vector, PropertyType_Object,
                                          PropertyType_Resource};
    for (EPropertyType kind : kinds)
        if (SameTypeName(type, kind))
            return kind;
    return PropertyType_Null;
}
} // namespace

void CXmlUtil::WriteXMLProperty(CXmlElement& element, CProperty const& property, bool createChild,
                                CString const& childTag)
{
    CXmlElement& target = WriteTarget(element, createChild, childTag);
    // Written for every kind, including those that reach the default case and get no value,
    // because the readers decide by it. The casts below rely on GetType() matching the property's
    // actual class.
    target.setAttribute(CString("type"), property.GetTypeName());
    CString const value("value");
    switch (property.GetType())
    {
    case PropertyType_String:
    case PropertyType_Bool:
    case PropertyType_Int:
        target.setAttribute(value, property.ToString());
        break;
    case PropertyType_Float:
        // Passed on directly instead of through WriteRounded, so a float property is not cut to
        // four decimals.
        target.setAttribute(value, static_cast<CProperty_Float const&>(property).GetValue());
        break;
    case PropertyType_Vector:
        // The target is already chosen, so no further child is made: x, y and z sit beside "type"
        // and there is no "value" attribute.
        WriteXML3DVector(target, static_cast<CProperty_Vector const&>(property).GetValue(), false, CString());
        break;
    case PropertyType_Resource:
    {
        CResourceObject* resource = static_cast<CProperty_Resource const&>(property).GetResource();
        // An empty resource still writes a "value", taken from CFile::NonExistant. The CFile
        // setter stores the path relative to the working folder.
        target.setAttribute(value, resource ? resource->GetFileSource() : CFile::NonExistant);
        break;
    }
    case PropertyType_Object:
        // The cast gives null for an empty property and for an object that is not a
        // CWorldObjectBase; both are then written as a reference with an empty name.
        WriteObjectReference(
            target, dynamic_cast<CWorldObjectBase*>(static_cast<CProperty_ObjectReference const&>(property).GetObject()),
            false, CString());
        break;
    default:
        break;
    }
}

// Creates a property of the kind named by "type" and fills it. The caller owns the result and must
// delete it. Macro processing concerns the four kinds set from text; vectors, objects and
// resources go to the overload below, which ignores the flag.
CProperty* CXmlUtil::ReadXMLProperty(CXmlElement const& element, bool processMacros)
{
    EPropertyType kind = ReadableType(element.getStringAttribute("type", CString::EmptyString));
    CProperty* property = CProperty::Create(kind);
    switch (kind)
    {
    case PropertyType_Float:
    case PropertyType_Int:
    case PropertyType_Bool:
    case PropertyType_String:
    {
        CString const& text = element.getStringAttribute("value", CString::EmptyString);
        property->SetValue(processMacros ? CPropertyUtil::ProcessMacros(text) : text);
        break;
    }
    case PropertyType_Vector:
    case PropertyType_Object:
    case PropertyType_Resource:
        if (property)
            ReadXMLProperty(element, *property);
        break;
    default:
        break;
    }
    return property;
}

void CXmlUtil::ReadXMLProperty(CXmlElement const& element, CProperty& property)
{
    EPropertyType kind = property.GetType();
    // An element of another kind leaves the property untouched: an Int property is not changed by
    // type="Float". When the kinds match but the value is missing, the property is reset to false,
    // 0 or the empty default instead of keeping its old value.
    if (kind == PropertyType_Null || !SameTypeName(element.getStringAttribute("type", CString::EmptyString), kind))
        return;
    switch (kind)
    {
    case PropertyType_String:
        property.SetValue(element.getStringAttribute("value", CString::EmptyString));
        break;
    case PropertyType_Bool:
        static_cast<CProperty_Bool&>(property).Set(element.getBoolAttribute("value", false));
        break;
    case PropertyType_Int:
        static_cast<CProperty_Int&>(property).Set(element.getIntAttribute("value", 0));
        break;
    case PropertyType_Float:
        static_cast<CProperty_Float&>(property).Set(float(element.getDoubleAttribute("value", 0.0)));
        break;
    case PropertyType_Vector:
    {
        // Components come from x, y and z on this same element, mirroring the writer.
        C3DVector v;
        ReadXML3DVector(v, element);
        static_cast<CProperty_Vector&>(property).Set(v);
        break;
    }
    case PropertyType_Resource:
        // The raw path: macros never apply to it.
        property.SetValue(element.getStringAttribute("value", CString::EmptyString));
        break;
    case PropertyType_Object:
        // A reference by id cannot be resolved here: the property stays empty rather than wait for a fix-up.
        static_cast<CProperty_ObjectReference&>(property).SetObject(
            ReadObjectReference<CWorldObjectBase>(element).Get());
        break;
    default:
        break;
    }
}

void CXmlUtil::WritePropertyMap(CXmlElement& element, CManagedPropertyMap<CIndexedString> const& map)
{
    for (auto const& entry : map)
    {
        // An entry without a property is left out, so it is also absent after loading.
        if (!entry.second)
            continue;
        CXmlElement* child = new CXmlElement(PropertyTag);
        // Only the base string of the key is stored, which is why the reader builds its keys with
        // NoNumber. Children are appended to whatever the element already holds, so writing twice
        // into one element doubles the entries.
        child->setAttribute(CString("name"), entry.first.GetBaseString());
        WriteXMLProperty(*child, *entry.second, false, CString());
        element.addChildElement(child);
    }
}

void CXmlUtil::ReadPropertyMap(CXmlElement const& element, CManagedPropertyMap<CIndexedString>& map)
{
    // The map is not cleared first; entries whose names do not occur in the element stay as they
    // are. Children with other tags are skipped, so the properties may share the element with
    // other content.
    for (CXmlElement const* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName(PropertyTag))
            continue;
        CIndexedString key(child->getStringAttribute("name", CString::EmptyString), CIndexedString::NoNumber);
        // Macros are not processed here, so macro text enters the map as it stands in the file.
        CProperty* property = ReadXMLProperty(*child, false);
        map.SetProperty(key, property);
        // The property made for this child is freed right after the call, so SetProperty must not
        // hold on to the pointer.
        delete property;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] World-object references
// ---------------------------------------------------------------------------------------------------------------------

void CXmlUtil::WriteObjectReference(CXmlElement& element, CWorldObjectBase* object, bool createChild,
                                    CString const& childTag)
{
    CXmlElement& target = WriteTarget(element, createChild, childTag);
    // An id of -1 means the object has none, and its name is used instead. A null object gets an
    // empty "reference_name", so the attribute is there in either case.
    if (object && object->Id != -1)
        target.setAttribute(CString("reference_id"), object->Id);
    else
        target.setAttribute(CString("reference_name"), object ? object->GetName().GetString() : CString());
}

void CXmlUtil::ReadObjectReference(CXmlElement const& element, CSerializableSmartPointer<CWorldObjectBase>& target)
{
    // Drops any earlier fix-up and object first, so that each early return below leaves an empty
    // reference and not a stale one.
    target.SetPendingFixup(false);
    target = CSerializableSmartPointer<CWorldObjectBase>();
    // -1 stands for "no id", matching the writer, so a missing attribute and an explicit -1 are
    // treated alike.
    const int id = element.getIntAttribute("reference_id", -1);
    if (id != -1)
    {
        // With reference_id="42" the reference stores 42 and is marked pending; no object is
        // looked up here. An id takes precedence, so a "reference_name" on the same element is
        // then ignored.
        target.SetObjectId(id);
        target.SetPendingFixup(true);
        return;
    }
    if (!element.hasAttribute("reference_name"))
        return;
    // Read on the loader thread too: the current world is only replaced once loading is over, and the world sets the
    // reference under its object-list lock, which the main thread takes for every change of that list.
    CGameFramework* game = CGameFramework::Game.Get();
    // Without a game or a current world the name cannot be resolved, and no fix-up is recorded for
    // it: the reference stays empty.
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    if (!world)
        return;
    // The stored text holds base and number together, so it is split to rebuild the key for the
    // lookup. The number starts as NoNumber for names that have none.
    CString base;
    unsigned int number = CIndexedString::NoNumber;
    CIndexedString::GetBaseAndNumber(element.getStringAttribute("reference_name", CString::EmptyString), base, number);
    world->GetObjectReferenceByName(CIndexedString(base, number), target);
}

// Returns the reference by value for callers that have no target of their own, such as the object
// case of ReadXMLProperty. A reference by id comes back still pending.
template <>
CSerializableSmartPointer<CWorldObjectBase>
CXmlUtil::ReadObjectReference<CWorldObjectBase>(CXmlElement const& element)
{
    CSerializableSmartPointer<CWorldObjectBase> reference;
    ReadObjectReference(element, reference);
    return reference;
}
