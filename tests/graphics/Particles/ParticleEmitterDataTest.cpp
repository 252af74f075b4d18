// The emitter runtime: ageing and removal, continuous and burst emission, warm-up and startup delay, motion and
// bounds, ribbons, and the particle system that runs one emitter per enabled definition.

#include "framework/graphics/Particles/ParticleEmitterData.h"

#include "ParticleTestSupport.h"
#include "framework/graphics/Particles/ParticleModule_InitialAge.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using Setup = CTestParticleModule_Setup;

// Runs a single emitter against one definition whose setup module takes its velocity, lifetime and
// keyframe room from static settings. A test fills the definition and those settings first and
// calls Start afterwards, because binding the definition already runs the warm-up and primes the
// emission.
class ParticleEmitterDataTest : public testing::Test
{
protected:
    // The settings are static and outlive a test. Resetting them on both sides keeps earlier
    // values out and stops this test's values from reaching the next one.
    void SetUp() override { Setup::ResetSettings(); }
    void TearDown() override { Setup::ResetSettings(); }

    // A definition with the test's setup module (and, asked for, its tick twin), rate 0 until the test sets one.
    CParticleEmitterDefinition& Define(bool tick = false)
    {
        // A second call destroys the earlier definition, so references to it end here. Start has
        // to follow to bind an emitter to the new one.
        Definition = std::make_unique<CParticleEmitterDefinition>(CIndexedString(CString("Emitter"), 0));
        Definition->AddModule(Class_CTestParticleModule_Setup);
        if (tick)
            Definition->AddModule(Class_CTestParticleModule_Tick);
        Definition->EmissionRate = 0.0f;
        return *Definition;
    }
    CParticleEmitterData& Start()
    {
        Emitter = new CParticleEmitterData;
        // Startup delay, warm-up time and emission rate are read at this point, as the tests that
        // look at the emitter straight after Start show. They have to be set on the definition
        // beforehand.
        Emitter->SetDefinition(Definition.get());
        return *Emitter;
    }
    CParticleAge& AgeOf(unsigned int i)
    {
        return ParticleElement<CVariantEmitterType_Age>(Emitter->GetPropertyArray(CVariantEmitterType::TYPE_Age)->at(i));
    }

    // Declared before the emitter so that it is destroyed after it, since the emitter was given
    // only a raw pointer.
    std::unique_ptr<CParticleEmitterDefinition> Definition;
    CSmartPointer<CParticleEmitterData> Emitter;
};
} // namespace

TEST_F(ParticleEmitterDataTest, ContinuousEmissionStartsWithOneParticleAfterAReset)
{
    Define().EmissionRate = 10.0f;
    CParticleEmitterData& emitter = Start();
    // The accumulator starts with one full interval, 1 / 10 s, so the first update emits at once
    // and does not wait for 0.1 s to pass.
    EXPECT_FLOAT_EQ(emitter.EmissionAccumulator, 0.1f);
    EXPECT_EQ(emitter.Update(0.05f), 1u);
    // 0.1 primed plus 0.05 elapsed makes 0.15. One particle costs 0.1, and the remaining 0.05 is
    // carried to the next update.
    EXPECT_NEAR(emitter.EmissionAccumulator, 0.05f, 1e-6f);
    EXPECT_EQ(emitter.GetNumParticles(), 1u);
    EXPECT_EQ(emitter.GetRenderData().size(), 1u);
    EXPECT_EQ(emitter.GetRenderData()[0].Age, 0.0f);
    EXPECT_FLOAT_EQ(emitter.EmitterAge, 0.05f);
}

TEST_F(ParticleEmitterDataTest, TheLimitCountsTheDyingAndRemovalMovesTheLastParticlesWholeEntry)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmissionRate = 100.0f;
    definition.MaxParticles = 10;
    // Room for two keyframes makes an entry larger than its fixed part: 12 bytes in front and 24
    // bytes of keyframes behind. A removal that copied only the fixed part would lose the rest.
    Setup::KeyframeRoom = 2;
    CParticleEmitterData& emitter = Start();
    ASSERT_EQ(emitter.Update(0.1f), 10u);
    // Each particle's keyframe room carries its own mark.
    CVariantEmitterPropertyArray* sizes = emitter.GetPropertyArray(CVariantEmitterType::TYPE_SizeOverLife);
    ASSERT_NE(sizes, nullptr);
    for (unsigned int i = 0; i < 10; ++i)
    {
        // The 24 keyframe bytes of particle i are filled with i + 1, and its rotation gets the
        // same mark, so a later check can tell whether record and property entry travelled
        // together.
        std::memset(reinterpret_cast<unsigned char*>(sizes->at(i)) + 12, int(i + 1), 24);
        emitter.GetRenderData()[i].Rotation = float(i + 1);
    }
    // These three lifetimes are shorter than the next step of 0.1 s, so the particles die in that
    // update: one at the very end and two in the middle.
    for (unsigned int i : {2u, 5u, 9u})
        AgeOf(i).Lifetime = 0.05f;

    // Nothing is emitted although three particles die here. They still count towards the limit of
    // 10 when the room for new ones is worked out, and their places become free for the next
    // update.
    EXPECT_EQ(emitter.Update(0.1f), 0u);
    ASSERT_EQ(emitter.GetNumParticles(), 7u);
    ASSERT_EQ(sizes->size(), 7u);
    ASSERT_EQ(emitter.GetRenderData().size(), 7u);
    // 9 went from the end; 8 moved into 5 and 7 into 2, records and keyframe room alike.
    const float expected[] = {1, 2, 8, 4, 5, 9, 7};
    for (unsigned int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(emitter.GetRenderData()[i].Rotation, expected[i]) << i;
        // Byte 12 + 23 is the last one of the keyframe room, so it is right only if the whole
        // entry was moved.
        EXPECT_EQ(reinterpret_cast<unsigned char*>(sizes->at(i))[12 + 23], int(expected[i])) << i;
    }
    EXPECT_EQ(emitter.Update(0.03f), 3u);
    EXPECT_EQ(emitter.GetNumParticles(), 10u);
}

// Particles dying and spawning every update move the count up and down; sprites and ribbons alike then reuse the room
// made up front, a reset included.
TEST_F(ParticleEmitterDataTest, AWarmEmitterTakesNoHeapBlockWhileItsCountGoesUpAndDown)
{
    for (const auto type : {CParticleEmitterDefinition::EMITTER_Sprite, CParticleEmitterDefinition::EMITTER_Ribbon})
    {
        // A local definition with an engine module stands in for the fixture's own, so the test's
        // setup module plays no part in the counted updates.
        CParticleEmitterDefinition definition(CIndexedString(CString("Emitter"), 0));
        definition.EmitterType = type;
        definition.EmissionRate = 40.0f;
        definition.MaxParticles = 24;
        auto* age = static_cast<CParticleModule_InitialAge*>(definition.AddModule(Class_CParticleModule_InitialAge));
        ASSERT_NE(age, nullptr);
        age->Lifetime = 0.35f;
        age->LifetimeRange = 0.5f;
        // Scope timers name themselves on a call site's first pass, once per program: a first emitter pays for that,
        // so the test measures the same alone as after others.
        {
            CSmartPointer<CParticleEmitterData> first = new CParticleEmitterData;
            first->SetDefinition(&definition);
            for (int frame = 0; frame < 40; ++frame)
            {
                first->IsPaused = frame >= 30;
                first->Update(1.0f / 30.0f);
            }
            first->Reset();
        }
        // Restarting the rand sequence at a fixed point makes the random lifetimes drawn from it
        // repeat for both emitter types and from run to run.
        std::srand(7);
        CSmartPointer<CParticleEmitterData> emitter = new CParticleEmitterData;
        emitter->SetDefinition(&definition);
        unsigned int least = 100, most = 0;
        // The count is read after SetDefinition, so the room made up front is not charged to the
        // updates.
        const size_t before = AllocationCounter::Count();
        for (int frame = 0; frame < 300; ++frame)
        {
            // Now and then a pause lets the count fall.
            emitter->IsPaused = frame % 40 >= 30;
            emitter->Update(1.0f / 30.0f);
            if (frame == 150)
                emitter->Reset();
            least = std::min(least, emitter->GetNumParticles());
            most = std::max(most, emitter->GetNumParticles());
        }
        EXPECT_EQ(AllocationCounter::Count() - before, 0u) << type;
        // These two limits show that the count really swung. With a steady count the check for
        // heap blocks would pass without proving that room is reused.
        EXPECT_LT(least, 5u) << type;
        EXPECT_GT(most, 10u) << type;
    }
}

TEST_F(ParticleEmitterDataTest, BurstsComeOncePerIntervalAndCarryTheExcess)
{
    CParticleEmitterDefinition& definition = Define();
    definition.BurstInterval = 0.5f;
    // The fraction is there to be cut: a burst of 20.7 emits 20 particles.
    definition.EmissionRate = 20.7f;
    definition.MaxParticles = 50;
    Setup::Lifetime = 100.0f;
    CParticleEmitterData& emitter = Start();
    EXPECT_EQ(emitter.Update(0.25f), 0u);
    // The timer has reached exactly 0.5 here, and an interval that is just met already fires.
    EXPECT_EQ(emitter.Update(0.25f), 20u);
    EXPECT_EQ(emitter.Update(0.25f), 0u);
    EXPECT_EQ(emitter.Update(0.25f), 20u);
    // The limit cuts the third burst.
    EXPECT_EQ(emitter.Update(0.5f), 10u);

    emitter.Reset();
    // Two intervals fit into 1.2 s, but one update fires a single burst. The timer gives up one
    // interval, 1.2 - 0.5 = 0.7, and keeps the rest.
    EXPECT_EQ(emitter.Update(1.2f), 20u);
    EXPECT_NEAR(emitter.BurstTimer, 0.7f, 1e-6f);
}

TEST_F(ParticleEmitterDataTest, WarmUpStepsAndTheirEnd)
{
    // One warm-up time and the number of emitter updates it is expected to cause.
    struct Case
    {
        float Warmup;
        size_t Updates;
    };
    // The last case asks for ten million seconds and shows that the step count is capped, so a
    // huge value in a definition cannot stall loading.
    for (const Case& c : {Case{0.1f, 5}, Case{0.066f, 2}, Case{1e7f, CParticleEmitterData::MaxWarmupSteps}})
    {
        CParticleEmitterDefinition& definition = Define(true);
        // At this rate the five places fill during even the shortest warm-up, so the particle
        // count below is the same in the three cases.
        definition.EmissionRate = 1000.0f;
        definition.MaxParticles = 5;
        definition.WarmupTime = c.Warmup;
        definition.StartupDelay = 0.2f;
        // Longer than the longest warm-up time, so no particle dies of age before the count is
        // checked.
        Setup::Lifetime = 1e9f;
        // Cleared right before Start because the warm-up runs inside it, and the tick module adds
        // an entry for each update.
        Setup::Ticks.clear();
        CParticleEmitterData& emitter = Start();
        EXPECT_EQ(Setup::Ticks.size(), c.Updates) << c.Warmup;
        // Warm-up does not count against the lifetime, and the delay is still to come.
        EXPECT_EQ(emitter.EmitterAge, 0.0f);
        EXPECT_EQ(emitter.StartupDelayRemaining, 0.2f);
        EXPECT_EQ(emitter.GetNumParticles(), 5u);
    }
}

TEST_F(ParticleEmitterDataTest, AStartupDelayEqualToTheStepTakesTheWholeUpdate)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmissionRate = 10.0f;
    definition.StartupDelay = 0.25f;
    CParticleEmitterData& emitter = Start();
    // The delay uses up the whole 0.25 s and leaves no time for emission, so the emitter does not
    // age either.
    EXPECT_EQ(emitter.Update(0.25f), 0u);
    EXPECT_EQ(emitter.StartupDelayRemaining, 0.0f);
    EXPECT_EQ(emitter.GetNumParticles(), 0u);
    EXPECT_EQ(emitter.EmitterAge, 0.0f);
    // The primed 0.1 s plus this step of 0.25 s makes 0.35 s, enough for three particles at 0.1 s
    // apiece. The time spent in the delay is not made up for.
    EXPECT_EQ(emitter.Update(0.25f), 3u);
}

TEST_F(ParticleEmitterDataTest, NewParticlesStandStillInTheirFirstUpdateAndMoveAfter)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmissionRate = 10.0f;
    Setup::Velocity = C3DVector(2, 0, 0);
    Setup::Lifetime = 0.0f;
    CParticleEmitterData& emitter = Start();
    ASSERT_EQ(emitter.Update(0.05f), 1u);
    EXPECT_EQ(emitter.GetRenderData()[0].Position, C3DVector(0, 0, 0));
    // The setup module asked for a velocity of 2 along x, but the record shows it only after the
    // next update has moved the particle.
    EXPECT_EQ(emitter.GetRenderData()[0].Velocity, C3DVector(0, 0, 0));
    // The only particle was made in this update and does not count towards the bounds yet.
    EXPECT_FALSE(emitter.Bounds.Valid);
    // A lifetime of 0 ends in the first update: the dead slot takes the next particle.
    EXPECT_EQ(emitter.Update(0.05f), 1u);
    EXPECT_EQ(emitter.GetNumParticles(), 1u);

    Setup::Lifetime = 10.0f;
    // The reset drops the particle made with the old lifetime and primes the accumulator again, so
    // the next update emits one at once.
    emitter.Reset();
    ASSERT_EQ(emitter.Update(0.05f), 1u);
    // Stopping ends emission but leaves living particles running, so record 0 below is still the
    // same particle.
    emitter.Stop();
    EXPECT_EQ(emitter.Update(0.05f), 0u);
    EXPECT_EQ(emitter.GetRenderData()[0].Velocity, C3DVector(2, 0, 0));
    // 0.05 s at speed 2 gives 0.1. The bounds then reach 0.5 beyond the particle on each axis,
    // from -0.4 to 0.6 along x.
    EXPECT_NEAR(emitter.GetRenderData()[0].Position.X, 0.1f, 1e-6f);
    ASSERT_TRUE(emitter.Bounds.Valid);
    EXPECT_NEAR(emitter.Bounds.Min.X, 0.1f - 0.5f, 1e-6f);
    EXPECT_NEAR(emitter.Bounds.Max.Z, 0.5f, 1e-6f);
}

TEST_F(ParticleEmitterDataTest, WorldSpaceParticlesStartAtTheOriginAndBoundStayInTheEmittersFrame)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmissionRate = 10.0f;
    definition.IsWorldSpace = true;
    Setup::Lifetime = 10.0f;
    Setup::Velocity = C3DVector(0, 0, 1);
    CParticleEmitterData& emitter = Start();
    // The origin is set after Start and before the first update, since a world-space particle
    // takes its starting place from the emitter when it is made.
    emitter.WorldOrigin = C3DVector(5, 0, 0);
    const float half = std::sqrt(0.5f);
    emitter.WorldRotation = CQuaternion(0, 0, half, half); // 90 degrees about z
    ASSERT_EQ(emitter.Update(0.05f), 1u);
    EXPECT_EQ(emitter.GetRenderData()[0].Position, C3DVector(5, 0, 0));

    // The system moved on 1 along x: in its own frame (turned 90 degrees) the particle lies 1 along -y.
    emitter.WorldOrigin = C3DVector(6, 0, 0);
    // Only 0.06 s have gathered in the accumulator, less than the 0.1 s a particle costs, so the
    // bounds describe the first particle alone.
    emitter.Update(0.01f);
    ASSERT_TRUE(emitter.Bounds.Valid);
    EXPECT_NEAR(emitter.Bounds.Centre.X, 0.0f, 1e-5f);
    // The particle sits at (5, 0, 0.01), which is (-1, 0, 0.01) from the new origin. Undoing the
    // quarter turn maps (x, y) to (y, -x), so the offset becomes (0, 1, 0.01) in the emitter's
    // frame.
    EXPECT_NEAR(emitter.Bounds.Centre.Y, 1.0f, 1e-5f);
    EXPECT_NEAR(emitter.Bounds.Centre.Z, 0.01f, 1e-5f);
}

TEST_F(ParticleEmitterDataTest, RibbonsKeepSpawnOrderAndHoldTheirNewestPoint)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmitterType = CParticleEmitterDefinition::EMITTER_Ribbon;
    definition.EmissionRate = 10.0f;
    definition.MaxParticles = 10;
    Setup::Lifetime = 0.35f;
    Setup::Velocity = C3DVector(1, 0, 0);
    CParticleEmitterData& emitter = Start();
    // At 10 particles per second each step of 0.1 s has time for about one point. With a lifetime
    // of 0.35 s the oldest ones expire within the eight steps, so removal takes part in the order
    // checked below.
    for (int step = 0; step < 8; ++step)
        emitter.Update(0.1f);
    const std::vector<CVariantParticleRenderData>& points = emitter.GetRenderData();
    ASSERT_GE(points.size(), 3u);
    // The last pair is left out because both of its ages are 0 and a strict comparison would fail.
    // Removal has to keep the order here; filling gaps from the end would tangle the strip.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_GT(points[i - 1].Age, points[i].Age) << i;
    // The newest point and the one before it (held while the newest was made) have neither aged nor moved.
    EXPECT_EQ(points.back().Age, 0.0f);
    EXPECT_EQ(points[points.size() - 2].Age, 0.0f);
    EXPECT_EQ(points.back().Position, C3DVector(0, 0, 0));
    EXPECT_EQ(points[points.size() - 2].Position, C3DVector(0, 0, 0));
    EXPECT_GT(points.front().Position.X, 0.0f);

    // Once stopped, the last point ages and the ribbon drains.
    emitter.Stop();
    // Ten steps are 1 s, well beyond the lifetime of 0.35 s. The limit keeps the loop finite if
    // the ribbon does not drain.
    for (int step = 0; step < 10 && !emitter.IsFinished(); ++step)
        emitter.Update(0.1f);
    EXPECT_TRUE(emitter.IsFinished());
}

TEST_F(ParticleEmitterDataTest, ArraysTheHeapRefusesSpawnNothing)
{
    CParticleEmitterDefinition& definition = Define();
    definition.EmissionRate = 10.0f;
    // A keyframe takes 12 bytes, so one entry would need about 3.6 GB, and an array for the
    // default limit of 10 particles about 36 GB.
    Setup::KeyframeRoom = 300000000u;
    CParticleEmitterData& emitter = Start();
    EXPECT_EQ(emitter.Update(0.1f), 0u);
    EXPECT_EQ(emitter.GetNumParticles(), 0u);
    EXPECT_EQ(emitter.GetRenderData().size(), 0u);
    // The velocity array is small, yet it stays empty as well. The arrays are parallel, and one
    // that grew alone would no longer match the others.
    EXPECT_EQ(emitter.GetPropertyArray(CVariantEmitterType::TYPE_Velocity)->size(), 0u);
}

TEST_F(ParticleEmitterDataTest, TheSystemRunsOneEmitterPerEnabledDefinitionAndCopiesDeeply)
{
    CResourceObject_ParticleSystem resource(CString("fx/system.ptx"));
    auto* off = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
    off->Enabled = false;
    resource.AddEmitter(off);
    // Adding null is reported but still leaves an entry, which the system then meets when it is
    // built. The capture keeps the expected message out of the test output.
    CaptureStdoutOf([&] { resource.AddEmitter(nullptr); });
    auto* on = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 1));
    on->EmissionRate = 10.0f;
    on->Lifetime = 0.3f;
    resource.AddEmitter(on);
    CSmartPointer<CParticleSystemData> system;
    const std::string log = CaptureStdoutOf([&] { system = new CParticleSystemData(resource); });
    // The empty entry is reported once, while the disabled definition is passed over without a
    // message containing that word.
    EXPECT_EQ(CountOccurrences(log, "definition"), 1u);
    ASSERT_EQ(system->GetNumEmitters(), 1u);
    // Emitter 0 belongs to the third entry of the resource, because skipped entries leave no gap.
    // An emitter index is therefore not an index into the resource.
    EXPECT_EQ(system->GetEmitter(0)->GetDefinition(), on);
    EXPECT_EQ(system->Update(0.05f), 1u);
    system->Update(0.1f);
    EXPECT_TRUE(system->Bounds.Valid);

    CSmartPointer<CParticleSystemData> copy = new CParticleSystemData(*system);
    EXPECT_EQ(copy->GetNumParticles(), system->GetNumParticles());
    // Only the copy is advanced. If the two shared their emitters, the ages compared next would be
    // equal.
    copy->Update(0.1f);
    EXPECT_NE(copy->GetEmitter(0)->GetRenderData()[0].Age, system->GetEmitter(0)->GetRenderData()[0].Age);

    // A lifetime ran out and every particle aged out: finished.
    for (int step = 0; step < 20 && !system->IsFinished(); ++step)
        system->Update(0.1f);
    EXPECT_TRUE(system->IsFinished());
    EXPECT_EQ(system->GetNumParticles(), 0u);
    CParticleEmitterData* past = nullptr;
    // Index 1 is one past the single emitter. The access is reported and yields null instead of
    // reading beyond the array.
    EXPECT_EQ(CountOccurrences(CaptureStdoutOf([&] { past = system->GetEmitter(1); }), "emitter_index < Emitters.size()"),
              1u);
    EXPECT_EQ(past, nullptr);
}
