// The setup modules: their XML, and the starting values they draw for new particles.

#include "ParticleTestSupport.h"
#include "framework/graphics/Particles/ParticleModule_ConstantColor.h"
#include "framework/graphics/Particles/ParticleModule_ConstantRotation.h"
#include "framework/graphics/Particles/ParticleModule_ConstantSize.h"
#include "framework/graphics/Particles/ParticleModule_InitialAge.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_InitialVelocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The fixture holds one emitter definition and one running emitter. A test adds modules first,
// which builds Definition, then calls Spawn, which points a new Emitter at it. Settings that shape
// the starting values must be made between the two, because the modules draw them during Spawn's
// single update.
class ParticleSetupModulesTest : public testing::Test
{
protected:
    // The fixed seed makes the random draws repeat from run to run with the same C library, so
    // range checks do not pass one time and miss the next.
    void SetUp() override { std::srand(12345); }

    template <typename Module>
    Module& Add(const CClass& moduleClass)
    {
        // The definition is built on the first Add. A test can therefore call Definition.reset()
        // and go on adding: the next Add starts from an empty module list with the same two
        // settings.
        if (!Definition)
        {
            Definition = std::make_unique<CParticleEmitterDefinition>(CIndexedString(CString("Emitter"), 0));
            Definition->EmissionRate = 0.0f;
            Definition->MaxParticles = 1000;
        }
        auto* module = dynamic_cast<Module*>(Definition->AddModule(moduleClass));
        EXPECT_NE(module, nullptr);
        return *module;
    }
    // Starts the emitter and spawns about count particles in one update.
    CParticleEmitterData& Spawn(unsigned int count, float rate = 1000.0f)
    {
        // The rate is set here rather than in Add, so nothing is emitted before the test has
        // finished its setup.
        Definition->EmissionRate = rate;
        Emitter = new CParticleEmitterData;
        Emitter->SetDefinition(Definition.get());
        // The step is the time that count particles take at this rate: 200 particles at 1000 a
        // second need 0.2 seconds.
        Emitter->Update(static_cast<float>(count) / rate);
        // Rounding in the division may cost one particle, so 200 accepts 199, while a count of 0
        // or 1 still demands one. Callers loop to GetNumParticles() and not to count for this
        // reason.
        EXPECT_GE(Emitter->GetNumParticles(), count > 1 ? count - 1 : 1u);
        return *Emitter;
    }
    // Needs a Velocity array on the emitter, so the tests that call it add an InitialVelocity
    // module first.
    C3DVector VelocityOf(unsigned int i)
    {
        return ParticleElement<CVariantEmitterType_Velocity>(Emitter->GetPropertyArray(CVariantEmitterType::TYPE_Velocity)->at(i));
    }

    std::unique_ptr<CParticleEmitterDefinition> Definition;
    CSmartPointer<CParticleEmitterData> Emitter;
};

} // namespace

#if defined(__GLIBC__)
// Compiled for glibc alone, since CRandReplica reproduces that library's generator and another
// rand() would give other numbers.
TEST_F(ParticleSetupModulesTest, DrawsFollowTheCLibrarySequenceInEachModulesOrder)
{
    auto& size = Add<CParticleModule_ConstantSize>(Class_CParticleModule_ConstantSize);
    size.Size = C2DVector(10.0f, 20.0f);
    size.SizeRange = C2DVector(4.0f, 8.0f);
    auto& color = Add<CParticleModule_ConstantColor>(Class_CParticleModule_ConstantColor);
    color.ColorRange = CColor(0.5f, 0.25f, 1.0f, 2.0f);
    auto& velocity = Add<CParticleModule_InitialVelocity>(Class_CParticleModule_InitialVelocity);
    velocity.Direction = C3DVector(1.0f, 0.0f, 0.0f);
    velocity.DirectionRange = C3DVector(1.0f, 2.0f, 3.0f);
    velocity.SpeedRange = 10.0f;
    // Seeding comes after the modules are added and right before the spawn, so the first number of
    // the sequence belongs to the first particle's size.
    std::srand(777);
    CParticleEmitterData& emitter = Spawn(3);
    const unsigned int n = emitter.GetNumParticles();

    // Each module draws for all new particles before the next module, in list order.
    CRandReplica replica(777);
    // Two draws a particle, x before y. With three particles the sizes take draws 1 to 6, the
    // colors the next 12 and the velocities the last 12; a changed order in any module shifts
    // everything behind it.
    for (unsigned int i = 0; i < n; ++i)
    {
        // Each draw goes into its own local because the order in which function arguments are
        // evaluated is not fixed, and the replica must be read in the modules' order.
        const float x = 10.0f + replica.Offset(4.0f);
        const float y = 20.0f + replica.Offset(8.0f);
        EXPECT_FLOAT_EQ(emitter.GetRenderData()[i].Size.X, x);
        EXPECT_FLOAT_EQ(emitter.GetRenderData()[i].Size.Y, y);
    }
    for (unsigned int i = 0; i < n; ++i)
    {
        // The 1.0 is the color the module has when a test sets none. The results are not clamped:
        // an alpha range of 2 gives values from 0 up to just under 2.
        const float r = 1.0f + replica.Offset(0.5f), g = 1.0f + replica.Offset(0.25f);
        const float b = 1.0f + replica.Offset(1.0f), a = 1.0f + replica.Offset(2.0f);
        const CColor& c = emitter.GetRenderData()[i].Color;
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
        EXPECT_FLOAT_EQ(c.a, a);
    }
    for (unsigned int i = 0; i < n; ++i)
    {
        const float dx = replica.Offset(1.0f), dy = replica.Offset(2.0f), dz = replica.Offset(3.0f);
        // The speed is drawn after the three direction components, around 300, the value Speed has
        // when left unset.
        const float speed = 300.0f + replica.Offset(10.0f);
        // The spread is added before the direction is normalized, so it changes the heading but
        // not the speed. With offsets 0, 1 and 0 the direction (1, 1, 0) becomes about (0.707,
        // 0.707, 0) and is then multiplied by the speed.
        ExpectVector(VelocityOf(i), C3DVector(1.0f + dx, dy, dz).GetUnitOrZero() * speed, 1e-3f);
    }
}
#endif

// A range is the full width centred on the value: 3 with a range of 2 gives lifetimes from 2 up
// to, but not including, 4.
TEST_F(ParticleSetupModulesTest, LifetimesSpreadOverTheirRange)
{
    auto& age = Add<CParticleModule_InitialAge>(Class_CParticleModule_InitialAge);
    age.Lifetime = 3.0f;
    age.LifetimeRange = 2.0f;
    CParticleEmitterData& emitter = Spawn(200);
    CVariantEmitterPropertyArray* ages = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age);
    // Both start outside the possible lifetimes, on the far side, so the first particle replaces
    // them.
    float low = 10.0f, high = 0.0f;
    for (unsigned int i = 0; i < emitter.GetNumParticles(); ++i)
    {
        const float lifetime = ParticleElement<CVariantEmitterType_Age>(ages->at(i)).Lifetime;
        low = std::min(low, lifetime);
        high = std::max(high, lifetime);
    }
    EXPECT_GE(low, 2.0f);
    EXPECT_LT(high, 4.0f);
    // Bounds alone would also accept a constant lifetime of 3. Some 200 draws must cover more than
    // 1.5 of the 2 seconds.
    EXPECT_GT(high - low, 1.5f);
}

TEST_F(ParticleSetupModulesTest, ShapesPlaceParticlesWithinThemselves)
{
    // The radius is also the greatest allowed distance from the shape's centre. The box has zero
    // extents and a radius of 0, so its particles must sit on the centre itself.
    struct Case
    {
        int type;
        C3DVector extents;
        float radius, height;
    };
    for (const Case& c : {Case{CParticleModule_InitialPosition::TYPE_Box, C3DVector(), 0, 0},
                          Case{CParticleModule_InitialPosition::TYPE_Sphere, C3DVector(), 2.0f, 0},
                          Case{CParticleModule_InitialPosition::TYPE_Cylinder, C3DVector(), 2.0f, 0.0f}})
    {
        // Dropping the definition gives each shape a module list of its own; otherwise the
        // position modules of earlier cases would place the particles as well.
        Definition.reset();
        auto& position = Add<CParticleModule_InitialPosition>(Class_CParticleModule_InitialPosition);
        position.Type = c.type;
        position.Position = C3DVector(1.0f, 2.0f, 3.0f);
        position.BoxExtents = c.extents;
        position.Radius = c.radius;
        position.Height = c.height;
        CParticleEmitterData& emitter = Spawn(100);
        for (const CVariantParticleRenderData& record : emitter.GetRenderData())
        {
            const C3DVector offset = record.Position - position.Position;
            EXPECT_LE(offset.GetMagnitude(), c.radius + 1e-5f) << c.type;
            if (c.type == CParticleModule_InitialPosition::TYPE_Cylinder)
            {
                // A cylinder of height 0 is a flat disc, so z is compared exactly and not within a
                // tolerance.
                EXPECT_EQ(offset.Z, 0.0f);
            }
        }
    }
}

// The shape is turned first and the world origin added afterwards. The box spans x from 9 to 11; a
// quarter turn about z carries that onto y, and the origin (100, 0, 7) then gives x 100, y 9 to 11
// and z 7.
TEST_F(ParticleSetupModulesTest, AWorldSpaceEmitterTurnsItsShapeAroundTheWorldOrigin)
{
    auto& position = Add<CParticleModule_InitialPosition>(Class_CParticleModule_InitialPosition);
    position.Position = C3DVector(10.0f, 0.0f, 0.0f);
    position.BoxExtents = C3DVector(2.0f, 0.0f, 0.0f);
    auto& velocity = Add<CParticleModule_InitialVelocity>(Class_CParticleModule_InitialVelocity);
    velocity.Direction = C3DVector(1.0f, 0.0f, 0.0f);
    velocity.Speed = 5.0f;
    Definition->IsWorldSpace = true;
    Definition->EmissionRate = 1000.0f;
    // Spawn is not used here because the origin and rotation must be set after the emitter exists
    // but before the update that places the particles.
    Emitter = new CParticleEmitterData;
    Emitter->SetDefinition(Definition.get());
    Emitter->WorldOrigin = C3DVector(100.0f, 0.0f, 7.0f);
    Emitter->WorldRotation = CQuaternion(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    // An assertion that ends the test: with no particles the loop below would check nothing and
    // still pass. The step should give about 20.
    ASSERT_GT(Emitter->Update(0.02f), 5u);
    for (unsigned int i = 0; i < Emitter->GetNumParticles(); ++i)
    {
        // Spawned this update, so not yet moved: the box's x spread now runs along y.
        const C3DVector p = Emitter->GetRenderData()[i].Position;
        EXPECT_NEAR(p.X, 100.0f, 1e-4f);
        EXPECT_NEAR(p.Y, 10.0f, 1.0f + 1e-4f);
        EXPECT_NEAR(p.Z, 7.0f, 1e-4f);
        // A velocity is turned like a position but takes no part of the origin, so (5, 0, 0)
        // becomes (0, 5, 0).
        ExpectVector(VelocityOf(i), C3DVector(0.0f, 5.0f, 0.0f), 1e-4f);
    }
}

TEST_F(ParticleSetupModulesTest, ZeroDirectionGivesNoVelocityAndPointPushesAway)
{
    auto& velocity = Add<CParticleModule_InitialVelocity>(Class_CParticleModule_InitialVelocity);
    // A zero vector has no unit direction and stays zero, so the speed of 50 multiplies nothing.
    velocity.Direction = C3DVector();
    velocity.Speed = 50.0f;
    Spawn(10);
    for (unsigned int i = 0; i < Emitter->GetNumParticles(); ++i)
        ExpectVector(VelocityOf(i), C3DVector());

    Definition.reset();
    Add<CParticleModule_InitialPosition>(Class_CParticleModule_InitialPosition).Position = C3DVector(0.0f, 0.0f, 100.0f);
    auto& point = Add<CParticleModule_InitialVelocity>(Class_CParticleModule_InitialVelocity);
    // Point is left unset, so the push runs from the emitter's own origin through each particle,
    // and the expected direction below is that particle's position made unit length.
    point.Type = CParticleModule_InitialVelocity::TYPE_Point;
    point.Speed = 2.0f;
    Spawn(10);
    for (unsigned int i = 0; i < Emitter->GetNumParticles(); ++i)
    {
        const C3DVector v = VelocityOf(i);
        EXPECT_NEAR(v.GetMagnitude(), 2.0f, 1e-4f);
        ExpectVector(v, Emitter->GetRenderData()[i].Position.GetUnitOrZero() * 2.0f, 1e-4f);
    }
}

// The value that stands in for a missing attribute differs by module and by element, so each case
// leaves out different ones. A shared default would break how existing files read.
TEST_F(ParticleSetupModulesTest, ReadingFillsMissingValuesAsEachModuleSays)
{
    // An element without its time attribute reads as 0, even though it is present.
    auto age = ReadModule<CParticleModule_InitialAge>("<object><Lifetime/><LifetimeRange time=\"2\"/></object>");
    EXPECT_EQ(age->Lifetime, 0.0f);
    EXPECT_EQ(age->LifetimeRange, 2.0f);

    // InitialVelocity carries direction and speed in one vector and wins over the Speed attribute:
    // (3, 0, 4) has length 5, giving the direction (0.6, 0, 0.8) and a speed of 5 instead of 9.
    auto velocity = ReadModule<CParticleModule_InitialVelocity>(
        "<object Speed=\"9\"><InitialVelocity x=\"3\" y=\"0\" z=\"4\"/><DirectionScale x=\"2\"/></object>");
    ExpectVector(velocity->Direction, C3DVector(0.6f, 0.0f, 0.8f));
    EXPECT_FLOAT_EQ(velocity->Speed, 5.0f);
    ExpectVector(velocity->DirectionScale, C3DVector(2.0f, 0.0f, 0.0f));
    auto still = ReadModule<CParticleModule_InitialVelocity>("<object Type=\"Point\"><InitialVelocity/></object>");
    EXPECT_EQ(still->Type, CParticleModule_InitialVelocity::TYPE_Point);
    EXPECT_EQ(still->Speed, 0.0f);
    ExpectVector(still->Direction, C3DVector());

    auto color = ReadModule<CParticleModule_ConstantColor>("<object><ColorRange r=\"0.5\" g=\"0\" b=\"0\"/></object>");
    EXPECT_EQ(color->ColorRange.r, 0.5f);
    EXPECT_EQ(color->ColorRange.a, 1.0f);

    // An unknown Type falls back to Box. Missing position components read as 0, but missing range
    // components read as 50.
    auto position = ReadModule<CParticleModule_InitialPosition>(
        "<object Type=\"Cone\"><InitialPosition x=\"2\"/><InitialPositionRange x=\"4\"/></object>");
    EXPECT_EQ(position->Type, CParticleModule_InitialPosition::TYPE_Box);
    ExpectVector(position->Position, C3DVector(2.0f, 0.0f, 0.0f));
    ExpectVector(position->BoxExtents, C3DVector(4.0f, 50.0f, 50.0f));

    auto defaults = ReadModule<CParticleModule_ConstantSize>("<object/>");
    EXPECT_EQ(defaults->Size.X, 100.0f);
    EXPECT_EQ(defaults->SizeRange.Y, 0.0f);
}

TEST_F(ParticleSetupModulesTest, WritingKeepsOnlyTheShapesOwnSettingsAndReadsBack)
{
    CParticleModule_InitialPosition sphere(CIndexedString(CString("m"), 0));
    sphere.Type = CParticleModule_InitialPosition::TYPE_Sphere;
    sphere.Radius = 3.0f;
    // The first component has more digits than the file keeps: it is written to four decimals and
    // comes back as 1.2346.
    sphere.Position = C3DVector(1.23456f, 0.0f, -2.0f);
    CXmlElement written(CString("object"));
    sphere.WriteToXML(written, true);
    EXPECT_TRUE(written.hasAttribute(CString("Radius")));
    EXPECT_FALSE(written.hasAttribute(CString("Height")));
    EXPECT_FALSE(written.hasAttribute(CString("TorusRadius")));
    EXPECT_EQ(written.getChildByName(CString("BoxExtents")), nullptr);
    auto back = std::make_unique<CParticleModule_InitialPosition>(CIndexedString(CString("n"), 0));
    back->ReadFromXML(written);
    EXPECT_EQ(back->Type, CParticleModule_InitialPosition::TYPE_Sphere);
    EXPECT_FLOAT_EQ(back->Radius, 3.0f);
    ExpectVector(back->Position, C3DVector(1.2346f, 0.0f, -2.0f));

    CParticleModule_InitialPosition box(CIndexedString(CString("b"), 0));
    CXmlElement boxElement(CString("object"));
    box.WriteToXML(boxElement, true);
    EXPECT_NE(boxElement.getChildByName(CString("BoxExtents")), nullptr);
    EXPECT_FALSE(boxElement.hasAttribute(CString("Radius")));

    CParticleModule_InitialVelocity point(CIndexedString(CString("v"), 0));
    point.Type = CParticleModule_InitialVelocity::TYPE_Point;
    point.Point = C3DVector(0.0f, 1.0f, 0.0f);
    CXmlElement velocityElement(CString("object"));
    point.WriteToXML(velocityElement, true);
    // With the Point type the direction plays no part, so it is left out and only the point has to
    // survive the trip.
    EXPECT_EQ(velocityElement.getChildByName(CString("Direction")), nullptr);
    auto pointBack = std::make_unique<CParticleModule_InitialVelocity>(CIndexedString(CString("w"), 0));
    pointBack->ReadFromXML(velocityElement);
    EXPECT_EQ(pointBack->Type, CParticleModule_InitialVelocity::TYPE_Point);
    ExpectVector(pointBack->Point, C3DVector(0.0f, 1.0f, 0.0f));
}

TEST_F(ParticleSetupModulesTest, AMissingArrayIsReportedAndTheRecordStillWritten)
{
    Add<CParticleModule_InitialAge>(Class_CParticleModule_InitialAge);
    CParticleEmitterData& emitter = Spawn(2);
    // This module is called directly and never added to the definition, so the emitter was not
    // asked for a Size array. The report must not stop the render record from getting its size.
    CParticleModule_ConstantSize size(CIndexedString(CString("s"), 0));
    size.Size = C2DVector(3.0f, 4.0f);
    const std::string output = CaptureStdoutOf([&] { size.InitializeParticle(emitter, {0}); });
    EXPECT_NE(output.find("Required emitter module 'Size' not found"), std::string::npos);
    EXPECT_EQ(emitter.GetRenderData()[0].Size.X, 3.0f);
    EXPECT_EQ(emitter.GetRenderData()[0].Size.Y, 4.0f);
    // An index past the particles is left alone.
    CaptureStdoutOf([&] { size.InitializeParticle(emitter, {5000}); });
}
