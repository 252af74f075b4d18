/*
 * Tests the keyframe curve CDistribution: evaluating it at a position and carrying it through XML.
 * FloatCurve builds curves directly from time and value pairs, while Objects builds XML for
 * reading, with or without an Array element around the keyframes. The round-trip test writes a
 * curve and reads it into a second one for several value types; the later tests feed hand-made XML
 * with gaps, missing attributes, another type or extreme indices. Keyframes are used in index
 * order, and the default value stands in where there are none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/core/Distribution.h"
#include "support/StdoutCapture.h"
#include "support/CStringText.h"

namespace
{
CDistribution<float> FloatCurve(std::initializer_list<std::pair<float, float>> keys, float defaultValue = 0.0f)
{
    CDistribution<float> d(defaultValue);
    // Keys are appended as given, without sorting, so a case can hold keyframes out of time order.
    for (auto const& k : keys)
        d.Keyframes.push_back(CKeyframe<float>(k.first, k.second));
    return d;
}

// <e><object Index=".." .../>...</e> with the attributes given per keyframe.
CXmlElement Objects(std::initializer_list<std::initializer_list<std::pair<char const*, char const*>>> objects,
                    char const* arrayClass = nullptr)
{
    CXmlElement e(CString("e"));
    CXmlElement* parent = &e;
    if (arrayClass)
    {
        // From here on parent is the Array child, so the keyframe objects land inside it; its
        // class names the value type, which has to match the curve that reads it.
        parent = new CXmlElement(CString("Array"));
        parent->setAttribute(CString("class"), CString(arrayClass));
        e.addChildElement(parent);
    }
    for (auto const& attributes : objects)
    {
        CXmlElement* object = new CXmlElement(CString("object"));
        for (auto const& a : attributes)
            object->setAttribute(CString(a.first), CString(a.second));
        parent->addChildElement(object);
    }
    return e;
}
} // namespace

TEST(Distribution, InterpolatesBetweenKeyframesAndHoldsOutsideThem)
{
    struct Case
    {
        CDistribution<float> Curve;
        float X;
        float Expected;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // At 0.25 the curve gives 10 + 0.25 * 10 = 12.5. With two keys at time 0, x = 0 takes the
    // first and anything later the last. The gap of 1e-9 expects 10.5, not the midpoint 15: a
    // fraction of 0.05, as if the gap were 1e-8. NaN ends at the last value.
    Case const cases[] = {
        {FloatCurve({}, 1.0f), -100.0f, 1.0f},
        {FloatCurve({}, 1.0f), 100.0f, 1.0f},
        {FloatCurve({{0, 10}, {1, 20}}), -5.0f, 10.0f},
        {FloatCurve({{0, 10}, {1, 20}}), 0.0f, 10.0f},
        {FloatCurve({{0, 10}, {1, 20}}), 0.25f, 12.5f},
        {FloatCurve({{0, 10}, {1, 20}}), 1.0f, 20.0f},
        {FloatCurve({{0, 10}, {1, 20}}), 7.0f, 20.0f},
        {FloatCurve({{0, 10}, {0, 20}}), 0.0f, 10.0f},
        {FloatCurve({{0, 10}, {0, 20}}), 0.001f, 20.0f},
        {FloatCurve({{0, 10}, {1e-9f, 20}}), 5e-10f, 10.5f},
        {FloatCurve({{2, 5}}), -3.0f, 5.0f},
        {FloatCurve({{2, 5}}), 9.0f, 5.0f},
        {FloatCurve({{0, 10}, {1, 20}}), nan, 20.0f},
        // Out of time order: used in index order as they stand (sorted, this would give 60).
        {FloatCurve({{0, 0}, {2, 20}, {1, 100}}), 1.5f, 15.0f},
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(c.Curve.GetValue(c.X), c.Expected) << "x = " << c.X;
}

TEST(Distribution, InterpolatesEveryComponentOfTheValueTypes)
{
    CDistribution<CColor> colour;
    colour.Keyframes = {CKeyframe<CColor>(0, CColor(0, 0, 0, 0)), CKeyframe<CColor>(2, CColor(1, 0.5f, 0, 1))};
    EXPECT_EQ(colour.GetValue(1), CColor(0.5f, 0.25f, 0, 0.5f));

    // Angles blend as plain numbers: no wrapping across +-pi.
    CEulerRotation a, b;
    // Halfway between 3 and -3 the result is 0; the short way across pi would give about 3.14
    // instead.
    a.Yaw = 3.0f;
    b.Yaw = -3.0f;
    b.Roll = 1.0f;
    CDistribution<CEulerRotation> rotation;
    rotation.Keyframes = {CKeyframe<CEulerRotation>(0, a), CKeyframe<CEulerRotation>(1, b)};
    EXPECT_FLOAT_EQ(rotation.GetValue(0.5f).Yaw, 0.0f);
    EXPECT_FLOAT_EQ(rotation.GetValue(0.5f).Roll, 0.5f);

    CDistribution<C2DVector> v2(C2DVector(1, 1));
    EXPECT_EQ(v2.GetValue(3), C2DVector(1, 1));
    v2.Keyframes = {CKeyframe<C2DVector>(0, C2DVector(0, 10)), CKeyframe<C2DVector>(1, C2DVector(10, 0))};
    EXPECT_EQ(v2.GetValue(0.5f), C2DVector(5, 5));
}

TEST(Distribution, XmlFormRoundTripsForEveryValueType)
{
    CDistribution<float> f;
    // Time is written with six digits and comes back as 0.123457, while the value gets nine
    // significant digits, enough to restore a float exactly.
    f.Keyframes = {CKeyframe<float>(0.1234567f, 1.23456789f), CKeyframe<float>(1, -2)};
    CXmlElement e(CString("ResponseCurve"));
    f.WriteToXML(e);
    CXmlElement const* array = e.getChildByName(CString("Array"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Str(array->getStringAttribute("class", CString())), "f32");
    CXmlElement const* first = array->getFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAttributeName(0), CString("Index"));
    EXPECT_EQ(first->getAttributeName(1), CString("class"));
    EXPECT_EQ(first->getAttributeName(2), CString("Time"));
    EXPECT_EQ(Str(first->getStringAttribute("Time", CString())), "0.123457");
    EXPECT_EQ(Str(first->getStringAttribute("Value", CString())), "1.23456788");
    // The default of 5 is set before reading and must survive it: reading replaces the keyframes
    // and not DefaultValue.
    CDistribution<float> fBack(5.0f);
    fBack.ReadFromXML(e);
    ASSERT_EQ(fBack.Keyframes.size(), 2u);
    EXPECT_FLOAT_EQ(fBack.Keyframes[0].Time, 0.123457f);
    EXPECT_EQ(fBack.Keyframes[0].Value, 1.23456789f);
    EXPECT_EQ(fBack.Keyframes[1].Value, -2.0f);
    EXPECT_EQ(fBack.DefaultValue, 5.0f);

    // Returns the class written on the Array, so that the type name can be checked along with the
    // values read back.
    auto roundTrip = [](auto const& curve, auto& back) {
        CXmlElement element(CString("Keys"));
        curve.WriteToXML(element);
        back.ReadFromXML(element);
        return Str(element.getChildByName(CString("Array"))->getStringAttribute("class", CString()));
    };
    CDistribution<C2DVector> v2, v2Back;
    v2.Keyframes = {CKeyframe<C2DVector>(0.5f, C2DVector(1.5f, -2))};
    EXPECT_EQ(roundTrip(v2, v2Back), "C2DVector");
    ASSERT_EQ(v2Back.Keyframes.size(), 1u);
    EXPECT_EQ(v2Back.Keyframes[0].Value, C2DVector(1.5f, -2));

    CDistribution<C3DVector> v3, v3Back;
    v3.Keyframes = {CKeyframe<C3DVector>(0, C3DVector(1, 2, 3)), CKeyframe<C3DVector>(1, C3DVector(-1, 0.25f, 9))};
    EXPECT_EQ(roundTrip(v3, v3Back), "C3DVector");
    ASSERT_EQ(v3Back.Keyframes.size(), 2u);
    EXPECT_EQ(v3Back.Keyframes[1].Value, C3DVector(-1, 0.25f, 9));

    CDistribution<CColor> c, cBack;
    c.Keyframes = {CKeyframe<CColor>(2, CColor(0.25f, 0.5f, 0.75f, 0))};
    EXPECT_EQ(roundTrip(c, cBack), "CColor");
    ASSERT_EQ(cBack.Keyframes.size(), 1u);
    EXPECT_EQ(cBack.Keyframes[0].Value, CColor(0.25f, 0.5f, 0.75f, 0));
    EXPECT_EQ(cBack.Keyframes[0].Time, 2.0f);

    CEulerRotation r;
    r.Yaw = 1.5f;
    r.Roll = -0.5f;
    CDistribution<CEulerRotation> rot, rotBack;
    rot.Keyframes = {CKeyframe<CEulerRotation>(0, r)};
    EXPECT_EQ(roundTrip(rot, rotBack), "CEulerRotation");
    ASSERT_EQ(rotBack.Keyframes.size(), 1u);
    // Angles need only come back within 1e-4, whereas the vector and colour values are compared
    // exactly.
    EXPECT_NEAR(rotBack.Keyframes[0].Value.Yaw, 1.5f, 1e-4);
    EXPECT_NEAR(rotBack.Keyframes[0].Value.Roll, -0.5f, 1e-4);
}

TEST(Distribution, ReadingFillsGapsDefaultsMissingValuesAndSkipsDeletedKeyframes)
{
    CDistribution<float> d(7.0f);
    // Index 2 grows the list to three, filling 0 and 1 with zeros, not with the default 7. Index 3
    // has no Value and takes 7. The deleted keyframe at index 4 does not grow the list, so four
    // remain.
    d.ReadFromXML(Objects({{{"Index", "2"}, {"Time", "1"}, {"Value", "4"}},
                           {{"Index", "3"}, {"Time", "2"}},
                           {{"Index", "4"}, {"Value", "9"}, {"deleted", "true"}}},
                          "f32"));
    ASSERT_EQ(d.Keyframes.size(), 4u);
    EXPECT_EQ(d.Keyframes[0].Time, 0.0f);
    EXPECT_EQ(d.Keyframes[1].Value, 0.0f);
    EXPECT_EQ(d.Keyframes[2].Value, 4.0f);
    EXPECT_EQ(d.Keyframes[3].Value, 7.0f);
    EXPECT_EQ(d.Keyframes[3].Time, 2.0f);

    // Without "Index" every keyframe lands on 0; objects straight under the element count too.
    d.ReadFromXML(Objects({{{"Value", "1"}}, {{"Value", "2"}}}));
    // The four keyframes of the first read are gone, and both objects went to slot 0, where the
    // later one wins.
    ASSERT_EQ(d.Keyframes.size(), 1u);
    EXPECT_EQ(d.Keyframes[0].Value, 2.0f);
}

TEST(Distribution, ArrayOfAnotherKeyframeTypeIsReportedAndSkipped)
{
    CDistribution<C2DVector> d;
    // This keyframe shows that the old contents are dropped even when the array is refused.
    d.Keyframes.push_back(CKeyframe<C2DVector>(0, C2DVector(1, 1)));
    std::string out = CaptureStdoutOf([&] { d.ReadFromXML(Objects({{{"Value", "1,2"}}}, "f32")); });
    EXPECT_NE(out.find("Assert!"), std::string::npos) << out;
    EXPECT_TRUE(d.Keyframes.empty());
}

TEST(Distribution, RefusesIndicesOutsideASaneRange)
{
    // The highest index sets the size of the list, so a huge one would demand billions of entries,
    // and -1 has no slot. Both are skipped with a warning, and index 1 is still read, giving two
    // keyframes.
    CDistribution<float> d;
    std::string out = CaptureStdoutOf([&] {
        d.ReadFromXML(Objects({{{"Index", "2000000000"}, {"Value", "1"}}, {{"Index", "-1"}, {"Value", "1"}},
                               {{"Index", "1"}, {"Value", "3"}}}));
    });
    EXPECT_NE(out.find("WARNING: keyframe Index 2000000000 is outside 0..65535, keyframe skipped\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("WARNING: keyframe Index -1 is outside"), std::string::npos) << out;
    ASSERT_EQ(d.Keyframes.size(), 2u);
    EXPECT_EQ(d.Keyframes[1].Value, 3.0f);
}
