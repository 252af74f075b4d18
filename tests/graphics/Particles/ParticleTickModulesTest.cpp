// The tick modules: per-particle curves over life, their older file forms, and the motion modules.

#include "ParticleTestSupport.h"
#include "framework/graphics/Particles/ParticleModule_Bounce.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLife.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLifeSimple.h"
#include "framework/graphics/Particles/ParticleModule_Flipbook.h"
#include "framework/graphics/Particles/ParticleModule_Force.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_PositionOverTime.h"
#include "framework/graphics/Particles/ParticleModule_RotationOverLife.h"
#include "framework/graphics/Particles/ParticleModule_RotationRateOverLife.h"
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
const float Pi = 3.14159265f;

// Callers name T because it cannot be deduced from nested braces.
template <typename T>
std::vector<CKeyframe<T>> Keys(std::initializer_list<CKeyframe<T>> keys)
{
    return std::vector<CKeyframe<T>>(keys);
}

// The tests build a definition, spawn an exact number of particles, overwrite ages, positions and
// velocities through the accessors, and then call a module's update themselves. That leaves each
// result depending on the values the test wrote and not on what the emitter did before.
class ParticleTickModulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(4321);
        // The test module's settings are static, so a KeyframeRoom left over from one test would
        // shrink the size curves in the next.
        CTestParticleModule_Setup::ResetSettings();
    }

    // Built on first use, so a test may change the definition before or after it adds modules.
    CParticleEmitterDefinition& Definition()
    {
        if (!Owned)
        {
            Owned = std::make_unique<CParticleEmitterDefinition>(CIndexedString(CString("Emitter"), 0));
            Owned->EmissionRate = 0.0f;
            Owned->MaxParticles = 1000;
        }
        return *Owned;
    }
    template <typename Module>
    Module& Add(const CClass& moduleClass)
    {
        auto* module = dynamic_cast<Module*>(Definition().AddModule(moduleClass));
        EXPECT_NE(module, nullptr);
        return *module;
    }
    // Exactly count new particles in one burst, then no more.
    CParticleEmitterData& Spawn(unsigned int count)
    {
        // The burst interval equals the update's step, so one burst falls due, and the emission
        // rate is the size of that burst.
        Definition().BurstInterval = 0.001f;
        Definition().EmissionRate = static_cast<float>(count);
        Emitter = new CParticleEmitterData;
        Emitter->SetDefinition(&Definition());
        Emitter->Update(0.001f);
        // The definition is shared with the running emitter, so setting its rate to 0 here stops
        // further bursts.
        Definition().EmissionRate = 0.0f;
        // Unlike a steady rate, a burst must give the exact count, since the tests address
        // particles by fixed indices.
        EXPECT_EQ(Emitter->GetNumParticles(), count);
        // The burst's update ran the tick modules once already: tests start from still particles.
        for (unsigned int i = 0; i < Emitter->GetNumParticles(); ++i)
            Velocity(i) = C3DVector();
        return *Emitter;
    }
    // Returns a reference into the emitter's array, so assigning to it changes what the modules
    // read. The index must be below the particle count.
    CParticleAge& Age(unsigned int i)
    {
        return ParticleElement<CVariantEmitterType_Age>(
            Emitter->GetPropertyArray(CVariantEmitterType::TYPE_Age)->at(i));
    }
    // Ages go to particles 0, 1, 2 and so on in list order; the list must not be longer than the
    // number spawned.
    void SetNormalizedAges(std::initializer_list<float> ages)
    {
        unsigned int i = 0;
        for (float t : ages)
            Age(i++).NormalizedAge = t;
    }
    C3DVector& Velocity(unsigned int i)
    {
        return ParticleElement<CVariantEmitterType_Velocity>(
            Emitter->GetPropertyArray(CVariantEmitterType::TYPE_Velocity)->at(i));
    }
    CVariantParticleRenderData& Record(unsigned int i) { return Emitter->GetRenderData()[i]; }
    // A Flipbook module bound to an instance of a flip-book with no frames: every particle shows the whole texture.
    void AddFrameLessFlipbook()
    {
        // The fixture keeps both objects in smart pointers for as long as the test runs. The book
        // must exist before the instance made from it.
        Book = new CResourceObject_FlipbookTexture(CString("b"));
        BookInstance = new CResourceObject_FlipbookTextureInstance(Book.Get(), CString("b.instance"));
        Add<CParticleModule_Flipbook>(Class_CParticleModule_Flipbook).FlipbookInstance = BookInstance.Get();
    }
    // Particle i's own keyframe j, as the curve modules keep it behind the element.
    template <typename Kind>
    auto ParticleKey(CVariantEmitterType::EEmitterVariantType type, unsigned int i, unsigned int j)
    {
        using Record = typename Kind::ElementType;
        // An element is its record followed directly by the particle's keyframes, so the first key
        // starts sizeof(Record) bytes in. Kind must match the array type, and j must be below the
        // number of keyframes kept; neither is checked here.
        const auto* element = reinterpret_cast<const unsigned char*>(Emitter->GetPropertyArray(type)->at(i));
        const auto* keys = reinterpret_cast<const CKeyframe<decltype(Record::Value)>*>(element + sizeof(Record));
        // Returned by value, so a test can hold the key while later updates or draws change the
        // array.
        return keys[j];
    }

    std::unique_ptr<CParticleEmitterDefinition> Owned;
    CSmartPointer<CParticleEmitterData> Emitter;
    CSmartPointer<CResourceObject_FlipbookTexture> Book;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> BookInstance;
};

// A one-pass material with the texture in its first stage.
CSmartPointer<CResourceObject_Material> Material(CResourceObject_Texture* texture)
{
    // The pass is created through XML first, because SetTexture addresses pass 0, stage 0.
    // Whatever the reading prints is captured to keep it out of the test output.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("flip.mat"));
    CaptureStdoutOf([&] {
        material->ReadFromXML(*ParseXml("<m><Array><object class='RenderPass' Index='0'/></Array></m>"));
    });
    material->SetTexture(texture, 0, 0);
    return material;
}

// Also used for texture coordinates, as these are two-component vectors too.
void ExpectSize(const C2DVector& actual, const C2DVector& expected, const std::string& what)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-4f) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f) << what;
}

void ExpectColor(const CColor& actual, const CColor& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}
} // namespace

// [SECTION] Curves

TEST_F(ParticleTickModulesTest, CurvesHoldTheirEndsAndBlendBetweenKeyframes)
{
    auto& size = Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife);
    // Two keyframes at 0.6 make the curve jump there: it arrives at (30, 60) and leaves from (50,
    // 50).
    size.Keyframes.Keyframes = Keys<C2DVector>({{0.2f, C2DVector(10, 20)}, {0.6f, C2DVector(30, 60)},
                                                {0.6f, C2DVector(50, 50)}});
    CParticleEmitterData& emitter = Spawn(6);
    // One age for each case: before the first key, on it, between two keys, on the doubled key,
    // after it, and at the end of life.
    SetNormalizedAges({0.0f, 0.2f, 0.4f, 0.6f, 0.9f, 1.0f});
    size.UpdateAllParticles(emitter, 0.1f);
    // At 0.4 the blend is (0.4 - 0.2) / (0.6 - 0.2) = 0.5, giving (20, 40). Exactly at 0.6 the
    // earlier of the two keys applies; past it the last key holds.
    const C2DVector expected[6] = {C2DVector(10, 20), C2DVector(10, 20), C2DVector(20, 40),
                                   C2DVector(30, 60), C2DVector(50, 50), C2DVector(50, 50)};
    for (unsigned int i = 0; i < 6; ++i)
        ExpectSize(Record(i).Size, expected[i], "particle " + std::to_string(i));

    // Two keyframes at one time: no division by zero on either side of them.
    const std::vector<CKeyframe<float>> same = {{0.5f, 1.0f}, {0.5f, 2.0f}};
    for (float t : {0.25f, 0.5f, 0.75f})
    {
        // Calls the sampler directly with two keys at 0.5. Up to and including that time the first
        // value holds, after it the second, so the zero-length span between them is never divided
        // by.
        const float v = SampleKeyframes(same.data(), same.size(), 0.0f, t,
                                        [](float a, float b, float f) { return a + (b - a) * f; });
        EXPECT_TRUE(std::isfinite(v)) << t;
        EXPECT_EQ(v, t <= 0.5f ? 1.0f : 2.0f) << t;
    }
}

TEST_F(ParticleTickModulesTest, NoKeyframesGiveTheRecordsLeadingValue)
{
    auto& size = Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife);
    auto& color = Add<CParticleModule_ColorOverLife>(Class_CParticleModule_ColorOverLife);
    // The curves are emptied before the spawn, because each particle takes its own copy of the
    // keyframes at birth.
    size.Keyframes.Keyframes.clear();
    color.Keyframes.Keyframes.clear();
    CParticleEmitterData& emitter = Spawn(2);
    for (unsigned int i = 0; i < 2; ++i)
    {
        // The records get values unlike the expected ones, so the checks show that the update
        // wrote them and did not merely leave them.
        Record(i).Size = C2DVector(1, 1);
        Record(i).Color = CColor(0, 0, 0, 0);
    }
    SetNormalizedAges({0.0f, 0.7f});
    size.UpdateAllParticles(emitter, 0.1f);
    color.UpdateAllParticles(emitter, 0.1f);
    for (unsigned int i = 0; i < 2; ++i)
    {
        // With no keyframe to sample, the size falls back to 100 by 100 and the color to opaque
        // white.
        ExpectSize(Record(i).Size, C2DVector(100, 100), "leading size");
        ExpectColor(Record(i).Color, CColor(1, 1, 1, 1));
    }
}

#if defined(__GLIBC__)
TEST_F(ParticleTickModulesTest, OneDrawPerKeyframeSpreadsEveryComponentByTheSameAmount)
{
    auto& size = Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife);
    size.Keyframes.Keyframes = Keys<C2DVector>({{0.0f, C2DVector(10, 10)}, {1.0f, C2DVector(20, 20)}});
    size.KeyframeRanges.Keyframes = Keys<C2DVector>({{0.0f, C2DVector(10, 10)}, {1.0f, C2DVector(0, 4)}});
    // Seeded directly before the spawn, so the keyframe draws of the first particle open the
    // sequence.
    std::srand(99);
    Spawn(200);
    CRandReplica replica(99);
    for (unsigned int i = 0; i < 200; ++i)
    {
        const auto first = ParticleKey<CVariantEmitterType_SizeOverLife>(CVariantEmitterType::TYPE_SizeOverLife, i, 0);
        const auto last = ParticleKey<CVariantEmitterType_SizeOverLife>(CVariantEmitterType::TYPE_SizeOverLife, i, 1);
        // Two draws a particle, in keyframe order. Both must be taken from the replica for every
        // particle, even for a component whose range is 0, or the following particles would be
        // compared with the wrong numbers.
        const float r0 = replica.Unit() - 0.5f, r1 = replica.Unit() - 0.5f;
        EXPECT_FLOAT_EQ(first.Value.X, 10.0f + r0 * 10.0f);
        EXPECT_FLOAT_EQ(last.Value.Y, 20.0f + r1 * 4.0f);
        // A range of 0 leaves the component exactly as given, whatever was drawn.
        EXPECT_EQ(last.Value.X, 20.0f);
        // x and y move together, within [-5, 4.9997].
        EXPECT_EQ(first.Value.X, first.Value.Y);
        EXPECT_GE(first.Value.X - 10.0f, -5.0f);
        EXPECT_LE(first.Value.X - 10.0f, 4.9997f);
    }
}
#endif

TEST_F(ParticleTickModulesTest, ABornParticleShowsTheUnspreadStartThenItsOwnCurve)
{
    auto& color = Add<CParticleModule_ColorOverLife>(Class_CParticleModule_ColorOverLife);
    color.Keyframes.Keyframes = Keys<CColor>({{0.0f, CColor(0.5f, 0.5f, 0.5f, 1.0f)}});
    color.KeyframeRanges.Keyframes = Keys<CColor>({{0.0f, CColor(1, 1, 1, 1)}});
    CParticleEmitterData& emitter = Spawn(1);
    // Cleared so that the color seen after the next call must come from InitializeParticle, which
    // also draws a new spread for this particle.
    Record(0).Color = CColor(0, 0, 0, 0);
    color.InitializeParticle(emitter, {0});
    // At birth the record shows the module's own first keyframe, while the spread value is already
    // stored behind the particle's element.
    ExpectColor(Record(0).Color, CColor(0.5f, 0.5f, 0.5f, 1.0f));
    const CColor own =
        ParticleKey<CVariantEmitterType_ColorOverLife>(CVariantEmitterType::TYPE_ColorOverLife, 0, 0).Value;
    EXPECT_NE(own.r, 0.5f);
    // One draw moves the four channels alike.
    EXPECT_FLOAT_EQ(own.a - 1.0f, own.r - 0.5f);
    // From the first update on, the particle's own keyframe is sampled, so the record changes from
    // the plain color to the spread one even at age 0.
    SetNormalizedAges({0.0f});
    color.UpdateAllParticles(emitter, 0.1f);
    ExpectColor(Record(0).Color, own);
}

// The two modules treat the record differently: the rate module adds to the rotation it finds, and
// the curve module replaces it.
TEST_F(ParticleTickModulesTest, RotationRateAddsRateTimesStepAndNeverSetsTheRotationAtBirth)
{
    auto& rate = Add<CParticleModule_RotationRateOverLife>(Class_CParticleModule_RotationRateOverLife);
    rate.Keyframes.Keyframes = Keys<float>({{0.0f, Pi}, {1.0f, Pi}});
    auto& rotation = Add<CParticleModule_RotationOverLife>(Class_CParticleModule_RotationOverLife);
    rotation.Keyframes.Keyframes = Keys<float>({{0.0f, 0.25f}, {1.0f, 1.25f}});
    CParticleEmitterData& emitter = Spawn(1);
    EXPECT_TRUE(Definition().HasRotation);

    // A value other than 0, so that a reset at birth would be noticed.
    Record(0).Rotation = 1.0f;
    rate.InitializeParticle(emitter, {0});
    EXPECT_EQ(Record(0).Rotation, 1.0f);
    for (int k = 0; k < 3; ++k)
        rate.UpdateAllParticles(emitter, 0.1f);
    // Three steps of 0.1 seconds at pi radians a second add about 0.942 to the starting 1.
    EXPECT_NEAR(Record(0).Rotation, 1.0f + 3.0f * 0.1f * Pi, 1e-5f);

    SetNormalizedAges({0.5f});
    rotation.UpdateAllParticles(emitter, 0.1f);
    // Halfway between 0.25 and 1.25 is 0.75, and nothing of the rotation gathered above remains.
    EXPECT_NEAR(Record(0).Rotation, 0.75f, 1e-6f);
}

TEST_F(ParticleTickModulesTest, KeyframesBeyondTheReservedRoomAreDroppedAndReported)
{
    // The test module asks first for a size array with room for two keyframes a particle.
    CTestParticleModule_Setup::KeyframeRoom = 2;
    // Must be added before the size module, so that the small array is already in place when that
    // module asks for its own.
    Add<CTestParticleModule_Setup>(Class_CTestParticleModule_Setup);
    auto& size = Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife);
    size.Keyframes.Keyframes = Keys<C2DVector>({{0.0f, C2DVector(1, 1)}, {0.5f, C2DVector(2, 2)},
                                                {0.8f, C2DVector(3, 3)}, {1.0f, C2DVector(4, 4)}});
    // The capture surrounds the spawn because the report is made while the emitter is set up and
    // its particles are born. It names both the kept and the wanted number of keyframes.
    std::string output = CaptureStdoutOf([&] { Spawn(20); });
    EXPECT_NE(output.find("SizeOverLife keeps 2 of its 4 keyframes per particle"), std::string::npos) << output;
    SetNormalizedAges({1.0f});
    size.UpdateAllParticles(*Emitter, 0.1f);
    // The keys at 0.8 and 1.0 were dropped, so the one at 0.5 is now the last and holds to the end
    // of life.
    ExpectSize(Record(0).Size, C2DVector(2, 2), "the last kept keyframe");
}

// [SECTION] Legacy file forms

TEST_F(ParticleTickModulesTest, OlderSizeKeysBuildTheCurveUnlessKeyframesAreGiven)
{
    // The older form gives a start and a change, not an end: x runs from 10 to 10 + 20 = 30. The
    // missing y counts as 0 in both.
    auto delta = ReadModule<CParticleModule_SizeOverLife>(
        "<object><StartSize x='10'/><DeltaSize x='20'/></object>");
    ASSERT_EQ(delta->Keyframes.Keyframes.size(), 2u);
    EXPECT_EQ(delta->Keyframes.Keyframes[0].Time, 0.0f);
    ExpectSize(delta->Keyframes.Keyframes[0].Value, C2DVector(10, 0), "start");
    EXPECT_EQ(delta->Keyframes.Keyframes[1].Time, 1.0f);
    ExpectSize(delta->Keyframes.Keyframes[1].Value, C2DVector(30, 0), "start plus delta");
    // The ranges get as many keyframes as the curve, although the file names none.
    ASSERT_EQ(delta->KeyframeRanges.Keyframes.size(), 2u);

    // Size thresholds are used as they stand, and the built keyframes stay in time order.
    auto late = ReadModule<CParticleModule_SizeOverLife>("<object Threshhold2='1.5'><Size2 x='7' y='8'/></object>");
    ASSERT_EQ(late->Keyframes.Keyframes.size(), 4u);
    EXPECT_EQ(late->Keyframes.Keyframes[3].Time, 1.5f);
    ExpectSize(late->Keyframes.Keyframes[3].Value, C2DVector(7, 8), "second sample");
    EXPECT_EQ(late->Keyframes.Keyframes[2].Time, 1.0f);

    // A "Keyframes" child wins over every legacy key.
    CParticleModule_SizeOverLife written(CIndexedString(CString("w"), 0));
    written.Keyframes.Keyframes = Keys<C2DVector>({{0.25f, C2DVector(5, 6)}});
    CXmlElement element(CString("object"));
    written.WriteToXML(element, true);
    // The legacy element is added to an already written module, so one element holds both forms
    // and the reader has to choose.
    auto* legacy = new CXmlElement(CString("StartSize"));
    legacy->setAttribute(CString("x"), 99.0f);
    element.addChildElement(legacy);
    auto back = std::make_unique<CParticleModule_SizeOverLife>(CIndexedString(CString("b"), 0));
    back->ReadFromXML(element);
    // One keyframe at 0.25 shows that the 99 was ignored. Building from the older key would have
    // produced more than one.
    ASSERT_EQ(back->Keyframes.Keyframes.size(), 1u);
    EXPECT_EQ(back->Keyframes.Keyframes[0].Time, 0.25f);
    ExpectSize(back->Keyframes.Keyframes[0].Value, C2DVector(5, 6), "written keyframe");

    // Nothing legacy is ever written.
    std::vector<std::string> children;
    // Text nodes are skipped, so that only real child elements are compared.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement())
            children.push_back(child->getTagName().c_str());
    // StartSize is the child this test added itself. The two before it are all that writing
    // produced, in that order.
    EXPECT_EQ(children, (std::vector<std::string>{"Keyframes", "KeyframeRanges", "StartSize"}));
    EXPECT_FALSE(element.hasAttribute(CString("Threshhold1")));
}

TEST_F(ParticleTickModulesTest, OlderColorKeysClampTheirThresholdsAndHoldStartAndEnd)
{
    auto clamped = ReadModule<CParticleModule_ColorOverLife>(
        "<object Color1Threshhold='-1' Color2Threshhold='1.5' Color4Threshhold='2'><Color2 r='0.5'/></object>");
    ASSERT_EQ(clamped->Keyframes.Keyframes.size(), 4u);
    const std::vector<CKeyframe<CColor>>& keys = clamped->Keyframes.Keyframes;
    EXPECT_EQ(keys[0].Time, 0.0f);
    EXPECT_FLOAT_EQ(keys[1].Time, 0.66f);
    EXPECT_FLOAT_EQ(keys[2].Time, 0.9999f);
    // Finding the second sample's color at index 2 proves the sorting. Its missing green and blue
    // read as 0 and its missing alpha as 1.
    ExpectColor(keys[2].Value, CColor(0.5f, 0, 0, 1));
    EXPECT_EQ(keys[3].Time, 1.0f);

    // Here the missing channels read as 1, so a start with green and blue at 0 is red, and an end
    // without them keeps both at 1. In the range a missing channel reads as 0, meaning no spread.
    auto startEnd = ReadModule<CParticleModule_ColorOverLife>(
        "<object><StartColor g='0' b='0'/><EndColor r='0' a='0.5'/><EndColorRange r='0.2'/></object>");
    ASSERT_EQ(startEnd->Keyframes.Keyframes.size(), 4u);
    const CColor red(1, 0, 0, 1), endColor(0, 1, 1, 0.5f);
    // The start color still holds at 0.2 and the end color is already reached at 0.8, so the blend
    // happens between those ages and not over the whole life.
    ExpectColor(startEnd->Keyframes.GetValue(0.2f), red);
    ExpectColor(startEnd->Keyframes.GetValue(0.8f), endColor);
    ExpectColor(startEnd->KeyframeRanges.GetValue(1.0f), CColor(0.2f, 0, 0, 0));

    // Two samples give two keyframes, the second at its usual threshold of 0.33.
    auto two = ReadModule<CParticleModule_ColorOverLife>("<object Type='Two Samples'/>");
    EXPECT_EQ(two->Keyframes.Keyframes.size(), 2u);
    EXPECT_FLOAT_EQ(two->Keyframes.Keyframes[1].Time, 0.33f);
}

TEST_F(ParticleTickModulesTest, OlderRotationAndOrbitKeysBuildConstantOrLinearCurves)
{
    // Start 1 plus change 2 gives an end of 3 radians, and the change's range becomes the spread
    // of the last keyframe.
    auto rotation = ReadModule<CParticleModule_RotationOverLife>(
        "<object><StartRotation radians='1'/><DeltaRotation radians='2'/><DeltaRotationRange radians='0.5'/></object>");
    ASSERT_EQ(rotation->Keyframes.Keyframes.size(), 2u);
    EXPECT_EQ(rotation->Keyframes.Keyframes[1].Value, 3.0f);
    EXPECT_EQ(rotation->KeyframeRanges.Keyframes[1].Value, 0.5f);

    // A single rate becomes a curve of two keyframes. The file gives degrees and the curve holds
    // radians, so 90 reads as pi / 2.
    auto orbit = ReadModule<CParticleModule_Orbit>("<object><RotationRate yaw='90' pitch='0' roll='0'/></object>");
    ASSERT_EQ(orbit->Keyframes.Keyframes.size(), 2u);
    EXPECT_NEAR(orbit->Keyframes.Keyframes[1].Value.Yaw, Pi / 2.0f, 1e-5f);
    EXPECT_EQ(orbit->KeyframeRanges.Keyframes.size(), 2u);
}

TEST_F(ParticleTickModulesTest, DeprecatedModulesBecomeCurrentOnesWhenTheEmitterIsRead)
{
    // Reads a whole emitter, since the replacement of old modules belongs to the definition's
    // reading and not to that of a single module.
    auto read = [](const std::string& modules) {
        auto definition = std::make_unique<CParticleEmitterDefinition>(CIndexedString(CString("e"), 0));
        definition->ReadFromXML(*ParseXml("<object>" + modules + "</object>"));
        return definition;
    };
    // Channels left out of the simple module read as 0, alpha included.
    auto simple = read("<object class='CParticleModule_ColorOverLifeSimple'><StartColor r='1'/>"
                       "<EndColor b='1' a='1'/><EndColorRange a='0.5'/></object>");
    auto* color = dynamic_cast<CParticleModule_ColorOverLife*>(simple->FindModule(Class_CParticleModule_ColorOverLife));
    ASSERT_NE(color, nullptr);
    // The old module must be gone and not merely joined by the new one, or both would set the
    // color.
    EXPECT_EQ(simple->FindModule(Class_CParticleModule_ColorOverLifeSimple), nullptr);
    ASSERT_EQ(color->Keyframes.Keyframes.size(), 2u);
    ExpectColor(color->Keyframes.GetValue(0.0f), CColor(1, 0, 0, 0));
    ExpectColor(color->Keyframes.GetValue(1.0f), CColor(0, 0, 1, 1));
    ExpectColor(color->KeyframeRanges.GetValue(1.0f), CColor(0, 0, 0, 0.5f));

    // An existing ColorOverLife has its curves replaced.
    auto replaced = read("<object class='CParticleModule_ColorOverLife' Type='Two Samples'/>"
                         "<object class='CParticleModule_ColorOverLifeSimple'><EndColor g='1'/></object>");
    color = dynamic_cast<CParticleModule_ColorOverLife*>(replaced->FindModule(Class_CParticleModule_ColorOverLife));
    ASSERT_NE(color, nullptr);
    ASSERT_EQ(color->Keyframes.Keyframes.size(), 2u);
    EXPECT_EQ(color->Keyframes.Keyframes[1].Time, 1.0f);
    ExpectColor(color->Keyframes.Keyframes[1].Value, CColor(0, 1, 0, 0));

    // One old module is split in two: the start position and its range become a box, and the force
    // vector becomes a uniform force. Its length is the strength and its unit vector the
    // direction, so z -980 gives 980 along (0, 0, -1).
    auto position = read("<object class='CParticleModule_PositionOverTime'><StartPosition x='1' y='2' z='3'/>"
                         "<StartPositionRange x='4' y='5' z='6'/><Force z='-980'/></object>");
    auto* force = dynamic_cast<CParticleModule_Force*>(position->FindModule(Class_CParticleModule_Force));
    auto* box =
        dynamic_cast<CParticleModule_InitialPosition*>(position->FindModule(Class_CParticleModule_InitialPosition));
    ASSERT_NE(force, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(force->Type, CParticleModule_Force::TYPE_Uniform);
    EXPECT_FLOAT_EQ(force->Strength, 980.0f);
    ExpectVector(force->Direction, C3DVector(0, 0, -1));
    EXPECT_EQ(box->Type, CParticleModule_InitialPosition::TYPE_Box);
    ExpectVector(box->Position, C3DVector(1, 2, 3));
    ExpectVector(box->BoxExtents, C3DVector(4, 5, 6));
    ExpectVector(box->Scale, C3DVector(1, 1, 1));

    // Without a Force element the new module gets strength 0 and no direction. It must not keep
    // the Force module's usual downward pull, or particles that used to stand still would start
    // falling.
    auto still = read("<object class='CParticleModule_PositionOverTime'/>");
    force = dynamic_cast<CParticleModule_Force*>(still->FindModule(Class_CParticleModule_Force));
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->Strength, 0.0f);
    ExpectVector(force->Direction, C3DVector());

    // Only current modules are written.
    CXmlElement written(CString("object"));
    position->WriteToXML(written, false);
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
    {
        // Hides the outer element of the same name inside the loop; the loop walks on through
        // child and does not need it.
        const std::string written = child->getStringAttribute("class", CString::EmptyString).c_str();
        EXPECT_EQ(written.find("OverTime"), std::string::npos) << written;
    }
}

// [SECTION] Motion

TEST_F(ParticleTickModulesTest, OrbitTurnsAQuarterAboutTheEmitterInOneSecondAtHalfPiPerSecond)
{
    auto& orbit = Add<CParticleModule_Orbit>(Class_CParticleModule_Orbit);
    // One keyframe is a constant rate, here pi / 2 radians a second of yaw, which turns about z.
    orbit.Keyframes.Keyframes = Keys<CEulerRotation>({{0.0f, CEulerRotation(Pi / 2.0f, 0, 0)}});
    CParticleEmitterData& emitter = Spawn(2);
    Record(0).Position = C3DVector(1, 0, 0);
    Velocity(0) = C3DVector(2, 0, 0);
    Record(1).Position = C3DVector();
    // Ten steps of 0.1 seconds make one second. Small steps also check that the turns add up
    // without the distance from the centre drifting.
    for (int k = 0; k < 10; ++k)
        orbit.UpdateAllParticles(emitter, 0.1f);
    ExpectVector(Record(0).Position, C3DVector(0, 1, 0), 1e-4f);
    // The velocity turns along with the position. Otherwise a moving particle would leave the
    // circle in its old heading.
    ExpectVector(Velocity(0), C3DVector(0, 2, 0), 1e-4f);
    // A particle on the axis has no distance to turn, so it stays where it is.
    ExpectVector(Record(1).Position, C3DVector());

    // About the emitter's own axes and origin: its z axis lies along the world's y after a quarter turn about x.
    Definition().IsWorldSpace = true;
    emitter.WorldOrigin = C3DVector(100, 0, 0);
    emitter.WorldRotation = CQuaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    // One unit along x from the emitter's origin. The orbit now runs in the world's x-z plane, so
    // after a quarter turn x is back at 100 and the unit lies on z; the test accepts either sign.
    Record(0).Position = C3DVector(101, 0, 0);
    for (int k = 0; k < 10; ++k)
        orbit.UpdateAllParticles(emitter, 0.1f);
    const C3DVector p = Record(0).Position;
    EXPECT_NEAR(p.X, 100.0f, 1e-3f);
    EXPECT_NEAR(p.Y, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.Z), 1.0f, 1e-3f);
}

TEST_F(ParticleTickModulesTest, OrbitRatesWrapAndANewOrbitMovesNothing)
{
    auto& orbit = Add<CParticleModule_Orbit>(Class_CParticleModule_Orbit);
    CParticleEmitterData& emitter = Spawn(1);
    Record(0).Position = C3DVector(3, 4, 5);
    Velocity(0) = C3DVector(1, 0, 0);
    // One second of updates with the curve a new module starts with must leave position and
    // velocity alone, so adding an orbit has no effect until a rate is set.
    for (int k = 0; k < 5; ++k)
        orbit.UpdateAllParticles(emitter, 0.2f);
    ExpectVector(Record(0).Position, C3DVector(3, 4, 5), 1e-5f);
    ExpectVector(Velocity(0), C3DVector(1, 0, 0), 1e-5f);

    // A rate read from a file is kept as it stands; each particle's copy wraps, so 4 rad/s runs the other way.
    orbit.Keyframes.Keyframes = Keys<CEulerRotation>({{0.0f, CEulerRotation()}});
    orbit.Keyframes.Keyframes[0].Value.Yaw = 4.0f;
    // Particles keep the keyframes copied at birth, so the changed curve reaches this one through
    // a fresh InitializeParticle.
    orbit.InitializeParticle(emitter, {0});
    const auto key = ParticleKey<CVariantEmitterType_Orbit>(CVariantEmitterType::TYPE_Orbit, 0, 0);
    // 4 lies beyond pi, so the copy holds 4 - 2 * pi, about -2.283: the same angle, but a turn in
    // the opposite direction when used as a rate.
    EXPECT_NEAR(key.Value.Yaw, 4.0f - 2.0f * Pi, 1e-5f);
}

TEST_F(ParticleTickModulesTest, UniformForceAddsStrengthAlongItsUnitDirection)
{
    auto& force = Add<CParticleModule_Force>(Class_CParticleModule_Force);
    CParticleEmitterData& emitter = Spawn(2);
    Velocity(0) = C3DVector(1, 2, 3);
    // The force starts out as 980 along negative z. Over 0.1 seconds that is -98, added to the
    // velocity already there, so z goes from 3 to -95.
    force.UpdateAllParticles(emitter, 0.1f);
    ExpectVector(Velocity(0), C3DVector(1, 2, 3 - 98.0f), 1e-3f);
    ExpectVector(Velocity(1), C3DVector(0, 0, -98.0f), 1e-3f);

    // The length of the direction must not count as extra strength: (0, 0, 2) still adds 98 and
    // not 196. The update stores the unit vector back in the module, which the next check relies
    // on.
    force.Direction = C3DVector(0, 0, 2);
    Velocity(0) = C3DVector();
    force.UpdateAllParticles(emitter, 0.1f);
    ExpectVector(force.Direction, C3DVector(0, 0, 1));
    ExpectVector(Velocity(0), C3DVector(0, 0, 98.0f), 1e-3f);

    // A zero direction cannot be normalized, so the update adds nothing and the velocity keeps its
    // 98.
    force.Direction = C3DVector();
    force.UpdateAllParticles(emitter, 0.1f);
    ExpectVector(Velocity(0), C3DVector(0, 0, 98.0f), 1e-3f);

    // A world-space emitter turned a quarter about x pulls along its own turned axis.
    force.Direction = C3DVector(0, 0, -1);
    Definition().IsWorldSpace = true;
    emitter.WorldRotation = CQuaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    Velocity(0) = C3DVector();
    force.UpdateAllParticles(emitter, 0.1f);
    // The quarter turn about x carries negative z onto positive y, so the same 98 now appears
    // there.
    ExpectVector(Velocity(0), C3DVector(0, 98.0f, 0), 1e-3f);
}

TEST_F(ParticleTickModulesTest, PointForceFallsOffToMaxDistanceAndStaysFinite)
{
    auto& force = Add<CParticleModule_Force>(Class_CParticleModule_Force);
    force.Type = CParticleModule_Force::TYPE_Point;
    force.Strength = 100.0f;
    // The distance is measured from this point, not from the emitter's origin, which is why the
    // places below share its y of 10.
    force.Point = C3DVector(0, 10, 0);
    CParticleEmitterData& emitter = Spawn(4);
    // Distances of 250, 1000, 0 and 5000. At 250 the falloff leaves 1 - 250 / 1000 = 0.75, which
    // over half a second at strength 100 makes 37.5.
    const C3DVector places[4] = {C3DVector(250, 10, 0), C3DVector(1000, 10, 0), C3DVector(0, 10, 0),
                                 C3DVector(5000, 10, 0)};
    for (unsigned int i = 0; i < 4; ++i)
        Record(i).Position = places[i];
    force.UpdateAllParticles(emitter, 0.5f);
    // 0.75 of the strength towards the point; nothing at MaxDistance, at the point itself or beyond.
    ExpectVector(Velocity(0), C3DVector(-0.75f * 100.0f * 0.5f, 0, 0), 1e-3f);
    for (unsigned int i = 1; i < 4; ++i)
        ExpectVector(Velocity(i), C3DVector());

    // A world-space particle is measured in the emitter's frame and pulled along the turned direction.
    Definition().IsWorldSpace = true;
    emitter.WorldOrigin = C3DVector(0, 0, 100);
    emitter.WorldRotation = CQuaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    // Taking off the origin leaves (-10, 250, 0), and undoing the quarter turn about z gives (250,
    // 10, 0), the first place from above. The pull is therefore the same 37.5, turned from
    // negative x to negative y.
    Record(0).Position = C3DVector(-10, 250, 100);
    Velocity(0) = C3DVector();
    force.UpdateAllParticles(emitter, 0.5f);
    ExpectVector(Velocity(0), C3DVector(0, -0.75f * 100.0f * 0.5f, 0), 1e-3f);
    // Back to the emitter's own space, so the positions below are measured directly from the point
    // again.
    Definition().IsWorldSpace = false;

    // A negative power near MaxDistance gives no number: no force rather than an infinite one.
    force.FalloffPower = -10.0f;
    // At 999.99 of 1000 about 0.00001 of the falloff is left. Raised to the power -10 that is
    // about 1e50, more than a float can hold.
    Record(0).Position = C3DVector(999.99f, 10, 0);
    force.UpdateAllParticles(emitter, 0.5f);
    for (unsigned int i = 0; i < 4; ++i)
    {
        const C3DVector v = Velocity(i);
        EXPECT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z)) << i;
    }
}

// Numbers are written to four decimals, so the values chosen here come back rounded: 12.345678 as
// 12.3457 and 250.55555 as 250.5556.
TEST_F(ParticleTickModulesTest, PointForceRoundTripsItsSettingsAndUniformWritesNoPoint)
{
    CParticleModule_Force point(CIndexedString(CString("p"), 0));
    point.Type = CParticleModule_Force::TYPE_Point;
    point.Strength = 12.345678f;
    point.MaxDistance = 250.55555f;
    point.FalloffPower = 2.5f;
    point.Point = C3DVector(1.23456f, -2.0f, 3.0f);
    // Set to something other than the usual direction to show that a point force does not write
    // it: the module read back has its own (0, 0, -1).
    point.Direction = C3DVector(1, 0, 0);
    CXmlElement element(CString("object"));
    point.WriteToXML(element, true);
    EXPECT_EQ(element.getChildByName(CString("Direction")), nullptr);
    auto back = std::make_unique<CParticleModule_Force>(CIndexedString(CString("b"), 0));
    back->ReadFromXML(element);
    EXPECT_EQ(back->Type, CParticleModule_Force::TYPE_Point);
    EXPECT_FLOAT_EQ(back->Strength, 12.3457f);
    EXPECT_FLOAT_EQ(back->MaxDistance, 250.5556f);
    EXPECT_FLOAT_EQ(back->FalloffPower, 2.5f);
    ExpectVector(back->Point, C3DVector(1.2346f, -2.0f, 3.0f));
    ExpectVector(back->Direction, C3DVector(0, 0, -1));

    CParticleModule_Force uniform(CIndexedString(CString("u"), 0));
    CXmlElement uniformElement(CString("object"));
    uniform.WriteToXML(uniformElement, true);
    EXPECT_EQ(uniformElement.getChildByName(CString("Point")), nullptr);
    EXPECT_FALSE(uniformElement.hasAttribute(CString("MaxDistance")));
    EXPECT_NE(uniformElement.getChildByName(CString("Direction")), nullptr);

    // An unknown type reads as Uniform, and a MaxDistance below 1 is raised to 1.
    auto near = ReadModule<CParticleModule_Force>("<object Type='Attractor' MaxDistance='0.5'/>");
    EXPECT_EQ(near->Type, CParticleModule_Force::TYPE_Uniform);
    EXPECT_EQ(near->MaxDistance, 1.0f);
}

// The bounce looks at the height and not at the direction of travel, so a particle that stays
// below the floor is reflected again on each update.
TEST_F(ParticleTickModulesTest, BounceReflectsTheYSpeedBelowTheFloorEveryUpdate)
{
    auto& bounce = Add<CParticleModule_Bounce>(Class_CParticleModule_Bounce);
    CParticleEmitterData& emitter = Spawn(2);
    // One particle below the floor and one above it, falling at the same speed. The module changes
    // no position, so the first is still below at the second update.
    Record(0).Position = C3DVector(0, -1, 0);
    Velocity(0) = C3DVector(3, -10, 0);
    Record(1).Position = C3DVector(0, 1, 0);
    Velocity(1) = C3DVector(0, -10, 0);
    bounce.UpdateAllParticles(emitter, 0.1f);
    // The y speed is reversed and scaled by 0.4: -10 becomes 4, and at the next update 4 becomes
    // -1.6. The sideways speed of 3 is kept.
    ExpectVector(Velocity(0), C3DVector(3, 4, 0), 1e-5f);
    ExpectVector(Velocity(1), C3DVector(0, -10, 0));
    bounce.UpdateAllParticles(emitter, 0.1f);
    EXPECT_NEAR(Velocity(0).Y, -1.6f, 1e-5f);

    auto read = ReadModule<CParticleModule_Bounce>("<object floor='-5' bounciness='0.8'/>");
    EXPECT_EQ(read->floor, -5.0f);
    EXPECT_FLOAT_EQ(read->bounciness, 0.8f);
}

TEST_F(ParticleTickModulesTest, FlipbookShowsTheFrameOfEachParticlesAge)
{
    CSmartPointer<CResourceObject_FlipbookTexture> book = new CResourceObject_FlipbookTexture(CString("smoke"));
    book->Interval = 0.1f;
    for (int frame = 0; frame < 8; ++frame)
    {
        book->SetImageData(frame, *new CResourceObject_Texture(CString("page"), 2, 2, PF_RGB888));
        // Eight frames side by side, each an eighth of the width and the lower half of the height.
        // Frame 3 starts at (0.375, 0.5).
        book->SetFrameUVData(static_cast<unsigned int>(frame), C2DVector(0.125f * frame, 0.5f),
                             C2DVector(0.125f, 0.5f));
    }
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance(
        new CResourceObject_FlipbookTextureInstance(book.Get(), CString("smoke.instance")));
    CSmartPointer<CResourceObject_Material> material = Material(instance.Get());
    auto& flipbook = Add<CParticleModule_Flipbook>(Class_CParticleModule_Flipbook);
    // The material must be set before the spawn, because the module takes its flip-book instance
    // from the material when the emitter's data is set up.
    Definition().SetMaterial(material.Get());
    CParticleEmitterData& emitter = Spawn(3);
    ASSERT_EQ(flipbook.FlipbookInstance.Get(), instance.Get());

    const float ages[3] = {0.0f, 0.35f, 5.0f};
    // The frame is the age divided by the interval: 0.35 / 0.1 gives frame 3. An age of 5 would be
    // frame 50, and the last one, 7, holds instead of starting over.
    const int frames[3] = {0, 3, 7};
    for (unsigned int i = 0; i < 3; ++i)
        Age(i).Age = ages[i];
    flipbook.UpdateAllParticles(emitter, 0.1f);
    for (unsigned int i = 0; i < 3; ++i)
    {
        ExpectSize(Record(i).UVMin, C2DVector(0.125f * frames[i], 0.5f), "frame start");
        // The record stores both corners, while the book stores a start and a size, so the end is
        // their sum: frame 3 ends at (0.5, 1).
        ExpectSize(Record(i).UVMax, C2DVector(0.125f * (frames[i] + 1), 1.0f), "frame end");
    }

    // A frame the texture does not have shows the whole texture.
    CSmartPointer<CResourceObject_FlipbookTexture> empty = new CResourceObject_FlipbookTexture(CString("empty"));
    empty->Interval = 0.1f;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> blank(
        new CResourceObject_FlipbookTextureInstance(empty.Get(), CString("empty.instance")));
    // Bound by hand after the spawn; the update uses whichever instance the module holds at that
    // moment.
    flipbook.FlipbookInstance = blank.Get();
    flipbook.UpdateAllParticles(emitter, 0.1f);
    ExpectSize(Record(1).UVMin, C2DVector(0, 0), "missing frame");
    ExpectSize(Record(1).UVMax, C2DVector(1, 1), "missing frame");

    // No material keeps what was bound; a material whose texture is no flip-book unbinds.
    Definition().SetMaterial(nullptr);
    // Called directly to repeat the binding step on the running emitter, without a new spawn.
    flipbook.SetEmitterData(emitter);
    EXPECT_EQ(flipbook.FlipbookInstance.Get(), blank.Get());
    CSmartPointer<CResourceObject_Material> plain =
        Material(new CResourceObject_Texture(CString("plain"), 2, 2, PF_RGB888));
    Definition().SetMaterial(plain.Get());
    flipbook.SetEmitterData(emitter);
    EXPECT_EQ(flipbook.FlipbookInstance.Get(), nullptr);
}

// The newest ribbon point is left out by the size, color, rotation, orbit and force modules. The
// bounce and the flip-book work on all points, so the two groups are checked separately.
TEST_F(ParticleTickModulesTest, ARibbonsNewestPointIsBouncedAndFlipbookedButNotMovedOrCurved)
{
    // The type is set before the spawn, so the emitter is a ribbon from its first update on.
    Definition().EmitterType = CParticleEmitterDefinition::EMITTER_Ribbon;
    auto& size = Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife);
    size.Keyframes.Keyframes = Keys<C2DVector>({{0.0f, C2DVector(7, 7)}});
    auto& color = Add<CParticleModule_ColorOverLife>(Class_CParticleModule_ColorOverLife);
    color.Keyframes.Keyframes = Keys<CColor>({{0.0f, CColor(0.5f, 0.5f, 0.5f, 0.5f)}});
    auto& rotation = Add<CParticleModule_RotationOverLife>(Class_CParticleModule_RotationOverLife);
    rotation.Keyframes.Keyframes = Keys<float>({{0.0f, 2.0f}});
    auto& orbit = Add<CParticleModule_Orbit>(Class_CParticleModule_Orbit);
    orbit.Keyframes.Keyframes = Keys<CEulerRotation>({{0.0f, CEulerRotation(Pi / 2.0f, 0, 0)}});
    Add<CParticleModule_Force>(Class_CParticleModule_Force);
    Add<CParticleModule_Bounce>(Class_CParticleModule_Bounce);
    AddFrameLessFlipbook();

    CParticleEmitterData& emitter = Spawn(3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        // The values let each module show its effect: y -1 lies below the floor, and the distance
        // from the origin gives the orbit something to turn. Size, color, rotation and texture
        // corner all differ from what the modules would write.
        Record(i).Position = C3DVector(1, -1, 0);
        Record(i).Size = C2DVector(1, 1);
        Record(i).Color = CColor(0, 0, 0, 0);
        Record(i).Rotation = 0.0f;
        Record(i).UVMin = C2DVector(0.5f, 0.5f);
        Velocity(i) = C3DVector(0, -10, 0);
    }
    // Runs the modules by hand, in the definition's own order, so that the emitter's update does
    // not age or move the points as well.
    for (CParticleModuleBase* module : Definition().GetTickModuleList())
        module->UpdateAllParticles(emitter, 0.1f);

    for (unsigned int i = 0; i < 3; ++i)
    {
        // New points are appended, so the last index is the newest.
        const bool newest = i == 2;
        const std::string what = newest ? "newest" : "older";
        EXPECT_EQ(Record(i).Size.X, newest ? 1.0f : 7.0f) << what;
        EXPECT_EQ(Record(i).Color.a, newest ? 0.0f : 0.5f) << what;
        EXPECT_EQ(Record(i).Rotation, newest ? 0.0f : 2.0f) << what;
        EXPECT_EQ(Record(i).UVMin.X, 0.0f) << what;
        // The orbit moves the older points off x 1, while the newest must still be exactly there.
        EXPECT_EQ(Record(i).Position.X == 1.0f, newest) << what;
        if (newest)
            ExpectVector(Velocity(i), C3DVector(0, 4, 0));
        else
            EXPECT_LT(Velocity(i).Z, -90.0f) << what;
    }
}

TEST_F(ParticleTickModulesTest, AnUpdateOfEveryTickModuleTakesNoHeapBlock)
{
    Add<CParticleModule_SizeOverLife>(Class_CParticleModule_SizeOverLife).Keyframes.Keyframes =
        Keys<C2DVector>({{0.0f, C2DVector(1, 1)}, {0.5f, C2DVector(5, 5)}, {1.0f, C2DVector(2, 2)}});
    Add<CParticleModule_ColorOverLife>(Class_CParticleModule_ColorOverLife);
    Add<CParticleModule_RotationOverLife>(Class_CParticleModule_RotationOverLife);
    Add<CParticleModule_RotationRateOverLife>(Class_CParticleModule_RotationRateOverLife);
    Add<CParticleModule_Orbit>(Class_CParticleModule_Orbit).Keyframes.Keyframes =
        Keys<CEulerRotation>({{0.0f, CEulerRotation(1, 0, 0)}});
    // The point form is chosen because it does more work for each particle than the uniform one.
    Add<CParticleModule_Force>(Class_CParticleModule_Force).Type = CParticleModule_Force::TYPE_Point;
    Add<CParticleModule_Bounce>(Class_CParticleModule_Bounce);
    AddFrameLessFlipbook();
    // Arrays are allocated while spawning, so this must be finished before the counter is read.
    CParticleEmitterData& emitter = Spawn(50);
    for (unsigned int i = 0; i < 50; ++i)
    {
        // The particles lie below the floor and at different distances, and their ages run from 0
        // to 0.98, so the bounce acts and the curves are sampled in both of their spans.
        Record(i).Position = C3DVector(static_cast<float>(i), -1.0f, 0.0f);
        Age(i).NormalizedAge = static_cast<float>(i) / 50.0f;
    }

    // The count is compared over three rounds, so a module that allocates on any of them fails the
    // test, even if it frees the block again.
    const size_t before = AllocationCounter::Count();
    for (int frame = 0; frame < 3; ++frame)
        for (CParticleModuleBase* module : Definition().GetTickModuleList())
            module->UpdateAllParticles(emitter, 1.0f / 60.0f);
    EXPECT_EQ(AllocationCounter::Count(), before);
}
