// Explosions: a sphere that grows over the duration, damages each object it reaches once, pushes bipeds away
// horizontally, spares immune factions, and ends on time with or without a collision world.

#include "framework/components/ObjectComponent_Explosion.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/ClassManager.h"
#include "support/VectorNear.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
// The cube reaches only 1 unit from its object's position, so distances in the tests read almost
// directly as radii. A target at 150 starts at 149: outside a radius of 100, inside one of 150.
const C3DVector CubeMin(-1.0f, -1.0f, -1.0f);
const C3DVector CubeMax(1.0f, 1.0f, 1.0f);

// Builds on the world, bodies and XML helpers of PhysicsBodyTest. Blast and Target set up the
// scene, and Step drives one explosion by hand so that a test decides the length of each frame.
// Calls that may print are wrapped to keep the test output quiet.
class ExplosionTest : public PhysicsBodyTest
{
protected:
    // An explosion read from the XML on a new object at the position, in the world (so activated).
    CObjectComponent_Explosion* Blast(const std::string& xml, const C3DVector& position = C3DVector())
    {
        CWorldObject* object = NewObject("blast", false);
        object->SetPosition(position);
        auto* explosion = new CObjectComponent_Explosion(CIndexedString("explosion", CIndexedString::NoNumber));
        // The XML has to be read before the object enters the world: activation starts the
        // explosion if it explodes by itself, so an auto_explode='false' read later would come too
        // late.
        CaptureStdoutOf([&] { explosion->ReadFromXML(*Parse(xml)); });
        object->AddObjectComponent(*explosion, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        return explosion;
    }
    // A target with a small cube body of class T and, unless health is negative, that much health.
    template <class T = CObjectComponent_Physics>
    CWorldObjectBase* Target(const C3DVector& position, float health = 100.0f, const char* name = "target")
    {
        CWorldObjectBase* object = Body<T>(Solid(CubeMin, CubeMax), position, name)->GetOwner();
        // A negative health leaves the component out altogether, which is not the same as a health
        // of zero.
        if (health >= 0.0f)
        {
            auto* component = new CObjectComponent_Health(Class_CObjectComponent_Health.GetUniqueObjectName());
            component->SetMaxHealth(health);
            component->SetHealth(health);
            object->AddObjectComponent(*component, true);
        }
        return object;
    }
    // Only for objects with a health component, so not for a target made with negative health.
    static float HealthOf(CWorldObjectBase* object) { return object->GetHealthComponent()->GetHealth(); }
    // Returns what the update printed, so a test can also require that it printed nothing.
    static std::string Step(CObjectComponent_Explosion& explosion, float dt)
    {
        return CaptureStdoutOf([&] { explosion.Update(dt); });
    }
    static CObjectComponent_BipedPhysics* Biped(CWorldObjectBase* object)
    {
        // Null when the object's physics is not a biped's, as with a plain Target.
        return dynamic_cast<CObjectComponent_BipedPhysics*>(object->GetPhysicsComponent());
    }
};

// Deletes another object outright when the one it listens to dies.
class CDeleteOnDeath : public CObjectHealthListener
{
public:
    CDeleteOnDeath(CWorld& world, CWorldObjectBase& victim) : World(world), Victim(&victim) {}
    void OnDeath(CObjectComponent_Health*) override
    {
        // Once the victim is gone, a further death does nothing.
        if (CWorldObjectBase* victim = Victim.Get())
            World.RemoveObject(*victim, true, false);
    }
    CWorld& World;
    // Weak on purpose: a counted reference would keep the victim alive after its removal, and the
    // test could not see it destroyed.
    CWeakPointer<CWorldObjectBase> Victim;
};
} // namespace

TEST_F(ExplosionTest, TheSphereGrowsOverTheDurationAndDamagesAnObjectOnceInTheFrameItIsReached)
{
    // Runs on the defaults: radius 0 to 200, damage 10, duration 1. Each frame uses the time
    // elapsed before its own step is added, so the fourth sees 0.75 of the duration and a radius
    // of 150, which reaches the target.
    CObjectComponent_Explosion* explosion = Blast("<c/>");
    ASSERT_TRUE(explosion->IsExploding());
    CWorldObjectBase* target = Target(C3DVector(150, 0, 0));
    // A second body on the same object: still one hit.
    auto* second = new CObjectComponent_Physics(CIndexedString("second", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { second->ReadFromXML(*Parse(Solid(CubeMin, CubeMax))); });
    target->AddObjectComponent(*second, true);

    // Radii 0, 50, 100, 150, 200: reached in the fourth frame.
    const float expected[] = {100, 100, 100, 90, 90};
    for (float health : expected)
    {
        // Before the fifth frame the elapsed time is exactly 1, equal to the duration, and the
        // explosion still runs. It ends only beyond the duration, which gives the full radius a
        // frame of its own.
        EXPECT_TRUE(explosion->IsExploding());
        Step(*explosion, 0.25f);
        EXPECT_EQ(HealthOf(target), health);
    }
    // Elapsed 1.25 passed the duration in the fifth frame.
    EXPECT_FALSE(explosion->IsExploding());
    // Hits are recorded by object, not by body, which is what keeps the second body from costing
    // another 10.
    ASSERT_EQ(explosion->GetObjectsHit().size(), 1u);
    EXPECT_EQ(explosion->GetObjectsHit()[0].Get(), target);
    Step(*explosion, 0.25f);
    EXPECT_EQ(HealthOf(target), 90.0f);
}

TEST_F(ExplosionTest, BipedsArePushedAwayHorizontallyWithOrWithoutHealthAndImmuneFactionsAreLeftAlone)
{
    // Starting at 400, the sphere covers every target in the first frame, and at 380 it still does
    // in the second. Whatever is spared then is spared by the list of objects hit, not by
    // distance.
    CObjectComponent_Explosion* explosion =
        Blast("<c force='500' start_radius='400'><ImmuneFaction name='fire'/></c>", C3DVector(10, 0, 0));
    CWorldObjectBase* walker = Target<CObjectComponent_BipedPhysics>(C3DVector(110, 0, 30), 100, "walker");
    // No health component here: the push must not depend on there being something to damage.
    CWorldObjectBase* ghost = Target<CObjectComponent_BipedPhysics>(C3DVector(10, -100, 0), -1, "ghost");
    CWorldObjectBase* above = Target<CObjectComponent_BipedPhysics>(C3DVector(10, 0, 80), 100, "above");
    CWorldObjectBase* crate = Target(C3DVector(-90, 0, 0), 100, "crate");
    CWorldObjectBase* imp = Target<CObjectComponent_BipedPhysics>(C3DVector(10, 100, 0), 100, "imp");
    auto* faction = new CObjectComponent_Faction(Class_CObjectComponent_Faction.GetUniqueObjectName());
    faction->Faction = "fire";
    imp->AddObjectComponent(*faction, true);

    Step(*explosion, 0.1f);
    EXPECT_EQ(HealthOf(walker), 90.0f);
    ASSERT_EQ(Biped(walker)->GetInstantaneousForces().size(), 1u);
    // The offset from the centre is (100, 0, 30). Its height is dropped and the rest scaled to the
    // force, giving (500, 0, 0) whatever the distance.
    ExpectNear(Biped(walker)->GetInstantaneousForces()[0], C3DVector(500, 0, 0), 1e-3f);
    ASSERT_EQ(Biped(ghost)->GetInstantaneousForces().size(), 1u);
    ExpectNear(Biped(ghost)->GetInstantaneousForces()[0], C3DVector(0, -500, 0), 1e-3f);
    // Straight above the centre there is no direction: pushed by nothing, damaged all the same.
    EXPECT_EQ(HealthOf(above), 90.0f);
    // A zero force is still added as an entry. Scaling the zero offset to unit length without a
    // check would give NaN instead.
    ASSERT_EQ(Biped(above)->GetInstantaneousForces().size(), 1u);
    ExpectNear(Biped(above)->GetInstantaneousForces()[0], C3DVector(0, 0, 0));
    EXPECT_EQ(HealthOf(crate), 90.0f);
    // Immune: recorded, untouched, and so untouched for good even when its faction changes.
    EXPECT_EQ(HealthOf(imp), 100.0f);
    EXPECT_TRUE(Biped(imp)->GetInstantaneousForces().empty());
    // Walker, ghost, above, crate and imp: immunity is tested when an object is first reached, and
    // the object is recorded either way.
    EXPECT_EQ(explosion->GetObjectsHit().size(), 5u);
    faction->Faction = "water";
    Step(*explosion, 0.1f);
    EXPECT_EQ(HealthOf(imp), 100.0f);
    EXPECT_EQ(HealthOf(walker), 90.0f);
}

TEST_F(ExplosionTest, ASecondExplosionSkipsWhatTheFirstHitAndWithoutAutoExplodeNothingStartsByItself)
{
    CObjectComponent_Explosion* explosion = Blast("<c auto_explode='false' duration='0.5'/>");
    CWorldObjectBase* first = Target(C3DVector(50, 0, 0), 100, "first");
    EXPECT_FALSE(explosion->IsExploding());
    // A step as long as the whole duration, yet without Explode no time runs and nothing is hit.
    Step(*explosion, 0.5f);
    EXPECT_EQ(HealthOf(first), 100.0f);

    explosion->Explode();
    // With duration 0.5 the first two frames have radii 0 and 120, so the target at 50 is hit in
    // the second, which also ends the explosion at 0.6. The third step falls after the end.
    for (int i = 0; i < 3; ++i)
        Step(*explosion, 0.3f);
    EXPECT_FALSE(explosion->IsExploding());
    EXPECT_EQ(HealthOf(first), 90.0f);

    CWorldObjectBase* second = Target(C3DVector(0, 60, 0), 100, "second");
    explosion->Explode();
    // Explode restarts the clock but keeps the list of objects hit, so first stays at 90 below
    // while second, at distance 60, is damaged.
    EXPECT_EQ(explosion->GetElapsedTime(), 0.0f);
    for (int i = 0; i < 3; ++i)
        Step(*explosion, 0.3f);
    EXPECT_EQ(HealthOf(first), 90.0f);
    EXPECT_EQ(HealthOf(second), 90.0f);
}

TEST_F(ExplosionTest, TheDurationEndsTheExplosionWithoutACollisionWorldAndAtZeroTheEndRadiusComesAtOnce)
{
    // A world that was never activated has no collision world.
    CSmartPointer<CWorld> bare(new CWorld);
    auto* object = new CWorldObject(CIndexedString("bare", CIndexedString::NoNumber));
    auto* silent = new CObjectComponent_Explosion(CIndexedString("silent", CIndexedString::NoNumber));
    object->AddObjectComponent(*silent, true);
    CaptureStdoutOf([&] { bare->AddObject(*object, true); });
    ASSERT_TRUE(silent->IsExploding());
    // With no collision world there is nothing to search, but the time must still count: 0.6 stays
    // under the default duration of 1, and 1.2 passes it. The missing collision world is not worth
    // a message.
    EXPECT_EQ(Step(*silent, 0.6f), "");
    EXPECT_TRUE(silent->IsExploding());
    Step(*silent, 0.6f);
    EXPECT_FALSE(silent->IsExploding());
    CaptureStdoutOf([&] { bare->RemoveObject(*object, true, false); });

    // None of these can serve as a divisor for the growth: 0 / 0 is NaN and 0 / -2 gives no
    // growth. NaN also fails every comparison, so a plain test of elapsed time against it would
    // never end the explosion.
    for (const char* xml : {"<c duration='0'/>", "<c duration='-2'/>", "<c duration='nan'/>"})
    {
        CObjectComponent_Explosion* instant = Blast(xml);
        // At 190 the target lies within the end radius of 200 but far beyond the start radius of
        // 0, so damage in the first frame proves that the growth was skipped.
        CWorldObjectBase* target = Target(C3DVector(190, 0, 0));
        Step(*instant, 0.01f);
        EXPECT_EQ(HealthOf(target), 90.0f) << xml;
        EXPECT_FALSE(instant->IsExploding()) << xml;
    }
}

TEST_F(ExplosionTest, AnObjectDeletedByAnotherOnesDeathInTheSameFrameIsPassedOver)
{
    // At 300 the sphere takes in all three targets in one frame, so bystander is removed while the
    // explosion is still working through what it found.
    CObjectComponent_Explosion* explosion = Blast("<c start_radius='300'/>");
    CWorldObjectBase* frail = Target(C3DVector(50, 0, 0), 5, "frail");
    CWorldObjectBase* bystander = Target(C3DVector(60, 0, 0), 100, "bystander");
    CWorldObjectBase* other = Target(C3DVector(70, 0, 0), 100, "other");
    CDeleteOnDeath listener(*TheWorld, *bystander);
    // The listener is a local registered by pointer, so it is unregistered at the end of the test,
    // before it goes out of scope.
    frail->GetHealthComponent()->RegisterHealthListener(&listener);
    CWeakPointer<CWorldObjectBase> watch(bystander);
    Step(*explosion, 0.1f);
    EXPECT_EQ(watch.Get(), nullptr);
    // The pass has to go on beyond the destroyed object instead of stopping there.
    EXPECT_EQ(HealthOf(other), 90.0f);
    frail->GetHealthComponent()->UnregisterHealthListener(&listener);
}

TEST_F(ExplosionTest, XmlKeepsWhatIsMissingLogsAnImmuneFactionIndexOutOfRangeAndWritesInOrder)
{
    CObjectComponent_Explosion explosion(CIndexedString("boom", CIndexedString::NoNumber));
    EXPECT_EQ(explosion.Duration, 1.0f);
    const std::string log = CaptureStdoutOf([&] {
        // An element without an index lands in slot 0 here. Index 2 makes the list three long,
        // leaving slot 1 as a filler, and the later index 2 without a name keeps "ice". The two
        // indices out of range must neither write nor lengthen the list.
        explosion.ReadFromXML(*Parse("<c end_radius='80' damage='25.5' auto_explode='false'>"
                                     "<ImmuneFaction index='2' name='ice'/><ImmuneFaction name='fire'/>"
                                     "<ImmuneFaction index='256' name='x'/><ImmuneFaction index='-1' name='y'/>"
                                     "<ImmuneFaction index='2'/><SFX resource=''/></c>"));
    });
    // The exact comparison also shows that no other element prints anything.
    EXPECT_EQ(log, "WARNING: explosion boom ignores ImmuneFaction index 256 (0 to 255)\n"
                   "WARNING: explosion boom ignores ImmuneFaction index -1 (0 to 255)\n");
    // Attributes missing from the XML leave the fields as the constructor set them, as Duration
    // shows with 1 before and after.
    EXPECT_EQ(explosion.StartRadius, 0.0f);
    EXPECT_EQ(explosion.EndRadius, 80.0f);
    EXPECT_EQ(explosion.Damage, 25.5f);
    EXPECT_FALSE(explosion.AutoExplode);
    EXPECT_EQ(explosion.Duration, 1.0f);
    ASSERT_EQ(explosion.ImmuneFactions.size(), 3u);
    EXPECT_EQ(explosion.ImmuneFactions[0], CString("fire"));
    EXPECT_EQ(explosion.ImmuneFactions[1], CString(""));
    EXPECT_EQ(explosion.ImmuneFactions[2], CString("ice"));
    EXPECT_EQ(explosion.Sound.Get(), nullptr);

    CXmlElement element(CString("object"));
    explosion.WriteToXML(element, false);
    const std::string text = ToText(element);
    // Each search starts where the previous key was found, so the test fails if a key is missing
    // or out of order. The numeric keys omit the closing quote and so accept any number of
    // decimals.
    size_t at = 0;
    for (const char* key : {"start_radius=", "end_radius=\"80", "auto_explode=", "damage=\"25.5", "force=",
                            "duration=\"1", "<SFX resource=", "<ImmuneFaction index=\"0\" name=\"fire\"",
                            "<ImmuneFaction index=\"1\" name=\"\"", "<ImmuneFaction index=\"2\" name=\"ice\""})
    {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }
}

TEST_F(ExplosionTest, MadeByNameItIsNamedFromTheComponentBaseRecord)
{
    CClass* record = CClass::GetClassManager()->GetClassFromName("CObjectComponent_Explosion");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetParent(), nullptr);
    EXPECT_EQ(record->GetParent()->GetName(), CString("CObjectComponentBase"));
    // The caller owns what the class manager creates.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_Explosion"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetClass(), record);
    // The object has its own class record, but its generated name is built on the parent's, so the
    // name does not tell which class it is.
    EXPECT_STREQ(made->GetName().GetBaseString().c_str(), "CObjectComponentBase");
}

TEST_F(ExplosionTest, ABarrelsDeathExplosionTemplateExplodesWhereItDied)
{
    // Written before the health component reads the XML that names it. Its damage of 7 differs
    // from the default 10, so a result of 93 proves the template's values were used.
    Folder.WriteFile("blast.obx", "<object class='CWorldObject'><object class='CObjectComponent_Explosion' "
                                  "duration='0.5' damage='7' end_radius='100'/></object>");
    CWorldObjectBase* barrel = Target(C3DVector(0, 0, 0), 5, "barrel");
    CaptureStdoutOf([&] {
        barrel->GetHealthComponent()->ReadFromXML(*Parse("<c><DeathExplosion resource='blast.obx'/></c>"));
    });
    CWorldObjectBase* near = Target(C3DVector(60, 0, 0), 100, "near");
    CWorldObjectBase* far = Target(C3DVector(300, 0, 0), 100, "far");
    CaptureStdoutOf([&] { barrel->GetHealthComponent()->TakeDamage(10); });
    // The test has no pointer to the explosion that the death brings about, so the world drives
    // it. Eight frames make 0.8 seconds, more than its 0.5. Growing to 100, it reaches the object
    // at 60 after about 0.3 seconds and never the one at 300.
    for (int i = 0; i < 8; ++i)
        CaptureStdoutOf([&] { TheWorld->Update(0.1f); });
    EXPECT_EQ(HealthOf(near), 93.0f);
    EXPECT_EQ(HealthOf(far), 100.0f);
}
