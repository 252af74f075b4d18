#pragma once
// The one attribute form in which every object file stores vectors, colours and rotations. Angles are degrees in XML
// and radians in code; every float a vector, colour or rotation writer stores is rounded to four decimals first.
// Writers put the attributes on a new child named childTag (appended last) when createChild is set, else on the
// element itself. Readers give the listed default for every missing attribute, never the field's previous value.
//
// [SECTION] Numbers
// [SECTION] Vectors and colours
// [SECTION] Rotations
// [SECTION] Typed properties and property maps
// [SECTION] World-object references

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CProperty;
class CWorldObjectBase;
class CXmlElement;
template <typename Key>
class CManagedPropertyMap;

class CXmlUtil
{
public:
    // [SECTION] Numbers
    // floor(x * 10000 + 0.5) / 10000.
    static float RoundFloatForXML(float x);

    // [SECTION] Vectors and colours
    static void WriteXML2DVector(CXmlElement& element, C2DVector const& value, bool createChild,
                                 CString const& childTag);
    static void WriteXML3DVector(CXmlElement& element, C3DVector const& value, bool createChild,
                                 CString const& childTag);
    static void WriteXML4DVector(CXmlElement& element, C4DVector const& value, bool createChild,
                                 CString const& childTag);
    static void WriteXMLColor(CXmlElement& element, CColor const& value, bool createChild, CString const& childTag);
    // "x", "y", ("z", "w"): 0 each when missing.
    static void ReadXML2DVector(C2DVector& value, CXmlElement const& element);
    static void ReadXML3DVector(C3DVector& value, CXmlElement const& element);
    static void ReadXML4DVector(C4DVector& value, CXmlElement const& element);
    // "r", "g", "b" 0 and "a" 1 when missing.
    static void ReadXMLColor(CColor& value, CXmlElement const& element);
    // The 0..1 channels scaled to bytes and held within 0..255.
    static void ReadXMLColor(CByteColor& value, CXmlElement const& element);

    // [SECTION] Rotations
    // "angle" in degrees, then the axis "x", "y", "z".
    static void WriteXMLRotation(CXmlElement& element, C3DVector const& axis, float angle, bool createChild,
                                 CString const& childTag);
    static void WriteXMLRotation(CXmlElement& element, CQuaternion const& value, bool createChild,
                                 CString const& childTag);
    // "yaw", "pitch", "roll" in degrees.
    static void WriteXMLRotation(CXmlElement& element, CEulerRotation const& value, bool createChild,
                                 CString const& childTag);
    // Each reader takes any of the three forms: "angle" present means axis and angle, else "yaw" present means Euler
    // angles, else the quaternion. A quaternion element without any of x, y, z, w is the identity.
    static void ReadXMLRotation(CQuaternion& value, CXmlElement const& element);
    // Euler angles are stored as read, without wrapping (270 degrees stays 3/2 pi).
    static void ReadXMLRotation(CEulerRotation& value, CXmlElement const& element);
    // The axis of the axis-and-angle form is not normalised.
    static void ReadXMLRotation(C3DVector& axis, float& angle, CXmlElement const& element);

    // [SECTION] Typed properties and property maps
    // "type", then "value" (or the vector's x, y, z, or the object's reference attributes).
    static void WriteXMLProperty(CXmlElement& element, CProperty const& property, bool createChild,
                                 CString const& childTag);
    // A new property of the kind that "type" names (any letter case), holding the value; null for "null", an empty
    // or an unknown type. With processMacros the "value" text has its property macros expanded first.
    static CProperty* ReadXMLProperty(CXmlElement const& element, bool processMacros);
    // Fills the property when "type" names its own kind (any letter case); otherwise it stays as it is.
    static void ReadXMLProperty(CXmlElement const& element, CProperty& property);
    // One "Property" child per entry that holds a property, in key order, named by the key's base text.
    static void WritePropertyMap(CXmlElement& element, CManagedPropertyMap<CIndexedString> const& map);
    // Merges the "Property" children into the map (CManagedPropertyMap::SetProperty: a held property of the same
    // kind keeps its object).
    static void ReadPropertyMap(CXmlElement const& element, CManagedPropertyMap<CIndexedString>& map);

    // [SECTION] World-object references
    // "reference_id" while the object has a level id, else "reference_name" with its name ("" for no object).
    static void WriteObjectReference(CXmlElement& element, CWorldObjectBase* object, bool createChild,
                                     CString const& childTag);
    // A "reference_id" gives a pointer that waits in the pending fix-up set for the level reader; a
    // "reference_name" names an object of the current world; anything else refers to nothing. Defined for
    // T = CWorldObjectBase.
    template <class T>
    static CSerializableSmartPointer<T> ReadObjectReference(CXmlElement const& element);
    // The same into a pointer the caller holds. A reference by name is set while the world's object list is locked,
    // so this form is the one to use on the loader thread: copying a returned pointer would take hold of the object
    // again after the lock is gone.
    static void ReadObjectReference(CXmlElement const& element, CSerializableSmartPointer<CWorldObjectBase>& target);
};

template <>
CSerializableSmartPointer<CWorldObjectBase>
CXmlUtil::ReadObjectReference<CWorldObjectBase>(CXmlElement const& element);
