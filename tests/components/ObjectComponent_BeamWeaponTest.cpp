// The beam weapon: firing keeps one beam alive, every active barrel sweeps it, damages what it holds, makes impacts
// at a limited rate and draws it as three faded quads; its XML.

#include "components/PhysicsBodySupport.h"
#include "components/QuadReading.h"

#include "framework/components/ObjectComponent_BeamWeapon.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CElement = CObjectComponent_ProjectileStreamWeapon::CProjectileData;

// The fixture keeps one gunner and a list of materials. Both are made afresh for each test, and
// the beams are driven by calling FireProjectile and Update by hand, so every step of time is
// chosen by the test.
class BeamWeaponTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Gunner = NewObject("gunner");
        // A start time other than zero lets a test tell a fire time taken from the world clock
        // from one that was left unset.
        TheWorld->WorldTime = 5.0;
    }
    void TearDown() override
    {
        // The references to the materials are dropped while the world of the base fixture still
        // stands, so this has to come before its TearDown.
        Materials.clear();
        PhysicsBodyTest::TearDown();
    }

    // A weapon read from the XML on the gunner (at the origin, facing +X) unless another owner is given; the beam
    // draws with "ray".
    CObjectComponent_BeamWeapon* Beam(const std::string& xml = "<c/>", CWorldObjectBase* owner = nullptr)
    {
        auto* weapon = new CObjectComponent_BeamWeapon(Named("beam"));
        CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse(xml)); });
        auto* material = new CResourceObject_Material(Named("ray"));
        CaptureStdoutOf([&] {
            // One render pass is enough here. The tests later use this material to pick the beam's
            // quads out of the primitive list.
            material->ReadFromXML(*Parse("<m><Array><object class='RenderPass' Index='0'/></Array></m>"));
        });
        Materials.emplace_back(material);
        weapon->ProjectileMaterial = material;
        // Attached last, so that the weapon already has its settings and its material when it
        // joins the owner.
        Attach(owner ? *owner : *Gunner, weapon);
        return weapon;
    }
    // A box from x0 to x1 across the line of fire on the lane at y, with health (10) when asked; solid unless the
    // flags say otherwise.
    CWorldObjectBase* Wall(float x0, float x1, const char* name, bool health = true, float y = 0.0f,
                           const char* flags = "")
    {
        // The corners are relative to the body's position, so a lane at y = 1000 puts the box from
        // 950 to 1050. A barrel moved sideways by less than 50 still faces it.
        auto* body = Body<CObjectComponent_Physics>(Solid(C3DVector(x0, -50, -50), C3DVector(x1, 50, 50), flags),
                                                    C3DVector(0, y, 0), name);
        if (health)
            Attach(*body->GetOwner(), new CObjectComponent_Health(Named("Health")));
        return body->GetOwner();
    }
    // Only for objects that carry a health component, which means walls made with health left on,
    // as the component is used without a check.
    static float HealthOf(CWorldObjectBase* object) { return object->GetHealthComponent()->GetHealth(); }
    // Copies the impacts out in the order of the element list, so the last entry is the one added
    // last.
    static std::vector<CElement> Impacts(const CObjectComponent_BeamWeapon& weapon)
    {
        std::vector<CElement> found;
        for (const CElement& element : weapon.GetElements())
            if (element.State == CElement::Impact)
                found.push_back(element);
        return found;
    }

    CWorldObject* Gunner = nullptr;
    std::vector<CSmartPointer<CResourceObject_Material>> Materials;
};
} // namespace

// FireProjectile returns null even when it works, since a beam is not a projectile element.
// Success therefore has to be read from GetBeams and the last fire time.
TEST_F(BeamWeaponTest, FiringKeepsOneBeamAliveForTwoSecondsAndFiresNothing)
{
    // Outside a world nothing happens.
    auto* loose = new CObjectComponent_BeamWeapon(Named("loose"));
    Attach(*NewObject("shelf", false), loose);
    EXPECT_EQ(loose->FireProjectile(), nullptr);
    EXPECT_TRUE(loose->GetBeams().empty());
    // The shelf stands in no world that would clean it up, so this pointer holds it and lets go of
    // it when the test ends.
    CSmartPointer<CWorldObjectBase> shelf(loose->GetOwner());

    // Away from the origin, the end of a fresh beam can be told from a zero vector: until the
    // first Update it lies at the gunner's own position.
    Gunner->SetPosition(C3DVector(7, 8, 9));
    auto* weapon = Beam();
    EXPECT_EQ(weapon->FireProjectile(), nullptr);
    ASSERT_EQ(weapon->GetBeams().size(), 1u);
    EXPECT_EQ(weapon->GetBeams()[0].Life, 2.0f);
    EXPECT_EQ(weapon->GetBeams()[0].End, C3DVector(7, 8, 9));
    EXPECT_EQ(weapon->GetLastFireTime(), 5.0);
    EXPECT_TRUE(weapon->GetElements().empty());

    weapon->Update(0.5f);
    EXPECT_EQ(weapon->GetBeams()[0].Life, 1.5f);
    // The trigger fires again once the interval has passed: the same beam, its life reset.
    TheWorld->WorldTime = 6.0;
    // One second after the first shot. A second beam would show in the size below, and a life
    // added on instead of reset would give 3.5.
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    ASSERT_EQ(weapon->GetBeams().size(), 1u);
    EXPECT_EQ(weapon->GetBeams()[0].Life, 2.0f);
    EXPECT_EQ(weapon->GetLastFireTime(), 6.0);
}

// Damage and ageing happen once per active barrel, not once per frame, so a second barrel doubles
// the damage and halves how long one shot lasts.
TEST_F(BeamWeaponTest, EveryActiveBarrelDamagesByTimeAndAgesTheBeam)
{
    CWorldObjectBase* wall = Wall(100, 110, "wall");
    auto* weapon = Beam("<c><ProjectileStream Damage='2'/><Barrel index='1'/></c>");
    // Ten units to the side is still well inside the wall's 50, so both barrels hit the same
    // object.
    weapon->SetBarrelPosition(1, C3DVector(0, 10, 0));
    weapon->FireProjectile();
    // Two barrels: each deals 0.25 x 2 and takes 0.25 s of life, so the beam is spent after 1.0 s.
    for (int frame = 1; frame <= 4; ++frame)
    {
        weapon->Update(0.25f);
        EXPECT_FLOAT_EQ(HealthOf(wall), 10.0f - frame) << frame;
        ASSERT_EQ(weapon->GetBeams().size(), 1u) << frame;
        // After the fourth frame the life is exactly 0 and the beam is still listed. It goes only
        // when a further cast takes the life below zero.
        EXPECT_FLOAT_EQ(weapon->GetBeams()[0].Life, 2.0f - 0.5f * frame) << frame;
    }
    // Still cast by the first barrel, then dropped: the second barrel casts nothing.
    weapon->Update(0.25f);
    EXPECT_TRUE(weapon->GetBeams().empty());
    // Four full frames leave 6, and the single cast of the first barrel takes another 0.25 x 2 =
    // 0.5.
    EXPECT_FLOAT_EQ(HealthOf(wall), 5.5f);

    // With no barrel active the beam neither hits nor ages.
    weapon->ActivateBarrel(0, false);
    weapon->ActivateBarrel(1, false);
    weapon->FireProjectile();
    weapon->Update(0.25f);
    EXPECT_FLOAT_EQ(HealthOf(wall), 5.5f);
    EXPECT_EQ(weapon->GetBeams()[0].Life, 2.0f);
}

// Each case has a crate at 50 and a wall at 200. Exactly one of them is hit, so the two health
// values and the beam's end show which one stopped the sweep.
TEST_F(BeamWeaponTest, TheOwnerNonBlockingElementsAndWhatIsNearerThanTheSkipDistanceArePassedOver)
{
    // EndX is the near face less half the beam's size: 50 - 10 = 40 for the crate and 200 - 10 =
    // 190 for the wall. With 80 skipped, the sweep starts beyond the crate's far face at 60.
    struct Case
    {
        const char* Xml;
        const char* CrateFlags;
        bool CrateHit;
        float EndX;
    } const cases[] = {
        // Size 20: the swept box meets a face 10 before it.
        {"<c/>", "", true, 40.0f},
        {"<c SkipImpactDistance='80'/>", "", false, 190.0f},
        {"<c/>", "<Flags blocking='false'/>", false, 190.0f},
    };
    // The lanes lie 1000 apart and the boxes reach only 50 to each side, so bodies left from
    // earlier cases stay out of the sweep.
    float lane = 0.0f;
    for (const Case& c : cases)
    {
        // Each case on a lane of its own, the shooter's own body standing around the muzzle.
        lane += 1000.0f;
        // This body reaches to x = 15 and encloses the start of the beam. If it were not passed
        // over as the shooter's own, the beam would stop at once.
        auto* own = Body<CObjectComponent_Physics>(Solid(C3DVector(-5, -5, -5), C3DVector(15, 5, 5)),
                                                   C3DVector(0, lane, 0), "shooter");
        CWorldObjectBase* crate = Wall(50, 60, "crate", true, lane, c.CrateFlags);
        CWorldObjectBase* wall = Wall(200, 210, "wall", true, lane);
        auto* weapon = Beam(c.Xml, own->GetOwner());
        weapon->FireProjectile();
        weapon->Update(0.5f);
        // Half a second at the default damage of 1 per second takes 0.5 from whichever object was
        // hit.
        EXPECT_EQ(HealthOf(crate), c.CrateHit ? 9.5f : 10.0f) << c.Xml;
        EXPECT_EQ(HealthOf(wall), c.CrateHit ? 10.0f : 9.5f) << c.Xml;
        ASSERT_EQ(weapon->GetBeams().size(), 1u);
        EXPECT_NEAR(weapon->GetBeams()[0].End.X, c.EndX, 1e-2f) << c.Xml;
        // Drawn from the muzzle all the same.
        const std::vector<CReadQuad> quads = ReadQuads(*weapon->GetPrimitiveList(), weapon->ProjectileMaterial.Get());
        ASSERT_EQ(quads.size(), 3u) << c.Xml;
        EXPECT_EQ(quads[0].Positions[0].X, 0.0f) << c.Xml;
    }
}

TEST_F(BeamWeaponTest, ImpactsComeAtMostEveryFifthOfASecondAndRestartTheMuzzleFlash)
{
    // Without health the wall still stops the beam and takes impacts.
    Wall(100, 110, "wall", false);
    // The impact life of 0.75 outlasts the test: the first impact is only 0.5 s old at the fifth
    // update, so the count can only grow.
    auto* weapon = Beam("<c><ProjectileStream Size='10' ImpactLifeTime='0.75'/></c>");
    weapon->MuzzleFlashDuration = 0.4f;
    weapon->FireProjectile();

    // Worked with steps of 0.125: the first update hits and sets the timer to 0.2, the second
    // leaves 0.075 and adds nothing, the third passes zero and hits again. Flash is what remains
    // after the update: 0.4 on a hit, otherwise 0.4 - 0.125 = 0.275.
    struct Frame
    {
        size_t Impacts;
        float Flash;
    } const frames[] = {{1, 0.4f}, {1, 0.275f}, {2, 0.4f}, {2, 0.275f}, {3, 0.4f}};
    for (size_t f = 0; f < sizeof(frames) / sizeof(frames[0]); ++f)
    {
        weapon->Update(0.125f);
        const std::vector<CElement> impacts = Impacts(*weapon);
        ASSERT_EQ(impacts.size(), frames[f].Impacts) << f;
        EXPECT_FLOAT_EQ(weapon->MuzzleFlashTimer, frames[f].Flash) << f;
    }
    // The newest impact was added this frame: at the hit point, with the stream's impact life and nothing else.
    const CElement impact = Impacts(*weapon).back();
    EXPECT_NEAR(impact.Position.X, 95.0f, 1e-2f);
    EXPECT_EQ(impact.Position.Y, 0.0f);
    EXPECT_EQ(impact.Time, 0.75f);
    EXPECT_EQ(impact.Velocity, C3DVector());
    EXPECT_EQ(impact.Size, 0.0f);
    // The timer restarts at the full 0.2 on a hit. The overshoot of the earlier frames is not
    // carried over.
    EXPECT_FLOAT_EQ(weapon->GetImpactTimer(), 0.2f);
}

TEST_F(BeamWeaponTest, TheBeamIsDrawnAsThreeQuadsFadingInAndOut)
{
    Wall(400, 410, "wall");
    // Size 10 along +X: the side vector is (0, -10, 0), and the box meets the wall at 395.
    auto* weapon = Beam("<c><ProjectileStream Size='10'/></c>");
    weapon->FireProjectile();
    weapon->Update(0.1f);
    ASSERT_TRUE(weapon->GetPrimitiveList()->Visible);
    const std::vector<CReadQuad> quads = ReadQuads(*weapon->GetPrimitiveList(), weapon->ProjectileMaterial.Get());
    ASSERT_EQ(quads.size(), 3u);

    // The 400 below is the length that one repeat of the texture covers and only happens to equal
    // the wall's position. The fade takes 25 units at each end, which is 25 / 400 = 0.0625 in V.
    const float e = 395.0f;
    const float vEndFade = (e - 25.0f) / 400.0f;
    const float vEnd = e / 400.0f;
    // Neighbouring quads share their edge corners, so position, V and alpha run on without a gap.
    // Alpha is 0 only at the two outer ends of the beam.
    struct Corner
    {
        float X, Y, U, V, Alpha;
    } const expected[3][4] = {
        {{0, 10, 0, 0, 0}, {25, 10, 0, 0.0625f, 1}, {25, -10, 1, 0.0625f, 1}, {0, -10, 1, 0, 0}},
        {{25, 10, 0, 0.0625f, 1}, {e - 25, 10, 0, vEndFade, 1}, {e - 25, -10, 1, vEndFade, 1}, {25, -10, 1, 0.0625f, 1}},
        {{e - 25, 10, 0, vEndFade, 1}, {e, 10, 0, vEnd, 0}, {e, -10, 1, vEnd, 0}, {e - 25, -10, 1, vEndFade, 1}},
    };
    for (int q = 0; q < 3; ++q)
        for (int i = 0; i < 4; ++i)
        {
            const Corner& c = expected[q][i];
            EXPECT_NEAR(quads[q].Positions[i].X, c.X, 1e-2f) << q << "," << i;
            EXPECT_NEAR(quads[q].Positions[i].Y, c.Y, 1e-4f) << q << "," << i;
            EXPECT_EQ(quads[q].Positions[i].Z, 0.0f) << q << "," << i;
            EXPECT_NEAR(quads[q].UVs[i].X, c.U, 1e-6f) << q << "," << i;
            // An error of 0.01 in the hit position moves V by only 0.01 / 400 = 0.000025, which
            // this tolerance still covers.
            EXPECT_NEAR(quads[q].UVs[i].Y, c.V, 1e-4f) << q << "," << i;
            EXPECT_EQ(quads[q].Colors[i], CColor(1, 1, 1, c.Alpha)) << q << "," << i;
        }
}

TEST_F(BeamWeaponTest, ABeamThatHitsNothingIsDrawnOverItsWholeRange)
{
    auto* weapon = Beam("<c SkipImpactDistance='30'/>");
    weapon->FireProjectile();
    weapon->Update(0.1f);
    ASSERT_EQ(weapon->GetBeams().size(), 1u);
    // The range of 300000 is counted from the skip distance, so the end lies at 30 + 300000.
    EXPECT_EQ(weapon->GetBeams()[0].End, C3DVector(300030, 0, 0));
    const std::vector<CReadQuad> quads = ReadQuads(*weapon->GetPrimitiveList(), weapon->ProjectileMaterial.Get());
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[2].Positions[1].X, 300030.0f);
    // V covers the 300000 that were cast, without the skipped 30: 300000 / 400 = 750, and 299975 /
    // 400 = 749.9375 where the last fade begins.
    EXPECT_FLOAT_EQ(quads[2].UVs[1].Y, 750.0f);
    EXPECT_FLOAT_EQ(quads[1].UVs[1].Y, 749.9375f);
    EXPECT_TRUE(Impacts(*weapon).empty());
}

TEST_F(BeamWeaponTest, AnElementWithoutAPhysicsComponentIsReportedAndPassedOver)
{
    // Put straight into the collision world, this element has no owner component through which the
    // beam could reach an object or its health.
    CSmartPointer<CPhysicsElementBase> stray(new CPhysicsElement_Simple);
    stray->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(50, -50, -50), C3DVector(60, 50, 50))));
    ASSERT_TRUE(CollisionWorld()->AddElement(*stray));
    CWorldObjectBase* wall = Wall(200, 210, "wall");
    auto* weapon = Beam();
    weapon->FireProjectile();
    // The failed assert only prints its text and the update runs on, so the same call must both
    // report the stray box and damage the wall behind it.
    const std::string log = CaptureStdoutOf([&] { weapon->Update(0.5f); });
    EXPECT_NE(log.find("Assert! hit_object->GetOwnerComponent()"), std::string::npos) << log;
    EXPECT_EQ(HealthOf(wall), 9.5f);
    EXPECT_NEAR(weapon->GetBeams()[0].End.X, 190.0f, 1e-2f);
    // No component looks after this element, so the test takes it out itself before its own
    // pointer goes.
    CollisionWorld()->RemoveElement(*stray);
}

TEST_F(BeamWeaponTest, SkipImpactDistanceIsReadWithTheCurrentValueAsDefaultAndAlwaysWritten)
{
    auto* weapon = Beam("<c SkipImpactDistance='12.5'><ProjectileStream Size='7'/></c>");
    EXPECT_EQ(weapon->SkipImpactDistance, 12.5f);
    EXPECT_EQ(weapon->Size, 7.0f);
    // An element without the attribute must leave 12.5 in place and not fall back to the value of
    // a new weapon.
    CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse("<c/>")); });
    EXPECT_EQ(weapon->SkipImpactDistance, 12.5f);

    CXmlElement written(CString("c"));
    weapon->WriteToXML(written, false);
    EXPECT_NE(ToText(written).find("SkipImpactDistance=\"12.500000\""), std::string::npos) << ToText(written);
    auto* copy = new CObjectComponent_BeamWeapon(Named("copy"));
    CaptureStdoutOf([&] { copy->ReadFromXML(*Parse(ToText(written))); });
    Attach(*Gunner, copy);
    EXPECT_EQ(copy->SkipImpactDistance, 12.5f);
    EXPECT_EQ(copy->Size, 7.0f);
}

namespace
{
// A world that was never activated has no collision world.
class BeamWithoutPhysicsTest : public ComponentWorldTest
{
};
} // namespace

TEST_F(BeamWithoutPhysicsTest, WithoutACollisionWorldTheBeamHitsNothingAndIsStillDrawn)
{
    // Guards the premise: if the fixture ever gained a collision world, the checks below would
    // pass for the wrong reason.
    ASSERT_EQ(CGameComponent_PhysicsSystem::FindWorld(TheWorld), nullptr);
    CWorldObject* gunner = NewObject("gunner");
    auto* weapon = Attach(*gunner, new CObjectComponent_BeamWeapon(Named("beam")));
    CSmartPointer<CResourceObject_Material> material(new CResourceObject_Material(Named("ray")));
    weapon->ProjectileMaterial = material.Get();
    weapon->FireProjectile();
    weapon->Update(0.1f);
    ASSERT_EQ(weapon->GetBeams().size(), 1u);
    // With nothing to sweep against, the beam ends as a miss does, at the full range, here without
    // any skip distance.
    EXPECT_EQ(weapon->GetBeams()[0].End, C3DVector(300000, 0, 0));
    EXPECT_EQ(ReadQuads(*weapon->GetPrimitiveList(), material.Get()).size(), 3u);
    EXPECT_TRUE(weapon->GetPrimitiveList()->Visible);
    // The weapon stays on the gunner after this function's locals are gone, so it lets go of the
    // material first.
    weapon->ProjectileMaterial = nullptr;
}
