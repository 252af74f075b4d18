// The projectile weapon: trigger, warm-up and continuous fire, the fire interval, ammunition and health cost,
// barrels and the launch geometry, the aim at a perceived object, its XML; and the projectile it launches: expiry,
// hits and waiting to die.

#include "components/PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Projectile.h"
#include "framework/components/ObjectComponent_ProjectilePhysics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/math/EulerRotation.h"
#include "framework/core/ClassManager.h"
#include "framework/math/MathDefines.h"

#include "support/AllocationCounter.h"
#include "support/IndexedName.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A quarter turn in radians. CEulerRotation takes radians while the XML "yaw" attribute is in
// degrees, so yaw='90' is expected to read back as this value.
const float HalfPi = PI / 2.0f;

// The numbers here are the ones the tests count on. A Lifetime of 1 means a clock step of 2 always
// outlasts a dart, and a Damage of 3 takes a fresh health of 10 down to 7 with one hit.
const char* const DartTemplate =
    "<object class='CWorldObject' name='dart'>"
    "<object class='CObjectComponent_ProjectilePhysics' name='mover'><Primitives><Box x='1' y='1' z='1'/></Primitives>"
    "</object><object class='CObjectComponent_Projectile' name='projectile'><Behaviour Lifetime='1' Damage='3'/>"
    "</object></object>";

// Gives each test a world whose clock it moves by hand, a gunner at the origin and a dart
// template. Weapon() arms the gunner, a test sets WorldTime and pulls the trigger, and Launched()
// then finds the copies by comparing their template with Dart. Time passes for a weapon or
// projectile only where a test changes WorldTime or calls Update, so each expected shot can be
// worked out from the numbers in the test.
class ProjectileWeaponTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because NewObject and TheWorld, both used below, come from it.
        PhysicsBodyTest::SetUp();
        Dart = MakeTemplate(DartTemplate);
        Gunner = NewObject("gunner");
        // Starting at 1 rather than 0 makes a recorded fire time of 1.0 distinguishable from a
        // zero left by initialisation.
        TheWorld->WorldTime = 1.0;
    }
    void TearDown() override
    {
        // The fixture gives up its reference to the template before the base class takes its own
        // state down.
        Dart = nullptr;
        PhysicsBodyTest::TearDown();
    }

    // Builds the object from its "class" attribute, lets it read the rest of the element and wraps
    // it in a template resource. The resource name is "dart.obx" whatever the XML describes, so
    // tests tell templates apart by pointer and not by name.
    static CSmartPointer<CResourceObject_ObjectTemplate> MakeTemplate(const char* xml)
    {
        std::unique_ptr<CXmlElement> element = Parse(xml);
        CObjectBase* object = nullptr;
        // Whatever is printed while loading is captured and dropped, which keeps the test output
        // to the failures.
        CaptureStdoutOf([&] {
            object = CClass::GetClassManager()->CreateClassFromName(
                element->getStringAttribute("class", CString::EmptyString));
            object->ReadFromXML(*element);
        });
        return CSmartPointer<CResourceObject_ObjectTemplate>(
            new CResourceObject_ObjectTemplate("dart.obx", *object, nullptr));
    }

    // A weapon read from the XML on the gunner, wielded by it and loaded with the dart.
    CObjectComponent_ProjectileWeapon* Weapon(const std::string& xml = "<c/>")
    {
        auto* weapon = new CObjectComponent_ProjectileWeapon(Named("gun"));
        // The XML is read before the weapon is attached. The default "<c/>" has no child elements,
        // so such a weapon shows the values it has when nothing is configured.
        CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse(xml)); });
        Attach(*Gunner, weapon);
        weapon->SetWielder(Gunner);
        // Set after the XML, so no test has to name a template in its text. It takes whatever Dart
        // holds at this moment: a test that wants another projectile must replace Dart before
        // calling Weapon().
        weapon->ProjectileTemplate = Dart;
        return weapon;
    }

    // The launched copies in the world, in launch order.
    std::vector<CWorldObjectBase*> Launched() const
    {
        // Null entries and objects already marked for deletion are left out, so a dart that has
        // expired or hit stops counting at once, before the world's next update removes it. Copies
        // are matched against the current Dart, so those made from a template that was replaced
        // since would not be found.
        std::vector<CWorldObjectBase*> found;
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object && object->GetTemplate() == Dart.Get() && !object->IsToBeDeleted())
                found.push_back(object.Get());
        return found;
    }
    static CObjectComponent_Projectile* ProjectileOf(CWorldObjectBase* object)
    {
        // The result is null when the cast fails or there is nothing to cast, so a caller that is
        // unsure of the object checks it first.
        return dynamic_cast<CObjectComponent_Projectile*>(object->GetObjectComponent(Class_CObjectComponent_Projectile));
    }

    CSmartPointer<CResourceObject_ObjectTemplate> Dart;
    CWorldObject* Gunner = nullptr;
};
} // namespace

TEST_F(ProjectileWeaponTest, WithoutAmmoElementItIsUnlimitedYetItsCountFallsToZero)
{
    auto* weapon = Weapon();
    // InitialAmmo of -1 is the mark for unlimited ammunition. CurrentAmmo is a separate count that
    // starts at 10 and still goes down with each shot.
    EXPECT_EQ(weapon->InitialAmmo, -1);
    EXPECT_EQ(weapon->CurrentAmmo, 10);
    // Twelve shots against a count of 10: the tenth brings it to 0, and the last two must still
    // fire and leave it at 0 rather than at -2.
    for (int shot = 0; shot < 12; ++shot)
    {
        // A whole second between shots keeps the fire interval from being the reason for a
        // refusal.
        TheWorld->WorldTime += 1.0;
        EXPECT_NE(weapon->PullTrigger(nullptr), nullptr) << shot;
    }
    EXPECT_EQ(weapon->CurrentAmmo, 0);
    EXPECT_TRUE(weapon->HasAmmo());
    // All twelve are still counted although their lifetime is 1 second, because nothing updates
    // the projectiles here and so none of them gets to expire.
    EXPECT_EQ(Launched().size(), 12u);
}

TEST_F(ProjectileWeaponTest, AnAmmoElementLimitsTheShotsAndAddAmmoClampsToTheMaximum)
{
    auto* weapon = Weapon("<c><Ammo initial='3' max='10'/></c>");
    EXPECT_EQ(weapon->CurrentAmmo, 3);
    for (int shot = 0; shot < 3; ++shot)
    {
        TheWorld->WorldTime += 1.0;
        EXPECT_NE(weapon->PullTrigger(nullptr), nullptr);
    }
    // The clock moves on once more, so the refusal below can only come from the empty magazine and
    // not from the interval.
    TheWorld->WorldTime += 1.0;
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    EXPECT_FALSE(weapon->HasAmmo());
    // The count is 0 here, so 0 + 20 is cut to the maximum of 10. The next call gives 10 - 25 =
    // -15, which is raised to 0.
    weapon->AddAmmo(20);
    EXPECT_EQ(weapon->CurrentAmmo, 10);
    weapon->AddAmmo(-25);
    EXPECT_EQ(weapon->CurrentAmmo, 0);
    // Sums beyond the integer range clamp rather than overflow.
    weapon->CurrentAmmo = 5;
    // 5 + 2147483647 does not fit in 32 bits. A sum that wrapped round would be negative and end
    // up clamped to 0, so the expected 10 tells the two apart.
    weapon->AddAmmo(INT32_MAX);
    EXPECT_EQ(weapon->CurrentAmmo, 10);
    weapon->AddAmmo(INT32_MIN);
    EXPECT_EQ(weapon->CurrentAmmo, 0);
}

TEST_F(ProjectileWeaponTest, AGapEqualToTheIntervalDoesNotFire)
{
    // 0.25, 1.0 and 1.25 are all exact in binary floating point, so the gap tested below is
    // exactly the interval, with no rounding to tip the comparison either way.
    auto* weapon = Weapon("<c><Settings FireInterval='0.25'/></c>");
    ASSERT_NE(weapon->PullTrigger(nullptr), nullptr);
    EXPECT_EQ(weapon->GetLastFireTime(), 1.0);
    TheWorld->WorldTime = 1.25;
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    // Just above the interval is enough, which shows the comparison is strictly "greater than".
    TheWorld->WorldTime = 1.2500001;
    EXPECT_NE(weapon->PullTrigger(nullptr), nullptr);

    // Nothing fires without a wielder in a world or without a template, and nothing is charged.
    TheWorld->WorldTime = 5.0;
    // At time 5 the interval is long over, so the missing wielder is what stops this shot, and
    // further down the missing template.
    weapon->SetWielder(nullptr);
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    weapon->SetWielder(Gunner);
    weapon->ProjectileTemplate = nullptr;
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    // Ten less the two shots that did fire. The three refused pulls, one for the interval, one
    // without a wielder and one without a template, cost nothing.
    EXPECT_EQ(weapon->CurrentAmmo, 8);
}

TEST_F(ProjectileWeaponTest, AWarmUpDelaysTheFirstShotOfEachBurst)
{
    auto* weapon = Weapon("<c><Settings WarmUpTime='0.5' FireInterval='0.1'/></c>");
    // With continuous fire on, the pull below only starts the warm-up and returns null. The later
    // shots come out of Update, which is why they are counted through Launched() and not through a
    // return value.
    weapon->EnableContinuousFire(true);
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    EXPECT_FLOAT_EQ(weapon->GetWarmUpTimer(), 0.5f);
    TheWorld->WorldTime = 1.3;
    // The timer runs on the time passed to Update: 0.5 - 0.3 leaves 0.2, so no shot yet. The
    // second step of 0.3 uses that up and fires, and the timer then rests at 0 instead of going
    // below it.
    weapon->Update(0.3f);
    EXPECT_TRUE(Launched().empty());
    TheWorld->WorldTime = 1.6;
    weapon->Update(0.3f);
    EXPECT_EQ(Launched().size(), 1u);
    EXPECT_EQ(weapon->GetWarmUpTimer(), 0.0f);
    // Warmed up: continuous fire follows the interval only, one shot a frame at most.
    TheWorld->WorldTime = 1.65;
    // The last shot was at 1.6. At 1.65 the gap is 0.05, under the interval of 0.1, and at 1.75 it
    // is 0.15, so just the second of these updates fires.
    weapon->Update(0.05f);
    EXPECT_EQ(Launched().size(), 1u);
    TheWorld->WorldTime = 1.75;
    weapon->Update(0.1f);
    EXPECT_EQ(Launched().size(), 2u);

    // Stopping sends the warm-up back to idle: the next burst waits again.
    weapon->EnableContinuousFire(false);
    // The timer has three states: -1 is idle, a positive value is the warm-up time left, and 0 is
    // warmed up. Going back to -1 rather than 0 is what makes the next burst wait.
    EXPECT_EQ(weapon->GetWarmUpTimer(), -1.0f);
    weapon->EnableContinuousFire(true);
    // 1.25 seconds after the last shot the interval no longer matters, so the null result comes
    // from the new warm-up.
    TheWorld->WorldTime = 3.0;
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    EXPECT_EQ(Launched().size(), 2u);

    // Leaving the world ends continuous fire.
    weapon->OnOwnerRemovedFromWorld();
    EXPECT_FALSE(weapon->IsContinuousFireOn());
}

TEST_F(ProjectileWeaponTest, ActiveBarrelsEachLaunchACopyForOneUnitAndOneHealthCost)
{
    auto* health = Attach(*Gunner, new CObjectComponent_Health(Named("Health")));
    // The barrels are listed out of order and index 0 is not mentioned, yet three must exist.
    // Barrel 0 is there by default and active, 1 is switched off and 2 is active with an offset of
    // 5, so one pull launches two copies.
    auto* weapon = Weapon("<c><Settings HealthCost='2'/><Barrel index='2' y='5' yaw='0'/>"
                          "<Barrel index='1' active='false' yaw='0'/></c>");
    ASSERT_EQ(weapon->Barrels.size(), 3u);
    CWorldObjectBase* last = weapon->PullTrigger(nullptr);
    std::vector<CWorldObjectBase*> copies = Launched();
    ASSERT_EQ(copies.size(), 2u);
    // The pull returns the copy launched last, which belongs to the highest active barrel, not the
    // first one.
    EXPECT_EQ(last, copies[1]);
    // One unit and one health cost for the whole pull, however many barrels fire: 10 - 1 = 9
    // rounds and 10 - 2 = 8 health.
    EXPECT_EQ(weapon->CurrentAmmo, 9);
    EXPECT_EQ(health->GetHealth(), 8.0f);
    for (CWorldObjectBase* copy : copies)
    {
        EXPECT_TRUE(copy->IsTransient());
        CObjectComponent_Projectile* projectile = ProjectileOf(copy);
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->GetFiringWeapon(), weapon);
        EXPECT_EQ(projectile->GetFireTime(), 1.0);
        // The gunner is not turned and both barrels have yaw 0, so the heading is +X and the
        // muzzle speed of 300 lies entirely on that axis.
        ExpectNear(copy->GetPhysicsComponent()->GetDesiredVelocity(), C3DVector(300, 0, 0), 1e-3f);
    }
    ExpectNear(copies[1]->GetPosition(), C3DVector(0, 5, 0), 1e-3f);
    EXPECT_FLOAT_EQ(weapon->MuzzleFlashTimer, 0.5f);

    // None active: the cost is still charged, nothing launches and no ammunition is used.
    for (unsigned int i = 0; i < 3; ++i)
        weapon->ActivateBarrel(i, false);
    // Index 5 is beyond the three barrels. It must neither add one nor switch one on, which the
    // empty pull below confirms.
    weapon->ActivateBarrel(5, true);
    TheWorld->WorldTime = 2.0;
    EXPECT_EQ(weapon->PullTrigger(nullptr), nullptr);
    EXPECT_EQ(health->GetHealth(), 6.0f);
    EXPECT_EQ(weapon->CurrentAmmo, 9);
    EXPECT_EQ(Launched().size(), 2u);
}

TEST_F(ProjectileWeaponTest, ACopyWithoutProjectileComponentIsLaunchedWithAWarning)
{
    // Dart is replaced before Weapon() is called, so the weapon loads this template, whose object
    // has something to move it but no projectile component.
    Dart = MakeTemplate("<object class='CWorldObject' name='rock'><object class='CObjectComponent_ProjectilePhysics' "
                        "name='mover'/></object>");
    auto* weapon = Weapon();
    CWorldObjectBase* copy = nullptr;
    const std::string log = CaptureStdoutOf([&] { copy = weapon->PullTrigger(nullptr); });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWorld(), TheWorld);
    EXPECT_NE(log.find("WARNING: weapon gun firing projectile with no CObjectComponent_Projectile"), std::string::npos)
        << log;
    EXPECT_EQ(weapon->CurrentAmmo, 9);
}

TEST_F(ProjectileWeaponTest, TheLaunchGeometryFollowsTheBarrelAndTransformFlags)
{
    // A single barrel 10 units along +Y, on a gunner at (100, 0, 0) who is turned a quarter to the
    // left. The offset and the turn fall on different axes, so a mix-up between them changes the
    // result.
    auto* weapon = Weapon("<c><Barrel index='0' x='0' y='10' z='0' yaw='0'/></c>");
    Gunner->SetPosition(C3DVector(100, 0, 0));
    Gunner->SetRotation(CQuaternion(CEulerRotation(HalfPi, 0.0f, 0.0f)));
    C3DVector position, heading;

    // Transformed: the offset is measured along the heading, 10 to its side.
    weapon->GetProjectileLaunchPositionAndHeading(position, heading, 0);
    // The quarter turn takes +X to +Y and the barrel's own +Y to -X. The offset of 10 therefore
    // moves the muzzle from x = 100 to x = 90.
    ExpectNear(heading, C3DVector(0, 1, 0), 1e-3f);
    ExpectNear(position, C3DVector(90, 0, 0), 1e-3f);

    // Not transformed: world axes whatever the facing; the heading is the barrel's own direction.
    weapon->TransformBarrels = false;
    weapon->TransformBarrelRotation = false;
    weapon->GetProjectileLaunchPositionAndHeading(position, heading, 0);
    ExpectNear(position, C3DVector(100, 10, 0), 1e-3f);
    ExpectNear(heading, C3DVector(1, 0, 0), 1e-3f);

    // A flagged aim direction replaces the facing (unnormalised when barrel rotation is off).
    weapon->SetAimDirectionOverride(true);
    // The length of 2 is deliberate: it shows whether the direction is passed on as given or
    // normalised.
    weapon->SetAimDirection(C3DVector(0, -2, 0));
    weapon->GetProjectileLaunchPositionAndHeading(position, heading, 0);
    ExpectNear(heading, C3DVector(0, -2, 0), 1e-3f);
    weapon->TransformBarrelRotation = true;
    weapon->Barrels[0].Rotation = CEulerRotation(HalfPi, 0.0f, 0.0f);
    weapon->GetProjectileLaunchPositionAndHeading(position, heading, 0);
    // The barrel's quarter turn applied to an aim along -Y gives +X. The result has length 1
    // although the aim had 2, so this path normalises.
    ExpectNear(heading, C3DVector(1, 0, 0), 1e-3f);
}

TEST_F(ProjectileWeaponTest, WithoutTriggerTargetTheBestFacingPerceivedObjectBecomesTheTarget)
{
    auto* perception = Attach(*Gunner, new CObjectComponent_Perception(Named("Eyes")));
    auto* weapon = Weapon();
    // With the gunner facing +X from the origin, "behind" scores -10/100 = -0.1 and "far"
    // 100/10000 = 0.01. The height of "tie" is left out of the sum, or it would score 20/2900
    // instead of 20/400.
    struct Spot
    {
        const char* Name;
        C3DVector Position;
    } const spots[] = {{"behind", C3DVector(-10, 0, 0)},
                       {"far", C3DVector(100, 0, 0)},
                       {"near-off", C3DVector(10, 10, 0)},
                       {"near", C3DVector(20, 0, 0)},
                       {"tie", C3DVector(20, 0, 50)}};
    // An entry without an object goes in first: the choice has to pass over it and carry on. Its
    // place at the front is used again at the end of the test.
    CObjectComponent_Perception::CPerceivedObject gone;
    perception->Perceived.push_back(gone);
    std::vector<CWorldObjectBase*> objects;
    for (const Spot& spot : spots)
    {
        CWorldObject* object = NewObject(spot.Name);
        object->SetPosition(spot.Position);
        CObjectComponent_Perception::CPerceivedObject entry;
        entry.Object = object;
        perception->Perceived.push_back(entry);
        objects.push_back(object);
    }
    // Scores (d . f) / |d|^2: near-off 10/200 and near 20/400 tie at 0.05 (tie too, horizontally); the first kept.
    CWorldObjectBase* copy = weapon->PullTrigger(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ProjectileOf(copy)->GetTarget(), objects[2]);
    // The launch heading ignores it, and the trigger target is not set by the choice.
    ExpectNear(copy->GetPhysicsComponent()->GetDesiredVelocity(), C3DVector(300, 0, 0), 1e-3f);
    EXPECT_EQ(weapon->GetTriggerTarget(), nullptr);

    // At (10, 20) this object drops to 10/500 = 0.02, so "near" at 0.05 now leads. "tie" has the
    // same score but comes later in the list and does not replace it.
    objects[2]->SetPosition(C3DVector(10, 20, 0));
    TheWorld->WorldTime = 2.0;
    EXPECT_EQ(ProjectileOf(weapon->PullTrigger(nullptr))->GetTarget(), objects[3]);
    // A trigger target wins.
    TheWorld->WorldTime = 3.0;
    // The object behind has the lowest score of all, so getting it back shows that a trigger
    // target skips the choice altogether.
    EXPECT_EQ(ProjectileOf(weapon->PullTrigger(objects[0]))->GetTarget(), objects[0]);

    // An object right overhead has no bearing: it scores 0 instead of stopping every later candidate.
    weapon->SetTriggerTarget(nullptr);
    CWorldObject* overhead = NewObject("overhead");
    overhead->SetPosition(C3DVector(0, 0, 30));
    // Put into the front entry, so that it is judged before the others. Its horizontal distance is
    // 0, and 0/0 is not a number in floating point: every later "greater than" against such a best
    // score would be false.
    perception->Perceived.front().Object = overhead;
    TheWorld->WorldTime = 4.0;
    EXPECT_EQ(ProjectileOf(weapon->PullTrigger(nullptr))->GetTarget(), objects[3]);
}

TEST_F(ProjectileWeaponTest, GetProjectileWeaponByNameSlotOrOwnComponent)
{
    auto* own = Weapon();
    Attach(*Gunner, new CObjectComponent_Health(Named("Health")));
    // An empty name falls back on the gunner's own weapon, as there is no inventory yet. A given
    // name must match a weapon: "Health" does name a component, but one of another type, and gives
    // null just as an unknown name does.
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 0, CString()), own);
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 0, CString("gun")), own);
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 0, CString("Health")), nullptr);
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 0, CString("none")), nullptr);

    auto* inventory = Attach(*Gunner, new CObjectComponent_Inventory(Named("Inventory")));
    inventory->AddEquipSlot(Named("Right Hand"));
    CWorldObject* rifle = NewObject("rifle");
    auto* item = Attach(*rifle, new CObjectComponent_InventoryItem(Named("Item")));
    // Needed for the pickup below to put the rifle straight into slot 0.
    item->Equipable = true;
    auto* carried = Attach(*rifle, new CObjectComponent_ProjectileWeapon(Named("rifle")));
    CaptureStdoutOf([&] { inventory->PickupItem(*rifle); });
    ASSERT_EQ(inventory->GetEquippedItem(0), rifle);
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 0, CString()), carried);
    // Slot 1 was not added, so there is nothing equipped to ask and the gunner's own weapon is
    // returned.
    EXPECT_EQ(CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*Gunner, 1, CString()), own);
}

TEST_F(ProjectileWeaponTest, XmlBarrelsFactionsAndTheWrittenForm)
{
    auto* weapon = new CObjectComponent_ProjectileWeapon(Named("gun"));
    const std::string log = CaptureStdoutOf([&] {
        // The indices -1 and 256 are out of range: each gets one warning and adds no barrel. The
        // elements after them are still read.
        weapon->ReadFromXML(*Parse("<c><Projectile MuzzleVelocity='120.5' UseRelativeVelocity='false'/>"
                                   "<Barrel index='1' x='0' y='0' z='1'/><Barrel index='2' yaw='90' x='3'/>"
                                   "<Barrel index='-1' x='7'/><Barrel index='256'/><ImmuneFaction index='1' name='hero'/>"
                                   "<MuzzleOffset x='4'/><MuzzleSocket name='tip'/><UseAudioEffect Resource='x.wav'/>"
                                   "</c>"));
    });
    // This weapon is not attached to an object, so the smart pointer is what releases it at the
    // end of the test.
    CSmartPointer<CObjectComponentBase> keep(weapon);
    EXPECT_EQ(CountOccurrences(log, "WARNING: weapon gun: Barrel index"), 2u) << log;
    ASSERT_EQ(weapon->Barrels.size(), 3u);
    // No "yaw": the quaternion (0, 0, 1, 0), a half turn.
    EXPECT_NEAR(std::fabs(weapon->Barrels[1].Rotation.Yaw), PI, 1e-4f);
    EXPECT_NEAR(weapon->Barrels[2].Rotation.Yaw, HalfPi, 1e-4f);
    EXPECT_EQ(weapon->Barrels[2].Position.X, 3.0f);
    EXPECT_EQ(weapon->Barrels[0].Position.X, 0.0f);
    // A faction at index 1 makes the list two long, with an empty string filling index 0.
    EXPECT_EQ(weapon->ImmuneFactions, (std::vector<CString>{CString(), CString("hero")}));
    EXPECT_EQ(weapon->MuzzleVelocity, 120.5f);
    EXPECT_FALSE(weapon->UseRelativeVelocity);
    EXPECT_EQ(weapon->MuzzleOffset.X, 4.0f);
    EXPECT_EQ(weapon->UseSound.Get(), nullptr);

    CXmlElement written(CString("object"));
    weapon->WriteToXML(written, false);
    const std::string text = ToText(written);
    const char* const order[] = {"<Projectile", "<Ammo", "<Settings", "<MuzzleOffset", "<MuzzleFlashEffect",
                                 "<MuzzleSocket", "<FireSFX", "<MuzzleFlashMaterial", "<ImmuneFaction", "<Barrel"};
    size_t at = 0;
    // Each search starts where the last tag was found, so a tag that is present but written too
    // early is reported as missing.
    for (const char* tag : order)
    {
        const size_t found = text.find(tag, at);
        ASSERT_NE(found, std::string::npos) << tag << " in " << text;
        at = found;
    }
    EXPECT_EQ(text.find("UseAudioEffect"), std::string::npos);

    // Read back, the written weapon is the same weapon.
    auto* again = new CObjectComponent_ProjectileWeapon(Named("again"));
    CSmartPointer<CObjectComponentBase> keepAgain(again);
    // The second weapon reads the element the first one wrote. The half turn is compared without
    // its sign, since +PI and -PI are the same direction.
    CaptureStdoutOf([&] { again->ReadFromXML(written); });
    ASSERT_EQ(again->Barrels.size(), 3u);
    EXPECT_NEAR(again->Barrels[2].Rotation.Yaw, HalfPi, 1e-4f);
    EXPECT_NEAR(std::fabs(again->Barrels[1].Rotation.Yaw), PI, 1e-4f);
    EXPECT_EQ(again->ImmuneFactions, weapon->ImmuneFactions);
    EXPECT_EQ(again->MuzzleSocket.GetString(), CString("tip"));
}

// [SECTION] The projectile

TEST_F(ProjectileWeaponTest, AProjectileExpiresOnlyOnceItsLifetimeIsExceeded)
{
    CWorldObject* dart = NewObject("dart");
    // Attached without XML, so the lifetime is the component's default. It is 1 second as well:
    // fired at 10, the dart still lives at exactly 11 and ends at 11.01.
    auto* projectile = Attach(*dart, new CObjectComponent_Projectile(Named("projectile")));
    TheWorld->WorldTime = 10.0;
    projectile->OnFire();
    TheWorld->WorldTime = 11.0;
    projectile->Update(0.1f);
    EXPECT_FALSE(dart->IsToBeDeleted());
    TheWorld->WorldTime = 11.01;
    projectile->Update(0.01f);
    EXPECT_TRUE(dart->IsToBeDeleted());

    // Never fired: never expires.
    CWorldObject* placed = NewObject("placed");
    auto* idle = Attach(*placed, new CObjectComponent_Projectile(Named("projectile")));
    // A fire time of -1 marks a projectile that was not fired. Treated as a real time it would
    // give an age of 1001 here, so the mark has to be checked before the age.
    TheWorld->WorldTime = 1000.0;
    idle->Update(0.1f);
    EXPECT_FALSE(placed->IsToBeDeleted());

    // Outside a world it warns and does nothing.
    CWorldObject* loose = NewObject("loose", false);
    auto* lost = Attach(*loose, new CObjectComponent_Projectile(Named("projectile")));
    EXPECT_EQ(CountReports(CaptureStdoutOf([&] { lost->OnFire(); })), 1u);
    EXPECT_EQ(lost->GetFireTime(), -1.0);
    // The object is in no world that would release it, so this pointer takes it over for the end
    // of the test.
    CSmartPointer<CWorldObjectBase> drop(loose);
}

TEST_F(ProjectileWeaponTest, AHitDamagesTheVictimAsTheProjectileAndLeavesOrFades)
{
    auto* victim = Body<CObjectComponent_Physics>(Solid(C3DVector(50, -5, -5), C3DVector(60, 5, 5)), C3DVector(),
                                                  "victim");
    auto* health = Attach(*victim->GetOwner(), new CObjectComponent_Health(Named("Health")));
    auto* trigger = Body<CObjectComponent_Physics>(
        Solid(C3DVector(20, -5, -5), C3DVector(22, 5, 5), "<Flags blocking='false'/>"), C3DVector(), "trigger");
    // The contacts below are reported by calling the handler directly. Nothing flies in this test,
    // so the positions of the two bodies do not decide which is met first.
    auto* weapon = Weapon();
    CWorldObjectBase* bare = weapon->PullTrigger(nullptr);
    ASSERT_NE(bare, nullptr);
    CObjectComponent_Projectile* projectile = ProjectileOf(bare);
    CObjectComponent_Physics* mover = bare->GetPhysicsComponent();

    // A touch-only element and the weapon's own object are passed.
    projectile->OnPhysicsCollision(*mover, *trigger);
    EXPECT_FALSE(bare->IsToBeDeleted());

    projectile->OnPhysicsCollision(*mover, *victim);
    EXPECT_EQ(health->GetHealth(), 7.0f);
    // The attacker recorded is the dart's object, not the gunner who fired it.
    EXPECT_EQ(health->GetLastAttacker(), bare);
    EXPECT_TRUE(bare->IsToBeDeleted());

    // With a particle trail: inert, waiting for the trail to end.
    CWorldObject* trailed = NewObject("trailed");
    auto* trail = Attach(*trailed, new CObjectComponent_ParticleSystem(Named("Trail")));
    auto* mesh = Attach(*trailed, new CObjectComponent_Physics(Named("Body")));
    auto* second = Attach(*trailed, new CObjectComponent_Projectile(Named("projectile")));
    // This projectile was read from no XML, so it does the default damage of 1: 7 - 1 = 6.
    second->OnPhysicsCollision(*second->GetListenedPhysics(), *victim);
    EXPECT_EQ(health->GetHealth(), 6.0f);
    EXPECT_FALSE(trailed->IsToBeDeleted());
    EXPECT_TRUE(second->IsDying());
    EXPECT_TRUE(trail->GetDestroyWhenFinished());
    // The trail stays active while the body is switched off, so the object stops taking part but
    // its particles can still fade.
    EXPECT_TRUE(trail->IsActive());
    EXPECT_FALSE(mesh->IsActive());
    // Dying, it ignores further contacts.
    second->OnPhysicsCollision(*second->GetListenedPhysics(), *victim);
    EXPECT_EQ(health->GetHealth(), 6.0f);
}

// Darts end every few frames in play: once warm, an end (switching the others off, the trail told to fade or the
// object marked and taken out of the world) takes no block.
TEST_F(ProjectileWeaponTest, WarmEndsTakeNoBlock)
{
    AllocationCounter::IgnoreCallersIn({});
    size_t taken = 0;
    // The first round is a warm-up and is left out of the sum, since first-time buffers may be
    // allocated there. The two rounds after it must take nothing.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        struct SDart
        {
            CWorldObject* Object;
            CObjectComponent_Projectile* Projectile;
            CObjectComponent_Physics* Mover;
            CObjectComponent_ParticleSystem* Trail;
        };
        std::vector<SDart> darts;
        TheWorld->WorldTime = 10.0 * round;
        for (int i = 0; i < 4; ++i)
        {
            CWorldObject* object = NewObject("dart");
            // Every other one trails particles.
            auto* trail = i % 2 ? Attach(*object, new CObjectComponent_ParticleSystem(Named("Trail"))) : nullptr;
            auto* mover = Attach(*object, new CObjectComponent_Physics(Named("Body")));
            auto* projectile = Attach(*object, new CObjectComponent_Projectile(Named("projectile")));
            projectile->OnFire();
            darts.push_back({object, projectile, mover, trail});
        }
        TheWorld->WorldTime += 2.0;
        AllocationCounter::ForgetCallers();
        // Counting starts after the darts are built and the clock has passed their lifetime, so it
        // covers the Update calls that end them and nothing else.
        const size_t before = AllocationCounter::CountOutsideIgnored();
        for (const SDart& dart : darts)
            dart.Projectile->Update(0.1f);
        if (round > 0)
            taken += AllocationCounter::CountOutsideIgnored() - before;
        if (taken > 0)
        {
            FAIL() << AllocationCounter::FirstCallers();
        }
        for (const SDart& dart : darts)
        {
            EXPECT_FALSE(dart.Mover->IsActive());
            // The two ends exclude each other: without a trail the object is marked for deletion
            // at once, with one it is dying and stays.
            EXPECT_EQ(dart.Object->IsToBeDeleted(), !dart.Trail);
            EXPECT_EQ(dart.Projectile->IsDying(), dart.Trail != nullptr);
            if (dart.Trail)
            {
                EXPECT_TRUE(dart.Trail->GetDestroyWhenFinished());
                // As when the trail has faded.
                dart.Object->SetToBeDeleted();
            }
        }
        // Clears the marked objects out of the world, so the next round starts with its own four
        // darts.
        CaptureStdoutOf([&] { TheWorld->Update(0.05f); });
    }
    EXPECT_EQ(taken, 0u);
}

TEST_F(ProjectileWeaponTest, AFiredDartFliesIntoTheWallDamagesItAndLeavesTheWorld)
{
    auto* wall = Body<CObjectComponent_Physics>(Solid(C3DVector(50, -20, -20), C3DVector(60, 20, 20)), C3DVector(),
                                                "wall");
    auto* health = Attach(*wall->GetOwner(), new CObjectComponent_Health(Named("Health")));
    auto* weapon = Weapon();
    // A weak pointer, so that the test does not keep the dart alive itself and can tell whether
    // something else does.
    CWeakPointer<CWorldObjectBase> dart(weapon->PullTrigger(nullptr));
    ASSERT_NE(dart.Get(), nullptr);
    // At 300 units a second a step of 0.05 covers 15, so a wall at x = 50 is reached in about four
    // steps. Ten leave some room without letting a miss run on for ever.
    for (int frame = 0; frame < 10 && dart.Get(); ++frame)
        CaptureStdoutOf([&] { TheWorld->Update(0.05f); });
    EXPECT_EQ(health->GetHealth(), 7.0f);
    // The attacker recorded was the dart, which left the world with its hit: the weapon keeps it for its next shot.
    ASSERT_NE(dart.Get(), nullptr);
    // No owner means the dart is out of the world, even though the object still exists.
    EXPECT_EQ(dart->GetOwner(), nullptr);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(weapon->GetWaitingProjectileCount(), 1u);
    EXPECT_EQ(health->GetLastAttacker(), dart.Get());
}

// A shot takes a dart that died rather than copying the template: once warm, firing, the dart's end and the world's
// deletion pass take no block, and the dart flies as a fresh copy would (a new name, not dying, fired now).
TEST_F(ProjectileWeaponTest, AWarmShotTakesNoBlockAndFliesAsAFreshCopy)
{
    auto* weapon = Weapon();
    AllocationCounter::IgnoreCallersIn({});
    size_t taken = 0;
    CWorldObjectBase* kept = nullptr;
    CIndexedString lastName;
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        TheWorld->WorldTime = 10.0 * (round + 1);
        AllocationCounter::ForgetCallers();
        // The counted stretch runs from the shot to the world's deletion pass, so a block taken
        // anywhere in the dart's cycle shows up.
        const size_t before = AllocationCounter::CountOutsideIgnored();
        CWorldObjectBase* dart = weapon->FireProjectile();
        ASSERT_NE(dart, nullptr);
        CObjectComponent_Projectile* projectile = ProjectileOf(dart);
        // These three are read into locals right after the launch, because the steps below change
        // them before they are checked.
        const bool dyingAtLaunch = projectile->IsDying();
        const double fireTime = projectile->GetFireTime();
        const bool toBeDeleted = dart->IsToBeDeleted();
        // Its lifetime runs out; it leaves the world at the deletion pass.
        TheWorld->WorldTime += 2.0;
        projectile->Update(0.1f);
        // Not wrapped in CaptureStdoutOf as elsewhere: this lies inside the counted stretch, and
        // blocks taken by the capture would be counted too.
        TheWorld->Update(0.05f);
        if (round > 0)
            taken += AllocationCounter::CountOutsideIgnored() - before;
        ASSERT_EQ(taken, 0u) << AllocationCounter::FirstCallers();
        if (round == 0)
            kept = dart;
        // The same object comes back each round, under a new name. That and the single kept dart
        // at the end show that it is reused and not copied again.
        EXPECT_EQ(dart, kept);
        EXPECT_NE(dart->GetName(), lastName);
        lastName = dart->GetName();
        EXPECT_FALSE(dyingAtLaunch);
        EXPECT_FALSE(toBeDeleted);
        EXPECT_EQ(fireTime, 10.0 * (round + 1));
        EXPECT_EQ(dart->GetOwner(), nullptr);
        EXPECT_EQ(weapon->GetWaitingProjectileCount(), 1u);
    }
    EXPECT_EQ(weapon->GetKeptProjectileCount(), 1u);
}

// The weapon keeps at most its limit of darts; the rest are destroyed when they die. A weapon destroyed while its
// darts fly lets go of those waiting, and those in flight end as any other object when they die.
TEST_F(ProjectileWeaponTest, KeptDartsAreCappedAndOutliveTheirWeaponSafely)
{
    auto* weapon = Weapon();
    const size_t fired = CObjectComponent_ProjectileWeapon::MaxKeptProjectiles + 2;
    std::vector<CWeakPointer<CWorldObjectBase>> darts;
    // The clock stands still in this loop, so FireProjectile, unlike PullTrigger, is not held back
    // by the fire interval.
    for (size_t i = 0; i < fired; ++i)
        darts.emplace_back(weapon->FireProjectile());
    EXPECT_EQ(Launched().size(), fired);
    EXPECT_EQ(weapon->GetKeptProjectileCount(), CObjectComponent_ProjectileWeapon::MaxKeptProjectiles);
    // All but the first two die: the two made beyond the limit are destroyed, the others wait.
    for (size_t i = 2; i < fired; ++i)
        darts[i]->SetToBeDeleted();
    CaptureStdoutOf([&] { TheWorld->Update(0.05f); });
    EXPECT_EQ(darts[fired - 1].Get(), nullptr);
    EXPECT_EQ(darts[fired - 2].Get(), nullptr);
    // The two darts still in flight count towards the limit, so two fewer than the limit are
    // waiting.
    EXPECT_EQ(weapon->GetWaitingProjectileCount(), CObjectComponent_ProjectileWeapon::MaxKeptProjectiles - 2);

    CWeakPointer<CObjectComponentBase> gone(weapon);
    Gunner->RemoveObjectComponent(*weapon, true);
    ASSERT_EQ(gone.Get(), nullptr);
    // A dart that was waiting goes together with the weapon, since nothing else held it.
    EXPECT_EQ(darts[2].Get(), nullptr);
    // The two in flight still fly and hit; when they die they are destroyed.
    ASSERT_NE(darts[0].Get(), nullptr);
    // The keeper is cleared when the weapon goes, so a dart in flight does not try to return to a
    // weapon that no longer exists.
    EXPECT_EQ(darts[0]->GetKeeper(), nullptr);
    for (size_t i = 0; i < 2; ++i)
        ProjectileOf(darts[i].Get())->WaitToDie();
    CaptureStdoutOf([&] { TheWorld->Update(0.05f); });
    EXPECT_EQ(darts[0].Get(), nullptr);
    EXPECT_EQ(darts[1].Get(), nullptr);
    EXPECT_TRUE(Launched().empty());
}
