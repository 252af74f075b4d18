#pragma once
// Keyframe curves: values over a parameter (a particle's age, an animation's time, a vehicle quantity), linear
// between keyframes and held outside them, with a default value while there are none. The owner chooses the element
// the curve is written into; the curve puts one "Array" of "object" keyframes under it.
//
// [SECTION] CKeyframe<T>
// [SECTION] Per-type value forms
// [SECTION] CDistribution

#include "framework/core/BaseString.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <vector>

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CKeyframe<T>
// ---------------------------------------------------------------------------------------------------------------------

template <typename T>
class CKeyframe
{
public:
    CKeyframe() = default;
    CKeyframe(float time, T const& value) : Time(time), Value(value) {}

    // The name written in the XML "class" attributes.
    static CString const& GetTypeName();

    float Time = 0.0f;
    T Value{};
};

#define KEYFRAME_TYPE_NAME(Type, Name)                                                                                 \
    template <>                                                                                                        \
    inline CString const& CKeyframe<Type>::GetTypeName()                                                               \
    {                                                                                                                  \
        static CString const name(Name);                                                                               \
        return name;                                                                                                   \
    }
KEYFRAME_TYPE_NAME(float, "f32")
KEYFRAME_TYPE_NAME(C2DVector, "C2DVector")
KEYFRAME_TYPE_NAME(C3DVector, "C3DVector")
KEYFRAME_TYPE_NAME(CColor, "CColor")
KEYFRAME_TYPE_NAME(CEulerRotation, "CEulerRotation")
#undef KEYFRAME_TYPE_NAME

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Per-type value forms
// ---------------------------------------------------------------------------------------------------------------------

namespace DistributionDetail
{
// a + (b - a) * t per component; Euler angles blend as plain numbers, without wrapping.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline C2DVector Lerp(C2DVector const& a, C2DVector const& b, float t) { return a + (b - a) * t; }
inline C3DVector Lerp(C3DVector const& a, C3DVector const& b, float t) { return a + (b - a) * t; }
inline CColor Lerp(CColor const& a, CColor const& b, float t)
{
    return CColor(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
}
inline CEulerRotation Lerp(CEulerRotation const& a, CEulerRotation const& b, float t)
{
    CEulerRotation e;
    e.Yaw = Lerp(a.Yaw, b.Yaw, t);
    e.Pitch = Lerp(a.Pitch, b.Pitch, t);
    e.Roll = Lerp(a.Roll, b.Roll, t);
    return e;
}

// Writes the value form of one keyframe onto its "object" element.
inline void WriteValue(CXmlElement& object, float value) { object.setAttribute(CString("Value"), double(value)); }
inline void WriteValue(CXmlElement& object, C2DVector const& value) { object.setAttribute(CString("Value"), value); }
inline void WriteValue(CXmlElement& object, C3DVector const& value) { object.setAttribute(CString("Value"), value); }
inline void WriteValue(CXmlElement& object, CColor const& value)
{
    CXmlUtil::WriteXMLColor(object, value, true, CString("Value"));
}
inline void WriteValue(CXmlElement& object, CEulerRotation const& value)
{
    CXmlUtil::WriteXMLRotation(object, value, true, CString("Value"));
}

// Reads the value form of one keyframe; a missing attribute or child gives the default.
inline float ReadValue(CXmlElement const& object, float defaultValue)
{
    return float(object.getDoubleAttribute("Value", double(defaultValue)));
}
inline C2DVector ReadValue(CXmlElement const& object, C2DVector const& defaultValue)
{
    return object.getV2Attribute(CString("Value"), defaultValue);
}
inline C3DVector ReadValue(CXmlElement const& object, C3DVector const& defaultValue)
{
    return object.getV3Attribute(CString("Value"), defaultValue);
}
// Colours and rotations sit on a child "Value" in their CXmlUtil form.
template <typename T>
T ReadChildValue(CXmlElement const& object, T const& defaultValue, void (*read)(T&, CXmlElement const&))
{
    CXmlElement const* child = object.getChildByName(CString("Value"));
    if (!child)
        return defaultValue;
    T value;
    read(value, *child);
    return value;
}
inline CColor ReadValue(CXmlElement const& object, CColor const& defaultValue)
{
    return ReadChildValue<CColor>(object, defaultValue, &CXmlUtil::ReadXMLColor);
}
inline CEulerRotation ReadValue(CXmlElement const& object, CEulerRotation const& defaultValue)
{
    return ReadChildValue<CEulerRotation>(object, defaultValue, &CXmlUtil::ReadXMLRotation);
}

// The zero of each type: what keyframes in an index gap hold.
template <typename T>
T Zero()
{
    return T{};
}
template <>
inline CColor Zero<CColor>()
{
    return CColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Curves hold a handful of keyframes; an index beyond this from a file is damage, not data.
constexpr int MaxKeyframeIndex = 65535;
} // namespace DistributionDetail

// The curve rule over any run of keyframes, also those a particle carries inline: the default with none, the first
// value up to the first time, the last after the last, else a blend of the two keyframes around x (a span of at least
// 1e-8, so equal times do not divide by zero). The blend builds the in-between value, the end values are returned as
// they are.
template <typename T, typename Blend>
T SampleKeyframes(CKeyframe<T> const* keys, size_t count, T const& defaultValue, float x, Blend&& blend)
{
    if (count == 0)
        return defaultValue;
    if (x <= keys[0].Time)
        return keys[0].Value;
    size_t k = 1;
    while (k < count && !(x <= keys[k].Time))
        ++k;
    if (k == count)
        return keys[count - 1].Value;
    CKeyframe<T> const& a = keys[k - 1];
    CKeyframe<T> const& b = keys[k];
    float span = b.Time - a.Time;
    if (span <= 1e-8f)
        span = 1e-8f;
    float t = (x - a.Time) / span;
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    return blend(a.Value, b.Value, t);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CDistribution
// ---------------------------------------------------------------------------------------------------------------------

template <typename T, typename KeyframeList = std::vector<CKeyframe<T>>>
class CDistribution
{
public:
    explicit CDistribution(T const& defaultValue = T{}) : DefaultValue(defaultValue) {}

    // Walks the keyframes from the start (they are expected in ascending time); allocates nothing.
    T GetValue(float x) const
    {
        return SampleKeyframes(Keyframes.data(), Keyframes.size(), DefaultValue, x,
                               [](T const& a, T const& b, float t) { return DistributionDetail::Lerp(a, b, t); });
    }

    // Appends an "Array" of the keyframes to the element; the default value is not written.
    void WriteToXML(CXmlElement& element) const
    {
        CString const& typeName = CKeyframe<T>::GetTypeName();
        CXmlElement* array = new CXmlElement(CString("Array"));
        array->setAttribute(CString("class"), typeName);
        for (size_t i = 0; i < Keyframes.size(); ++i)
        {
            CXmlElement* object = new CXmlElement(CString("object"));
            object->setAttribute(CString("Index"), int(i));
            object->setAttribute(CString("class"), typeName);
            object->setAttribute(CString("Time"), Keyframes[i].Time);
            DistributionDetail::WriteValue(*object, Keyframes[i].Value);
            array->addChildElement(object);
        }
        element.addChildElement(array);
    }

    // Replaces the keyframes with those under the element: its "object" children and those of each "Array" of this
    // keyframe type, which starts the list afresh (so a later "Array" replaces an earlier one). The default value
    // stays. Nested arrays are walked with a stack of our own, so no file can nest deep enough to exhaust ours.
    void ReadFromXML(CXmlElement const& element)
    {
        Keyframes.clear();
        std::vector<CXmlElement const*> pending(1, element.getFirstChild());
        while (!pending.empty())
        {
            CXmlElement const* child = pending.back();
            if (!child)
            {
                pending.pop_back();
                continue;
            }
            pending.back() = child->getNextElement();
            if (child->hasTagName("Array"))
            {
                if (child->getStringAttribute("class", CString::EmptyString) == CKeyframe<T>::GetTypeName())
                {
                    Keyframes.clear();
                    pending.push_back(child->getFirstChild());
                }
                else
                {
                    RQWarning(false,
                              "child_element->getStringAttribute(\"class\" ) == CKeyframe<Type>::GetTypeName()",
                              "library/src/framework/graphics/Distribution", 135, "Assert!");
                }
            }
            else if (child->hasTagName("object"))
            {
                ReadKeyframe(*child);
            }
        }
    }

    T DefaultValue;
    KeyframeList Keyframes;

private:
    void ReadKeyframe(CXmlElement const& object)
    {
        if (object.getBoolAttribute("deleted", false))
            return;
        int index = object.getIntAttribute("Index", 0);
        if (index < 0 || index > DistributionDetail::MaxKeyframeIndex)
        {
            CLogOutput::Printf("WARNING: keyframe Index %d is outside 0..%d, keyframe skipped\n", index,
                               DistributionDetail::MaxKeyframeIndex);
            return;
        }
        size_t i = size_t(index);
        if (i >= Keyframes.size())
            Keyframes.resize(i + 1, CKeyframe<T>(0.0f, DistributionDetail::Zero<T>()));
        Keyframes[i].Time = float(object.getDoubleAttribute("Time", 0.0));
        Keyframes[i].Value = DistributionDetail::ReadValue(object, DefaultValue);
    }
};
