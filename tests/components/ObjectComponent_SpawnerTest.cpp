// The spawner: its timing and limits, near-player spawning and reclaiming, messages, placing, persistence, its XML
// and its script functions.

#include "framework/components/ObjectComponent_Spawner.h"

#include "components/ComponentWorldSupport.h"
#include "components/PhysicsBodySupport.h"
#include "components/ScriptTestSupport.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/components/ObjectComponent_SpawnerPool.h"
#include "framework/components/ObjectComponent_SplineFollower.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "support/ScriptedRandom.h"
#include "support/VectorNear.h"

namespace
{
// A single template leaves the pool's draw nothing to choose between: whatever number is scripted
// for that draw, a crate comes up.
const char* const Crates = "<ObjectTemplate Resource='resources/crate.obx'/>";

// Fixture that runs spawners by hand: a test builds one from XML, calls its Update with chosen
// time steps and reads the outcome from the pool. Owners stand at the origin, so a player's
// coordinates read directly as distances from the spawn point unless the XML's Positioning moves
// it.
class Spawner : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // The object files have to be in place before a spawner that names them spawns, and their
        // paths must match the Resource attributes used in the tests' XML.
        Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject' name='crate'/>");
        Folder.WriteFile("resources/cart.obx",
                         "<object class='CWorldObject' name='cart'><object class='CObjectComponent_SplineFollower'/>"
                         "</object>");
        Owner = NewObject("spawner");
    }

    // A spawner read from the XML and attached to the owner (which activates it).
    CObjectComponent_Spawner* NewSpawner(const std::string& xml, CWorldObjectBase* owner = nullptr)
    {
        auto* spawner = new CObjectComponent_Spawner(Class_CObjectComponent_Spawner.GetUniqueObjectName());
        CaptureStdoutOf([&] {
            // Reading comes before attaching because activation already uses the settings: it
            // makes the chance draw and tests the radius slots. Attached first, the spawner would
            // activate on its defaults and the XML would come too late.
            spawner->ReadFromXML(*Parse("<object>" + xml + "</object>"));
            Attach(owner ? *owner : *Owner, spawner);
        });
        return spawner;
    }
    // Each round is one Update with the full dt, so Step(s, 0.5f, 4) is four updates and not one
    // of two seconds. With times above 1 the spawner must outlive each update, since the loop goes
    // back to the same reference.
    void Step(CObjectComponent_Spawner& spawner, float dt, int times = 1)
    {
        CaptureStdoutOf([&] {
            for (int i = 0; i < times; ++i)
                spawner.Update(dt);
        });
    }
    // A running total kept in the pool: it does not fall when an object is reclaimed, and spawners
    // that share a pool share it. Use CountSurvivingSpawnedObjects for those still alive.
    int Spawned(CObjectComponent_Spawner& spawner) { return spawner.GetPool()->SpawnedCount; }
    // Walks all items and keeps the last reference that still resolves, so objects that are gone
    // are skipped and the result is null when none is left. With one template this is the newest
    // survivor; with several it would be the last in item order.
    CWorldObjectBase* LastSpawned(CObjectComponent_Spawner& spawner)
    {
        CWorldObjectBase* last = nullptr;
        for (const auto& item : spawner.GetPool()->Items)
            for (const auto& object : item.SpawnedObjects)
                if (object.Get())
                    last = object.Get();
        return last;
    }
    // The first call makes the hero and binds it to player 0; later calls move the same object.
    // Until then player 0 has no world object, which is the case the near-player test starts from.
    CWorldObject* PlacePlayer(const C3DVector& position)
    {
        if (!PlayerObject)
        {
            PlayerObject = NewObject("hero");
            CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(PlayerObject);
        }
        PlayerObject->SetPosition(position);
        return PlayerObject;
    }

    // A crate spawned near the player by the first spawner, carrying a second spawner that shares its pool: the crate
    // is one of its own spawner's objects.
    CWorldObjectBase* CrateWithASpawnerOfItsPool(CObjectComponent_Spawner*& first, CObjectComponent_Spawner*& second)
    {
        // With count 1 and interval 0 a single step gives exactly one crate, so LastSpawned can
        // mean no other object.
        first = NewSpawner(std::string(Crates) + "<Spawning mode='NearPlayer' active='true' count='1' interval='0'/>");
        PlacePlayer(C3DVector(10.0f, 0.0f, 0.0f));
        Step(*first, 0.1f);
        CWorldObjectBase* crate = LastSpawned(*first);
        if (!crate)
            return nullptr;
        // Left inactive, the second spawner adds no crates of its own, but it still reclaims far
        // objects. Its pool is swapped after attaching, so from then on its reclaiming walks the
        // list that holds its own owner.
        second = NewSpawner("<Spawning mode='NearPlayer' active='false' count='1' interval='0'/>", crate);
        second->SetPool(first->GetPool());
        return crate;
    }

    CWorldObject* Owner = nullptr;
    CWorldObject* PlayerObject = nullptr;
    // Being a member, the scripted source is in place before SetUp runs. Draws() counts from the
    // latest Script call, so tests script again just before the step they measure.
    CScriptedRandom Random{{0}};
};
} // namespace

// With an interval of 2 and steps of 0.5, update 1 spawns at once, updates 2 to 5 only fill the
// interval, and update 6 spawns the second crate. Reaching the interval exactly is not enough; the
// spawn comes one update later.
TEST_F(Spawner, ArmedSpawnsAtOnceThenEveryIntervalPlusOneStepUntilItsCount)
{
    CObjectComponent_Spawner* spawner =
        NewSpawner(std::string(Crates) + "<Spawning active='true' count='3' interval='2'/>");
    ASSERT_TRUE(spawner->IsArmed());
    Step(*spawner, 0.5f);
    EXPECT_EQ(Spawned(*spawner), 1);
    for (int round = 2; round <= 3; ++round)
    {
        // Four steps add up to exactly 2 seconds and must not spawn yet, so the total is still
        // that of the round before.
        Step(*spawner, 0.5f, 4);
        EXPECT_EQ(Spawned(*spawner), round - 1);
        Step(*spawner, 0.5f);
        EXPECT_EQ(Spawned(*spawner), round);
    }
    // Ten more seconds would be room for several further spawns; the count of 3 has to hold them
    // back.
    Step(*spawner, 0.5f, 20);
    EXPECT_EQ(Spawned(*spawner), 3);
    EXPECT_FLOAT_EQ(spawner->GetSpawnTimer(), 0.0f);  // the timer stands while the count is reached

    // Copies made at run time, dropped onto nothing: half their size (50) above the spawn point, turned as the owner.
    CWorldObjectBase* crate = LastSpawned(*spawner);
    // The pointer is used in the lines below, so a missing crate has to end the test here.
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->IsTransient());
    EXPECT_EQ(crate->GetWorld(), TheWorld);
    ExpectNear(crate->GetPosition(), C3DVector(0.0f, 0.0f, 50.0f));
}

// Follows one crate through a whole cycle: the player comes near, the crate uses up the only
// active place, the player leaves, the crate is reclaimed, and a new one takes the place. Count is
// -1 and interval 0, so the distance and MaxActiveCount are what hold spawning back.
TEST_F(Spawner, WaitsAtMaxActiveCountAndNearPlayerReclaimsFarObjectsAlsoWhileDisarmed)
{
    CObjectComponent_Spawner* spawner = NewSpawner(
        std::string(Crates) + "<Spawning mode='NearPlayer' active='true' count='-1' interval='0' MaxActiveCount='1'/>");
    // No player: no spawn.
    Step(*spawner, 0.1f);
    EXPECT_EQ(Spawned(*spawner), 0);
    // Exactly at the spawn proximity is not near enough.
    PlacePlayer(C3DVector(1000.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f);
    EXPECT_EQ(Spawned(*spawner), 0);
    PlacePlayer(C3DVector(999.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f);
    EXPECT_EQ(Spawned(*spawner), 1);
    Step(*spawner, 0.1f, 3);
    EXPECT_EQ(Spawned(*spawner), 1);  // one alive: waits

    // The crate is 50 up at the origin; 1200 from it is not too far, a little more is.
    PlacePlayer(C3DVector(0.0f, 0.0f, 1250.0f));
    // The reclaim distance is measured from the crate and not from the spawner: 1250 - 50 = 1200,
    // which is the limit itself and still keeps the crate. At 1251 the distance is 1201 and it
    // goes.
    Step(*spawner, 0.1f);
    EXPECT_EQ(spawner->CountSurvivingSpawnedObjects(), 1);
    // Disarmed, it still reclaims.
    CMessage_Deactivate deactivate(Class_CMessage_Deactivate.GetUniqueObjectName());
    EXPECT_TRUE(spawner->HandleMessage(deactivate));
    PlacePlayer(C3DVector(0.0f, 0.0f, 1251.0f));
    Step(*spawner, 0.1f);
    EXPECT_EQ(spawner->CountSurvivingSpawnedObjects(), 0);
    EXPECT_EQ(LastSpawned(*spawner), nullptr);  // the world held the only reference

    // Armed again and near: the reclaimed crate freed the room.
    CMessage_Activate activate(Class_CMessage_Activate.GetUniqueObjectName());
    EXPECT_TRUE(spawner->HandleMessage(activate));
    PlacePlayer(C3DVector(10.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f);
    // The total reads 2 because the reclaimed crate stays counted; what it gave back is its place
    // under MaxActiveCount.
    EXPECT_EQ(Spawned(*spawner), 2);
}

// Chance is a matter for activation alone: one number is drawn there, and a chance of 0 loses even
// against the lowest draw, 0. A message arms the spawner whatever the chance says.
TEST_F(Spawner, ActivateMessageArmsDespiteChanceZeroAndDeactivateDisarms)
{
    Random.Script({0});
    CObjectComponent_Spawner* spawner =
        NewSpawner(std::string(Crates) + "<Spawning active='true' chance='0' interval='5' count='-1'/>");
    EXPECT_EQ(Random.Draws(), 1u);
    EXPECT_FALSE(spawner->IsArmed());
    Step(*spawner, 1.0f, 10);
    EXPECT_EQ(Spawned(*spawner), 0);

    CMessage_Activate activate(Class_CMessage_Activate.GetUniqueObjectName());
    // Sent to the owner and not to the spawner, so this also covers the owner passing messages on
    // to its components.
    EXPECT_TRUE(Owner->HandleMessage(activate));
    EXPECT_TRUE(spawner->IsArmed());
    // The message sets the timer one past the interval, 5 + 1 = 6, so the very next update spawns
    // instead of waiting five seconds first.
    EXPECT_FLOAT_EQ(spawner->GetSpawnTimer(), 6.0f);
    Step(*spawner, 1.0f);
    EXPECT_EQ(Spawned(*spawner), 1);
    CMessage_Deactivate deactivate(Class_CMessage_Deactivate.GetUniqueObjectName());
    EXPECT_TRUE(Owner->HandleMessage(deactivate));
    Step(*spawner, 1.0f, 10);
    // Ten seconds would be enough for another spawn at interval 5, so the unchanged total shows
    // that the spawner is disarmed.
    EXPECT_EQ(Spawned(*spawner), 1);

    // Not active: no draw at activation.
    Random.Script({0});
    NewSpawner(Crates, NewObject("quiet"));
    EXPECT_EQ(Random.Draws(), 0u);
}

// One crate is spawned before the mode changes, so both halves of the work can be seen to stop on
// a client: the far player would otherwise cause a reclaim, and the near one another spawn.
TEST_F(Spawner, NothingRunsOnANetworkClient)
{
    CObjectComponent_Spawner* spawner = NewSpawner(
        std::string(Crates) + "<Spawning mode='NearPlayer' active='true' count='-1' interval='0'/>");
    PlacePlayer(C3DVector(1.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f);
    ASSERT_EQ(Spawned(*spawner), 1);
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    PlacePlayer(C3DVector(5000.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f, 3);
    EXPECT_EQ(spawner->CountSurvivingSpawnedObjects(), 1);
    PlacePlayer(C3DVector(1.0f, 0.0f, 0.0f));
    Step(*spawner, 0.1f, 3);
    EXPECT_EQ(Spawned(*spawner), 1);
    // The mode belongs to the game's network system and not to the spawner, so it is put back
    // before the fixture is torn down.
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

// Reads twice into the same spawner, first with nearly everything set, then with almost nothing,
// to tell the settings that go back to a fixed value from those that keep what they had.
TEST_F(Spawner, ReadingFallsBackToFixedActiveCountIntervalAndEmptiesTheTemplates)
{
    auto* spawner = new CObjectComponent_Spawner(Class_CObjectComponent_Spawner.GetUniqueObjectName());
    // This spawner is never attached, so no owner will delete it and the test has to.
    std::unique_ptr<CObjectComponent_Spawner> hold(spawner);
    CaptureStdoutOf([&] {
        // The mode texts are deliberately in mixed case: 'onradius' must be matched without regard
        // to case.
        spawner->ReadFromXML(*Parse(std::string("<object>") + Crates +
                                    "<Spawning mode='NearPlayer' active='true' count='5' interval='3' chance='40' "
                                    "MaxActiveCount='2' SpawnerPool='pools.crates'/>"
                                    "<Positioning x='1' y='2' z='3' radius='30' mode='onradius'/>"
                                    "<Persistant enable='true' tag='crate'/></object>"));
    });
    EXPECT_EQ(spawner->GetTemplates().size(), 1u);
    EXPECT_EQ(spawner->Mode, SpawnerMode_NearPlayer);
    EXPECT_EQ(spawner->Positioning, CObjectComponent_Spawner::Positioning_OnRadius);
    ExpectNear(spawner->GetPosition(), C3DVector(1.0f, 2.0f, 3.0f));

    CaptureStdoutOf([&] {
        spawner->ReadFromXML(*Parse("<object><Spawning mode='Sometimes'/><Positioning mode='sideways'/></object>"));
    });
    EXPECT_TRUE(spawner->GetTemplates().empty());
    // Missing attributes put these three back: active from true to false, count from 5 to 1,
    // interval from 3 to 1. Chance 40, MaxActiveCount 2 and the pool name below survive the second
    // read, so a level that reloads a spawner cannot count on defaults for them.
    EXPECT_FALSE(spawner->Active);
    EXPECT_EQ(spawner->Count, 1);
    EXPECT_FLOAT_EQ(spawner->Interval, 1.0f);
    EXPECT_FLOAT_EQ(spawner->Chance, 40.0f);
    EXPECT_EQ(spawner->MaxActiveCount, 2);
    EXPECT_EQ(spawner->PoolPropertyName, CString("pools.crates"));
    EXPECT_EQ(spawner->Mode, SpawnerMode_NearPlayer);  // any text but "Always"
    // An unknown positioning text leaves OnRadius standing, while the position itself goes back to
    // the origin because the second element has no coordinates.
    EXPECT_EQ(spawner->Positioning, CObjectComponent_Spawner::Positioning_OnRadius);
    EXPECT_TRUE(spawner->Persistant);
    ExpectNear(spawner->GetPosition(), C3DVector());
    EXPECT_EQ(CEnumClass_ESpawnerMode::GetEnumFromString(CString("ALWAYS")), SpawnerMode_Always);

    std::vector<CString> lines;
    spawner->GetDebugText(lines);
    // The tag was not named in the second read either and is still there. The double space and the
    // trailing comma belong to the expected text.
    EXPECT_EQ(lines.back(), CString("Spawner: Persistent [crate],  0 templates, "));
}

TEST_F(Spawner, PersistentKeyOfLevelTagAndCountIsUsedOnce)
{
    // The first part of the key comes from this file name without folder and extension, so
    // levels/cave.xml gives cave. The world also has to be known to the world manager, whose entry
    // for it lists the persistent objects.
    TheWorld->SetFileSource(CFile("levels/cave.xml"));
    CGameComponent_WorldManager* worlds = CGameComponent_WorldManager::Find();
    ASSERT_NE(worlds, nullptr);
    worlds->AddWorld(*TheWorld);
    CObjectComponent_Spawner* spawner = NewSpawner(
        std::string(Crates) + "<Spawning active='true' count='-1' interval='0'/><Persistant enable='true' tag='crate'/>");
    Step(*spawner, 0.1f);
    ASSERT_EQ(Spawned(*spawner), 1);
    // The number is the pool's total before this spawn: the first crate has 0 ahead of it, which
    // makes cave.crate_0.
    EXPECT_TRUE(worlds->DoesPersistantObjectExist("cave.crate_0"));
    auto* persistant = dynamic_cast<CObjectComponent_Persistant*>(
        LastSpawned(*spawner)->GetObjectComponent(Class_CObjectComponent_Persistant));
    ASSERT_NE(persistant, nullptr);
    EXPECT_EQ(persistant->GetTag(), CString("cave.crate_0"));
    EXPECT_EQ(worlds->GetWorldEntry(*TheWorld)->GetPersistantObjects().size(), 1u);

    // Counted back, the key comes again: nothing more is spawned, and the count stays.
    spawner->GetPool()->SpawnedCount = 0;
    // With the total set back to 0 each of the three updates arrives at cave.crate_0 again. A
    // refused spawn must not raise the total, or the next update would move on to cave.crate_1 and
    // spawn.
    Step(*spawner, 0.1f, 3);
    EXPECT_EQ(Spawned(*spawner), 0);
}

// The circle has 32 slots, 360 / 32 = 11.25 degrees apart, starting on +x. The draw is taken
// modulo 33, one more than there are slots, so the result 32 wraps round to slot 0.
TEST_F(Spawner, OnRadiusTestsItsSlotsAtActivationAndDrawsOneOfNPlusOne)
{
    Random.Script({0});
    CObjectComponent_Spawner* spawner = NewSpawner(
        std::string(Crates) + "<Spawning active='true' count='-1' interval='0'/><Positioning radius='100' mode='OnRadius'/>");
    // There is nothing solid in this world, so activation finds all slots free and a draw can be
    // checked without the walk to the next free one.
    EXPECT_EQ(spawner->GetBlockedSlots(), std::vector<bool>(32, false));
    const struct
    {
        int Draw;
        // Draw 32 wraps to slot 0 on +x; draw 8 is 8 * 11.25 = 90 degrees, on +y; draw 49 leaves
        // 16 modulo 33, which is 180 degrees, on -x. Z stays 0: unlike a plain drop, this mode
        // adds no half height.
        C3DVector At;
    } Cases[] = {{32, C3DVector(100.0f, 0.0f, 0.0f)}, {8, C3DVector(0.0f, 100.0f, 0.0f)}, {33 + 16, C3DVector(-100.0f, 0.0f, 0.0f)}};
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Draw);
        // The pool's draw, then the slot's.
        Random.Script({0, test.Draw});
        Step(*spawner, 0.1f);
        EXPECT_EQ(Random.Draws(), 2u);
        ExpectNear(LastSpawned(*spawner)->GetPosition(), test.At, 1e-3f);
    }
}

TEST_F(Spawner, RandomPositioningDrawsAHeadingThenADistance)
{
    CObjectComponent_Spawner* spawner = NewSpawner(
        std::string(Crates) + "<Spawning active='true' count='-1' interval='0'/><Positioning radius='100' mode='Random'/>");
    // The pool's draw, a quarter turn, half the radius.
    Random.Script({0, 8192, 16383});
    Step(*spawner, 0.1f);
    EXPECT_EQ(Random.Draws(), 3u);
    ExpectNear(LastSpawned(*spawner)->GetPosition(), C3DVector(0.0f, 50.0f, 0.0f), 0.05f);
}

TEST_F(Spawner, SplineFollowersGetOffsetsWithinTwoHundred)
{
    // The path must be in the world before the spawner is made, because the XML refers to it by
    // name.
    auto* path = new CWorldObject_Path(CIndexedString(CString("rail"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] { TheWorld->AddObject(*path, true); });
    CObjectComponent_Spawner* spawner = NewSpawner(
        "<ObjectTemplate Resource='resources/cart.obx'/><PathObject reference_name='rail'/>"
        "<Spawning active='true' count='-1' interval='0'/>");
    ASSERT_EQ(spawner->PathObject.Get(), path);
    // The first number goes to the pool, the second to X and the third to Z; Y takes no draw and
    // stays 0. A draw of 0 gives the low end, -200, and 32766 lands just below +200, a value the
    // range never reaches.
    Random.Script({0, 0, 32766});
    Step(*spawner, 0.1f);
    EXPECT_EQ(Random.Draws(), 3u);
    auto* follower = dynamic_cast<CObjectComponent_SplineFollower*>(
        LastSpawned(*spawner)->GetObjectComponent(Class_CObjectComponent_SplineFollower));
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->GetPathOffset().X, -200.0f);
    EXPECT_FLOAT_EQ(follower->GetPathOffset().Y, 0.0f);
    EXPECT_NEAR(follower->GetPathOffset().Z, 199.98f, 0.01f);
    EXPECT_LT(follower->GetPathOffset().Z, 200.0f);
}

// Two spawners find one pool through a game property, feed one total, and have to let go of the
// pool when the component that owns it is destroyed.
TEST_F(Spawner, SharedPoolFromThePropertyTreeIsDroppedWhenItsComponentGoes)
{
    CWorldObject* holderObject = NewObject("pools");
    auto* holder = new CObjectComponent_SpawnerPool(CIndexedString());
    CaptureStdoutOf([&] {
        holder->ReadFromXML(*Parse(std::string("<object>") + Crates + "<Spawning count='-1' MaxActiveCount='-1'/></object>"));
    });
    Attach(*holderObject, holder);
    CProperty_ObjectReference reference(holderObject);
    // The property has to be set before the spawners are made, since they look the pool up by this
    // name.
    Game->GetGameProperties().SetProperty(CString("pools.crates"), reference);

    CObjectComponent_Spawner* first =
        NewSpawner("<Spawning active='true' interval='0' SpawnerPool='pools.crates'/>");
    CObjectComponent_Spawner* second =
        NewSpawner("<Spawning active='true' interval='0' SpawnerPool='pools.crates'/>", NewObject("other"));
    EXPECT_EQ(first->GetPool(), &holder->GetPool());
    Step(*first, 0.1f);
    Step(*second, 0.1f);
    // One spawn from each spawner, added up in the holder's pool. Neither has templates of its
    // own, so both crates come from the holder's list.
    EXPECT_EQ(holder->GetPool().SpawnedCount, 2);

    // A name with no object publishes an empty reference, and the spawner builds its own pool.
    CObjectComponent_Spawner* lonely = NewSpawner("<Spawning SpawnerPool='pools.none'/>", NewObject("lonely"));
    EXPECT_NE(Game->GetGameProperties().GetProperty(CString("pools.none"), PropertyType_Object), nullptr);
    EXPECT_NE(lonely->GetPool(), nullptr);
    EXPECT_NE(lonely->GetPool(), &holder->GetPool());

    // The pool lives inside the holder's component and is destroyed with it, so a pointer kept in
    // the spawner would dangle.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*holderObject, true, false); });
    EXPECT_EQ(first->GetPool(), nullptr);
    // Nothing is checked after this step: it has to get through an armed update with a null pool
    // without failing.
    Step(*first, 0.1f);
}

namespace
{
class SpawnerScript : public ScriptWorldFixture
{
};
} // namespace

TEST_F(SpawnerScript, RemainingActiveAndResetReadThePoolComponent)
{
    CWorldObject* pools = MakeScripted("pools", "Loaded = true");
    auto* holder = new CObjectComponent_SpawnerPool(CIndexedString());
    pools->AddObjectComponent(*holder, true);
    CSpawnerPool& pool = holder->GetPool();
    pool.Count = 5;
    pool.SpawnedCount = 3;
    // The pool is filled by hand instead of by a spawner, so the numbers the script reads are
    // chosen freely. The world keeps the object alive; the pool's entry merely refers to it.
    pool.Items.emplace_back();
    auto* alive = new CWorldObject(CIndexedString(CString("alive"), CIndexedString::NoNumber));
    TheWorld->AddObject(*alive, true);
    pool.Items[0].SpawnedObjects.emplace_back(alive);
    EXPECT_EQ(Eval(pools, "SpawnerGetRemaining(Self), SpawnerGetActive(Self)"), "3,1");
    Run(pools, "SpawnerReset(Self)");
    EXPECT_EQ(pool.SpawnedCount, 0);
    pool.Count = -1;
    // An unlimited count is handed to scripts as -1 and not as a difference, so a script has to
    // test for it before calculating.
    EXPECT_EQ(Eval(pools, "SpawnerGetRemaining(Self)"), "-1");
    CWorldObject* bare = MakeScripted("bare", "Loaded = true");
    // Without a pool component the function returns no value at all, which shows as empty text and
    // not as 0 or nil.
    EXPECT_EQ(Eval(bare, "SpawnerGetRemaining(Self)"), "");
}

namespace
{
// The same spawner with real collision bodies in the world, so that the sweeps for dropping and
// for the radius slots have something to hit.
class SpawnerPlacing : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject' name='crate'/>");
    }
    CObjectComponent_Spawner* NewSpawnerAt(const C3DVector& position, const std::string& xml)
    {
        CWorldObject* owner = NewObject("spawner", false);
        // Position first, then the component, then the world: the slot test at activation sweeps
        // from the owner's place, so the owner has to stand there before it enters the world.
        owner->SetPosition(position);
        auto* spawner = new CObjectComponent_Spawner(Class_CObjectComponent_Spawner.GetUniqueObjectName());
        CaptureStdoutOf([&] {
            spawner->ReadFromXML(*Parse(std::string("<object>") + Crates + xml + "</object>"));
            owner->AddObjectComponent(*spawner, true);
            TheWorld->AddObject(*owner, true);
        });
        return spawner;
    }
    static int Spawned(CObjectComponent_Spawner& spawner) { return spawner.GetPool()->SpawnedCount; }
    CScriptedRandom Random{{0}};
};
} // namespace

TEST_F(SpawnerPlacing, NoneDropsFromTheTestHeightAndGivesUpOnAHitAtTheStart)
{
    // A floor whose top is at z = 70.
    Body<CObjectComponent_Physics>(BoxXml(C3DVector(1000.0f, 1000.0f, 20.0f)), C3DVector(0.0f, 0.0f, 60.0f), "floor");
    // Swept from z 150 to 100, the crate's box (half 50) meets the floor at fraction 0.6.
    CObjectComponent_Spawner* above =
        NewSpawnerAt(C3DVector(0.0f, 0.0f, 100.0f), "<Spawning active='true' count='-1' interval='0'/>");
    CaptureStdoutOf([&] { above->Update(0.1f); });
    ASSERT_EQ(Spawned(*above), 1);
    const CWorldObjectBase* crate = above->GetPool()->Items[0].SpawnedObjects[0].Get();
    // The crate's underside starts at 100 and meets the floor at 70 after 30 of the 50 units,
    // hence 0.6. The unused 0.4 * 50 = 20 is added to the spawn point's 100, and the half height
    // of 50 on top, giving 170.
    EXPECT_NEAR(crate->GetPosition().Z, 100.0f + 50.0f + 0.4f * 50.0f, 0.05f);

    // Starting inside the floor: nothing.
    CObjectComponent_Spawner* inside =
        NewSpawnerAt(C3DVector(300.0f, 0.0f, 20.0f), "<Spawning active='true' count='-1' interval='0'/>");
    CaptureStdoutOf([&] { inside->Update(0.1f); });
    EXPECT_EQ(Spawned(*inside), 0);
}

TEST_F(SpawnerPlacing, OnRadiusSlotsBehindAWallAreBlockedAtActivation)
{
    // The wall fills x from 90 to 110 and y from -200 to 200. Slot 0 at x 150 lies behind it, slot
    // 16 at x -150 on the open side.
    Body<CObjectComponent_Physics>(BoxXml(C3DVector(20.0f, 400.0f, 400.0f)), C3DVector(100.0f, 0.0f, 0.0f), "wall");
    CObjectComponent_Spawner* spawner =
        NewSpawnerAt(C3DVector(), "<Positioning radius='150' mode='OnRadius'/><Spawning count='-1' interval='0'/>");
    const std::vector<bool>& blocked = spawner->GetBlockedSlots();
    ASSERT_EQ(blocked.size(), 32u);
    EXPECT_TRUE(blocked[0]);
    EXPECT_FALSE(blocked[16]);
    // A draw of slot 0 walks on to a free slot.
    Random.Script({0, 32});
    CMessage_Activate activate(Class_CMessage_Activate.GetUniqueObjectName());
    spawner->HandleMessage(activate);
    CaptureStdoutOf([&] { spawner->Update(0.1f); });
    ASSERT_EQ(Spawned(*spawner), 1);
    EXPECT_LT(spawner->GetPool()->Items[0].SpawnedObjects[0]->GetPosition().X, 100.0f);
}

TEST_F(Spawner, ASpawnerThatReclaimsItsOwnOwnerEndsItsUpdate)
{
    CObjectComponent_Spawner* first = nullptr;
    CObjectComponent_Spawner* second = nullptr;
    ASSERT_NE(CrateWithASpawnerOfItsPool(first, second), nullptr);
    // A weak pointer is needed to look at the spawner afterwards, since the raw one dangles once
    // the crate is gone.
    const CWeakPointer<CObjectComponentBase> held(second);

    // Updated directly, not by the world's walk: the world held the crate's only reference.
    PlacePlayer(C3DVector(0.0f, 0.0f, 5000.0f));
    // At 5000 the crate is far beyond the reclaim distance. Removing it destroys the spawner whose
    // Update is still running, so after the reclaim that Update may not touch its own members
    // again.
    Step(*second, 0.1f);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(LastSpawned(*first), nullptr);
}

// The same through the crate's own update: the crate keeps itself until its component walk is over, so the spawner
// finishes its update on a living owner, and the crate goes as the walk ends.
TEST_F(Spawner, AnObjectWhoseSpawnerReclaimsItDuringItsOwnUpdateGoesWhenTheUpdateEnds)
{
    CObjectComponent_Spawner* first = nullptr;
    CObjectComponent_Spawner* second = nullptr;
    CWorldObjectBase* crate = CrateWithASpawnerOfItsPool(first, second);
    ASSERT_NE(crate, nullptr);
    const CWeakPointer<CWorldObjectBase> heldCrate(crate);
    const CWeakPointer<CObjectComponentBase> heldSpawner(second);

    PlacePlayer(C3DVector(0.0f, 0.0f, 5000.0f));
    // Both raw pointers, crate and second, are dead once this call returns. The first spawner sits
    // on another object and lives on, so its pool can still be asked.
    CaptureStdoutOf([&] { crate->Update(0.1f); });
    EXPECT_EQ(heldCrate.Get(), nullptr);
    EXPECT_EQ(heldSpawner.Get(), nullptr);
    EXPECT_EQ(LastSpawned(*first), nullptr);
}
