// Procedural motion and colour: the mode names, Oscillate, Bounce, Random and spin on a target or the owner, the
// colour pulses, and the freeze while the target is not drawn.

#include "framework/components/ObjectComponent_Billboard.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_ProceduralColor.h"
#include "framework/components/ObjectComponent_ProceduralMotion.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/math/EulerRotation.h"
#include "ComponentWorldSupport.h"
#include "support/VectorNear.h"
#include "support/CheckReports.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Drives motion and colour components by hand and compares the target with values worked out from
// the update steps. Components are read from XML and then attached to an object, where they find
// their target by name. Run calls Update directly with a fixed time step, so the results depend on
// the number of steps as well as the time. The freeze is tested apart from that, through
// ShouldUpdate and the world's own pass. It compares a drawable's last rendered frame with the
// scene graph's static frame count, which all tests share.
class ProceduralMotionTest : public ComponentWorldTest
{
protected:
    // The text continues the opening tag: attributes first, then ">", then child elements, so ">"
    // alone means no settings. The XML is read before attaching, so the target's name is known by
    // the time the component gets its owner.
    template <class T> T* NewComponent(CWorldObject& owner, const char* name, const std::string& xml)
    {
        auto* component = new T(CIndexedString(CString(name), CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object " + xml + "</object>"));
            Attach(owner, component);
        });
        return component;
    }
    // A plain graphic shape named "Shape", drawn in the last frame.
    CObjectComponent_GraphicShape* NewShape(CWorldObject& owner)
    {
        auto* shape = NewComponent<CObjectComponent_GraphicShape>(owner, "Shape", ">");
        MarkDrawn(*shape);
        return shape;
    }
    static void MarkDrawn(const CObjectComponent_GraphicShape& shape)
    {
        // Stamps the first drawable with the current count. The count is static and may have any
        // value when a test starts, so marks are set relative to it.
        shape.GetGraphicsObject(0)->LastRenderedFrame = CSceneGraph::RenderedFrameCount;
    }
    template <class T> static void Run(T& component, int updates, float dt)
    {
        for (int i = 0; i < updates; ++i)
            component.Update(dt);
    }
};
} // namespace

TEST(ProceduralMotionMode, NamesMatchWithoutCaseAndAnythingElseIsRandom)
{
    struct Case
    {
        const char* Text;
        EProceduralMotionMode Mode;
    };
    // Unknown and empty names are not errors: "wobble" gives Random just as "rAnDoM" does.
    for (const Case& c : {Case{"oScIlLaTe", ProceduralMotion_Oscillate}, Case{"none", ProceduralMotion_None},
                          Case{"BOUNCE", ProceduralMotion_Bounce}, Case{"Random", ProceduralMotion_Random},
                          Case{"rAnDoM", ProceduralMotion_Random}, Case{"wobble", ProceduralMotion_Random},
                          Case{"", ProceduralMotion_Random}})
        EXPECT_EQ(CEnumClass_EProceduralMotionMode::GetEnumFromString(CString(c.Text)), c.Mode) << c.Text;
    // Wide strings go through an overload of their own.
    EXPECT_EQ(CEnumClass_EProceduralMotionMode::GetEnumFromString(CWString(L"Oscillate")), ProceduralMotion_Oscillate);
    EXPECT_EQ(CEnumClass_EProceduralMotionMode::GetString(ProceduralMotion_Bounce), CString("Bounce"));
}

TEST_F(ProceduralMotionTest, OscillateReturnsToTheStartAfterAPeriodAndPeaksAQuarterIn)
{
    CWorldObject* owner = NewObject("Swing");
    CObjectComponent_GraphicShape* shape = NewShape(*owner);
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion", "target='Shape'><Position mode='Oscillate' period='2' x='100' y='0' z='0'/>");
    Run(*motion, 5, 0.1f);
    // Each update adds amplitude * dt / period * cos(2 pi t / period), with t taken before it
    // advances. That is 100 * 0.1 / 2 = 5 times the cosines of 0, 18, 36, 54 and 72 degrees, which
    // sum to 3.657, giving 18.28. The amplitude of 100 is therefore not the distance reached.
    EXPECT_NEAR(shape->GetPosition().X, 18.28f, 0.01f);
    Run(*motion, 15, 0.1f);
    // 20 updates of 0.1 make one period of 2 seconds, over which the cosines cancel out.
    ExpectNear(shape->GetPosition(), C3DVector(0, 0, 0), 1e-3f);
    // The owner stays put.
    EXPECT_EQ(owner->GetPosition(), C3DVector(0, 0, 0));

    // Without a target the owner itself swings.
    CWorldObject* bare = NewObject("Bare");
    // The owner has no component named "Missing", so the motion falls back to the owner.
    auto* own = NewComponent<CObjectComponent_ProceduralMotion>(
        *bare, "Motion", "target='Missing'><Position mode='Oscillate' period='2' x='100' y='0' z='0'/>");
    Run(*own, 5, 0.1f);
    EXPECT_NEAR(bare->GetPosition().X, 18.28f, 0.01f);
}

TEST_F(ProceduralMotionTest, BounceHopsAlongTheNormalisedDirectionAndTakesOffAgainCapped)
{
    CWorldObject* owner = NewObject("Hopper");
    CObjectComponent_GraphicShape* shape = NewShape(*owner);
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion", "target='Shape'><Position mode='Bounce' x='0' y='0' z='5'/>");
    motion->Update(0.01f);
    // The first update scales (0, 0, 5) to length 1; the vector gives just the direction of the
    // hop, not its height.
    EXPECT_EQ(motion->GetMotionVector(), C3DVector(0, 0, 1));
    Run(*motion, 49, 0.01f);
    // The velocity starts at 100 and loses 2 with each update. 50 updates add 0.01 * (100 + 98 +
    // ... + 2) = 25.5.
    EXPECT_NEAR(shape->GetPosition().Z, 25.5f, 1e-3f);
    motion->Update(0.01f);
    // The velocity is now 0, so the 51st update adds nothing: this is the top of the hop.
    EXPECT_NEAR(shape->GetPosition().Z, 25.5f, 1e-3f);
    Run(*motion, 50, 0.01f);
    // After 101 updates the rise and fall cancel to 0, but the offset has not gone below it, so
    // there is no landing yet. The velocity is 100 - 101 * 2 = -102.
    EXPECT_GE(motion->GetTimeline().BounceOffset, 0.0f);
    EXPECT_FLOAT_EQ(motion->GetTimeline().BounceVelocity, -102.0f);
    motion->Update(0.01f);
    // One more step would take the offset to -1.02; it is set to 0 and the hop starts again.
    EXPECT_EQ(motion->GetTimeline().BounceOffset, 0.0f);
    EXPECT_EQ(shape->GetPosition(), C3DVector(0, 0, 0));
    // Landing at 104, capped by the bounce speed.
    EXPECT_EQ(motion->GetTimeline().BounceVelocity, 100.0f);

    // Without a target the owner itself hops, from where it stands, and lands there again.
    CWorldObject* bare = NewObject("Bare");
    bare->SetPosition(C3DVector(400, -300, 20));
    auto* own = NewComponent<CObjectComponent_ProceduralMotion>(*bare, "Motion", "><Position mode='Bounce' z='1'/>");
    own->Update(0.01f);
    ExpectNear(bare->GetPosition(), C3DVector(400, -300, 21), 1e-4f);
    Run(*own, 49, 0.01f);
    ExpectNear(bare->GetPosition(), C3DVector(400, -300, 45.5f), 1e-3f);
    // 1 + 49 + 52 = 102 updates, the same count at which the shape above landed.
    Run(*own, 52, 0.01f);
    EXPECT_EQ(own->GetTimeline().BounceOffset, 0.0f);
    ExpectNear(bare->GetPosition(), C3DVector(400, -300, 20), 1e-3f);
    // Moved by something else between hops, it hops from its new place.
    bare->SetPosition(C3DVector(-7, 8, 9));
    own->Update(0.01f);
    // The new hop starts at full speed, 100 * 0.01 = 1 above the new place. Had the old start been
    // kept, this update would have pulled the object back to it.
    ExpectNear(bare->GetPosition(), C3DVector(-7, 8, 10), 1e-4f);
}

TEST_F(ProceduralMotionTest, TheDefaultSpinTurnsAQuarterOfYawASecondAndAZeroPeriodOnlySpins)
{
    CWorldObject* owner = NewObject("Spinner");
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion", "><Rotation Enabled='true' yaw='90'/><Position mode='Oscillate' period='0' x='100'/>");
    Run(*motion, 10, 0.1f);
    // 90 degrees a second for 10 * 0.1 seconds is pi / 2 radians.
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, 1.5707963f, 1e-3f);
    EXPECT_EQ(owner->GetPosition(), C3DVector(0, 0, 0));
    // With a period of 0 the time does not advance and the position stays, while the spin goes on.
    EXPECT_EQ(motion->GetTimeline().Time, 0.0f);
}

TEST_F(ProceduralMotionTest, RandomStartsAtTheBaseAndDoesNothingWithoutALiveTarget)
{
    CWorldObject* owner = NewObject("Wanderer");
    CObjectComponent_GraphicShape* shape = NewShape(*owner);
    shape->SetPosition(C3DVector(1, 2, 3));
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion", "target='Shape'><Position mode='Random' period='2' x='10' y='10' z='10'/>");
    // A fixed seed makes the random offsets repeatable from run to run.
    std::srand(7);
    Run(*motion, 10, 0.1f);
    // One second is half of the first step, which goes from no offset to no offset, so the shape
    // has not left its base.
    ExpectNear(shape->GetPosition(), C3DVector(1, 2, 3), 1e-5f);
    // A step ends: the next blends toward an offset within half the amplitude.
    Run(*motion, 25, 0.1f);
    const C3DVector moved = shape->GetPosition() - C3DVector(1, 2, 3);
    // 35 updates reach 3.5 seconds, inside the second step. An amplitude of 10 allows offsets up
    // to 5 either way.
    EXPECT_LE(std::fabs(moved.X), 5.0f);
    EXPECT_NE(moved, C3DVector(0, 0, 0));

    CWorldObject* bare = NewObject("Bare");
    bare->SetPosition(C3DVector(5, 5, 5));
    auto* lost = NewComponent<CObjectComponent_ProceduralMotion>(
        *bare, "Motion", "><Position mode='Random' period='0.5' x='10' y='10' z='10'/>");
    Run(*lost, 30, 0.1f);
    // Unlike Oscillate and Bounce, Random does not fall back to the owner: 3 seconds are six
    // periods of 0.5, and nothing has moved.
    EXPECT_EQ(bare->GetPosition(), C3DVector(5, 5, 5));
}

TEST_F(ProceduralMotionTest, ATargetNotDrawnLastFrameFreezesBothComponents)
{
    CWorldObject* owner = NewObject("Hidden");
    CObjectComponent_GraphicShape* shape = NewShape(*owner);
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion", "target='Shape'><Position mode='Oscillate' x='100'/>");
    auto* board = NewComponent<CObjectComponent_Billboard>(*owner, "Board", ">");
    // NewShape marks its shape as drawn, but the board comes from NewComponent and has to be
    // marked here.
    board->GetGraphicsObject(0)->LastRenderedFrame = CSceneGraph::RenderedFrameCount;
    auto* color = NewComponent<CObjectComponent_ProceduralColor>(*owner, "Color", "target='Board'><Color mode='Oscillate'/>");
    // Both must be willing first, so that the refusal below can come from the frame count alone.
    EXPECT_TRUE(motion->ShouldUpdate(0.1f));
    EXPECT_TRUE(color->ShouldUpdate(0.1f));

    // Raises the count without stamping either drawable, as if two frames had been rendered
    // without them.
    CSceneGraph::RenderedFrameCount += 2;
    EXPECT_FALSE(motion->ShouldUpdate(0.1f));
    EXPECT_FALSE(color->ShouldUpdate(0.1f));
    // Through the world's pass: nothing moves, not even the time.
    CaptureStdoutOf([&] { TheWorld->Update(0.1f); });
    // The time is checked as well as the position, because a skipped update must not let the cycle
    // run on unseen.
    EXPECT_EQ(motion->GetTimeline().Time, 0.0f);
    EXPECT_EQ(color->GetTimeline().Time, 0.0f);
    EXPECT_EQ(shape->GetPosition(), C3DVector(0, 0, 0));

    // A shape without a first drawable counts as drawn.
    shape->SetGraphicsObject(nullptr, 0);
    // The count is still two ahead, so the missing drawable is what makes this true.
    EXPECT_TRUE(motion->ShouldUpdate(0.1f));
}

TEST_F(ProceduralMotionTest, WithoutAnOwnerAnUpdateIsReported)
{
    CSmartPointer<CObjectComponent_ProceduralMotion> motion(
        new CObjectComponent_ProceduralMotion(CIndexedString("Motion", CIndexedString::NoNumber)));
    CSmartPointer<CObjectComponent_ProceduralColor> color(
        new CObjectComponent_ProceduralColor(CIndexedString("Color", CIndexedString::NoNumber)));
    // The casts give the list one common element type.
    for (CObjectComponentBase* component : {static_cast<CObjectComponentBase*>(motion.Get()),
                                            static_cast<CObjectComponentBase*>(color.Get())})
    {
        // With the check's details stripped, one "Assert!" line is left: the update reports the
        // missing owner and returns.
        EXPECT_EQ(WithoutCheckDetails(CaptureStdoutOf([&] { component->Update(0.1f); })), "Assert!\n");
    }
}

TEST_F(ProceduralMotionTest, ColourOscillateAddsTheAlphaAmplitudeEveryUpdateAndRandomStartsAtTheBase)
{
    CWorldObject* owner = NewObject("Lamp");
    auto* board = NewComponent<CObjectComponent_Billboard>(*owner, "Board", ">");
    board->SetColor(CColor(0.5f, 0.5f, 0.5f, 0.0f));
    auto* pulse = NewComponent<CObjectComponent_ProceduralColor>(
        *owner, "Pulse", "target='Board'><Color mode='oscillate' period='2' r='0.5' g='0' b='0' a='1'/>");
    // The base is the colour the board had when the pulse was attached, which is why SetColor
    // comes first.
    EXPECT_EQ(pulse->GetBaseColor(), CColor(0.5f, 0.5f, 0.5f, 0.0f));
    pulse->Update(0.1f);
    // Alpha ignores time and period: the whole amplitude of 1 is added on each update, from 0 to 1
    // and then to 2, with no limit at 1.
    EXPECT_FLOAT_EQ(board->GetColor().a, 1.0f);
    // Red follows the cosine: 0.5 * 0.1 / 2 * cos(0) = 0.025 above the base of 0.5.
    EXPECT_FLOAT_EQ(board->GetColor().r, 0.5f + 0.05f * 0.5f);
    pulse->Update(0.1f);
    EXPECT_FLOAT_EQ(board->GetColor().a, 2.0f);
    // The component's colour also has to reach the billboard that is drawn.
    EXPECT_EQ(board->GetBillboard()->GetColor(), board->GetColor());

    CWorldObject* other = NewObject("Other");
    auto* second = NewComponent<CObjectComponent_Billboard>(*other, "Board", ">");
    second->SetColor(CColor(0.25f, 0.5f, 0.75f, 1.0f));
    auto* wander = NewComponent<CObjectComponent_ProceduralColor>(
        *other, "Wander", "target='Board'><Color mode='Random' period='2' r='1' g='1' b='1' a='1' link_rgb='true'/>");
    wander->Update(0.1f);
    EXPECT_EQ(second->GetColor(), CColor(0.25f, 0.5f, 0.75f, 1.0f));

    // No coloured target: nothing changes, in every mode.
    auto* lost = NewComponent<CObjectComponent_ProceduralColor>(
        *other, "Lost", "target='Wander'><Color mode='Oscillate' a='1'/>");
    Run(*lost, 5, 0.1f);
    // "Wander" exists but is a colour component without a colour of its own, so the name is found
    // and still gives no target.
    EXPECT_EQ(second->GetColor(), CColor(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST_F(ProceduralMotionTest, SettingsSurviveWritingAndReadingBack)
{
    CWorldObject* owner = NewObject("Writer");
    // The values differ from field to field, so two settings swapped in writing or reading would
    // show.
    auto* motion = NewComponent<CObjectComponent_ProceduralMotion>(
        *owner, "Motion",
        "target='Shape'><Rotation Enabled='true' yaw='45' pitch='0' roll='0'/>"
        "<Position mode='Bounce' period='3' x='1' y='2' z='3' bounce_decay='0.5' bounce_speed='50' bounce_gravity='-10'/>");
    auto* color = NewComponent<CObjectComponent_ProceduralColor>(
        *owner, "Color", "target='Board'><Color mode='Random' period='4' r='1' g='2' b='3' a='4' link_rgb='true'/>");
    CXmlElement motionXml(CString("object"));
    motion->WriteToXML(motionXml, true);
    CXmlElement colorXml(CString("object"));
    color->WriteToXML(colorXml, true);

    CSmartPointer<CObjectComponent_ProceduralMotion> motionCopy(
        new CObjectComponent_ProceduralMotion(CIndexedString("Copy", CIndexedString::NoNumber)));
    CSmartPointer<CObjectComponent_ProceduralColor> colorCopy(
        new CObjectComponent_ProceduralColor(CIndexedString("Copy", CIndexedString::NoNumber)));
    CaptureStdoutOf([&] {
        motionCopy->ReadFromXML(motionXml);
        colorCopy->ReadFromXML(colorXml);
    });
    // The name survives though no component called "Shape" exists here and the copy has no owner.
    EXPECT_EQ(motionCopy->GetTimeline().TargetName, CString("Shape"));
    EXPECT_TRUE(motionCopy->IsRotationEnabled());
    // The XML holds degrees and the component radians: 45 degrees is 0.785398.
    EXPECT_NEAR(motionCopy->GetRotationRate().Yaw, 0.785398f, 1e-4f);
    EXPECT_EQ(motionCopy->GetTimeline().Mode, ProceduralMotion_Bounce);
    EXPECT_EQ(motionCopy->GetTimeline().Period, 3.0f);
    // Not scaled to length 1, because that happens in an update and none has run.
    EXPECT_EQ(motionCopy->GetMotionVector(), C3DVector(1, 2, 3));
    EXPECT_EQ(motionCopy->GetTimeline().BounceDecay, 0.5f);
    EXPECT_EQ(motionCopy->GetTimeline().BounceSpeed, 50.0f);
    EXPECT_EQ(motionCopy->GetTimeline().BounceGravity, -10.0f);
    EXPECT_EQ(colorCopy->GetTimeline().TargetName, CString("Board"));
    EXPECT_EQ(colorCopy->GetTimeline().Mode, ProceduralMotion_Random);
    EXPECT_EQ(colorCopy->GetTimeline().Period, 4.0f);
    // Amplitudes above 1 are kept as they are.
    EXPECT_EQ(colorCopy->GetAmplitude(), CColor(1, 2, 3, 4));
    EXPECT_TRUE(colorCopy->IsRgbLinked());
}
