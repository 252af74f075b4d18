// The spawn pool: its limits, the weighted draw and when it draws, what counts as surviving, and the pool component's
// XML.

#include "framework/components/ObjectComponent_SpawnerPool.h"

#include "components/ComponentWorldSupport.h"
#include "support/ScriptedRandom.h"

#include "framework/core/ClassManager.h"

#include <string>

namespace
{
// Checks how a pool decides which of its items to spawn next, and how a component carries such a
// pool to and from XML. Most tests fill a pool, record objects that live in the fixture's world,
// script the next random number and ask for a choice. They look at the answer and often at the
// count of numbers drawn: a refusal by the pool-wide limits or the cap costs no draw, one by the
// items' own limits does. The pool watches its objects without keeping them alive, so removing one
// from the world makes room again.
class SpawnerPool : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject'/>");
        Folder.WriteFile("resources/barrel.obx", "<object class='CWorldObject'/>");
    }

    // The resource manager gives the same template for the same path, which lets the XML test
    // compare pointers from a second call. The cast yields null for a resource of another class.
    static CResourceObject_ObjectTemplate* Template(const char* path)
    {
        return dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile(CString(path)), Class_CResourceObject_ObjectTemplate, false));
    }
    CSpawnerPool::CSpawnerItem Item(float probability = 1.0f, int maxSpawned = -1, int maxActive = -1)
    {
        CSpawnerPool::CSpawnerItem item;
        item.Template = Template("resources/crate.obx");
        item.Probability = probability;
        item.MaxSpawned = maxSpawned;
        item.MaxActive = maxActive;
        return item;
    }
    // One crate item under the limits, with that many of its objects in the world.
    void Fill(CSpawnerPool& pool, int count, int maxActive, int surviving)
    {
        pool.Count = count;
        pool.MaxActiveCount = maxActive;
        pool.Items.push_back(Item());
        Spawn(pool, pool.Items[0], surviving);
    }
    // Records spawns of objects that are in the world.
    void Spawn(CSpawnerPool& pool, CSpawnerPool::CSpawnerItem& item, int count)
    {
        for (int i = 0; i < count; ++i)
            pool.RecordSpawn(item, *NewObject("spawned"));
    }
};
} // namespace

// Pool limits refuse only once they are exceeded: with a Count of 3 the pool still chooses after 3
// spawns and stops at 4, and with a MaxActiveCount of 2 it still chooses beside 2 live objects and
// stops at 3. -1 sets no limit.
TEST_F(SpawnerPool, PoolLimitsStillChooseAtEqualityAndDrawOnlyWhenTheyPass)
{
    const struct
    {
        const char* Name;
        int Count, MaxActive, Spawned, Surviving;
        bool Chooses;
    } Cases[] = {
        {"limits 0, nothing spawned", 0, 0, 0, 0, true},
        {"spawned equals count", 3, -1, 3, 0, true},
        {"spawned one past count", 3, -1, 4, 0, false},
        {"surviving equal MaxActiveCount", -1, 2, 2, 2, true},
        {"surviving one past MaxActiveCount", -1, 2, 3, 3, false},
        {"no limits", -1, -1, 50, 50, true},
    };
    CScriptedRandom random({0});
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Name);
        CSpawnerPool pool;
        Fill(pool, test.Count, test.MaxActive, test.Surviving);
        // Set after Fill, because recording the survivors has already raised the count; the row's
        // own number replaces it.
        pool.SpawnedCount = test.Spawned;
        random.Script({0});
        EXPECT_EQ(pool.ChooseItemToSpawn() != nullptr, test.Chooses);
        EXPECT_EQ(random.Draws(), test.Chooses ? 1u : 0u);
    }

    // Without items the pool gives up before drawing, unlike a pool whose items are all ruled out,
    // which still uses up one number.
    CSpawnerPool empty;
    random.Script({0});
    EXPECT_EQ(empty.ChooseItemToSpawn(), nullptr);
    EXPECT_EQ(random.Draws(), 0u);
}

// MaxAliveObjects bounds the live objects whatever the limits say, and unlike MaxActiveCount it
// refuses at equality: the pool chooses at one below the cap and refuses after one more spawn. The
// last row sets the live limit to the cap plus one, so only the cap itself can refuse there.
TEST_F(SpawnerPool, NoLimitsOrLimitsPastTheCapStopAtTheCapOfLiveObjectsWithOneWarning)
{
    const struct
    {
        const char* Name;
        int Count, MaxActive;
    } Cases[] = {
        {"no limits", -1, -1},
        {"largest limits", 2147483647, 2147483647},
        {"no total, live limit past the cap", -1, CSpawnerPool::MaxAliveObjects + 1},
    };
    CScriptedRandom random;
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Name);
        CSpawnerPool pool;
        Fill(pool, test.Count, test.MaxActive, CSpawnerPool::MaxAliveObjects - 1);
        EXPECT_NE(pool.ChooseItemToSpawn(), nullptr);
        Spawn(pool, pool.Items[0], 1);

        random.Script({0});
        const std::string log = CaptureStdoutOf([&] {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(pool.ChooseItemToSpawn(), nullptr);
        });
        EXPECT_EQ(random.Draws(), 0u);
        const std::string line = "WARNING: spawner pool of resources/crate.obx holds " +
                                 std::to_string(CSpawnerPool::MaxAliveObjects) + " live objects, its most";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // The expected line itself begins with WARNING, so this search starts one character
        // further on and finds only a second warning.
        EXPECT_EQ(log.find("WARNING", first + 1), std::string::npos) << log;

        // Once one has gone the pool spawns again.
        CaptureStdoutOf([&] { TheWorld->RemoveObject(*pool.Items[0].SpawnedObjects[0], true, false); });
        EXPECT_NE(pool.ChooseItemToSpawn(), nullptr);
    }
}

// An item refuses at equality, where the pool's limits let one more through: the first has used
// its 2 spawns and the second has its 1 live object. The third weighs nothing and the fourth has
// no template.
TEST_F(SpawnerPool, ItemsAtTheirLimitsOrWithoutWeightAreNeverChosen)
{
    CScriptedRandom random;
    CSpawnerPool pool;
    pool.Count = -1;
    pool.MaxActiveCount = -1;
    pool.Items = {Item(1.0f, 2), Item(1.0f, -1, 1), Item(0.0f), Item(1.0f)};
    pool.Items[3].Template = nullptr;
    Spawn(pool, pool.Items[0], 2);
    Spawn(pool, pool.Items[1], 1);
    // Candidates without weight, or none at all: null, and the draw is taken all the same.
    for (int r : {0, 16383, 32766})
    {
        random.Script({r});
        EXPECT_EQ(pool.ChooseItemToSpawn(), nullptr);
        EXPECT_EQ(random.Draws(), 1u);
    }

    // Below their limits again (an object gone, a limit lifted), the items are chosen.
    pool.Items[0].MaxSpawned = -1;
    // Even the highest draw lands on the only item left instead of falling past the end of the
    // weights.
    random.Script({32766});
    EXPECT_EQ(pool.ChooseItemToSpawn(), &pool.Items[0]);
    pool.Items[0].MaxSpawned = 2;
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*pool.Items[1].SpawnedObjects[0], true, false); });
    random.Script({32766});
    EXPECT_EQ(pool.ChooseItemToSpawn(), &pool.Items[1]);
}

// The weights add up to 4, so the first item owns a quarter of 32767 values: 32767 / 4 is 8191.75,
// which leaves 8191 to the first item and gives 8192 to the second. Larger numbers wrap round, so
// 32767 + 8191 acts as 8191.
TEST_F(SpawnerPool, WeightsOneAndThreeSplitTheDrawAtAQuarter)
{
    CScriptedRandom random;
    CSpawnerPool pool;
    pool.Count = -1;
    pool.Items = {Item(1.0f), Item(3.0f)};
    const struct
    {
        int Draw;
        int Chosen;
    } Cases[] = {{0, 0}, {8191, 0}, {8192, 1}, {32766, 1}, {32767 + 8191, 0}, {32767 * 2 + 8192, 1}};
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Draw);
        random.Script({test.Draw});
        EXPECT_EQ(pool.ChooseItemToSpawn(), &pool.Items[static_cast<size_t>(test.Chosen)]);
    }
}

TEST_F(SpawnerPool, ObjectsSurviveOnlyWhileInAWorld)
{
    CSpawnerPool pool;
    pool.Items.push_back(Item());
    CSpawnerPool::CSpawnerItem& item = pool.Items[0];
    CWorldObject* gone = NewObject("gone");
    CWorldObject* away = NewObject("away");
    CWorldObject* staying = NewObject("staying");
    for (CWorldObject* object : {gone, away, staying})
        pool.RecordSpawn(item, *object);
    EXPECT_EQ(pool.SpawnedCount, 3);
    EXPECT_EQ(pool.CountSurvivingSpawnedObjects(), 3);

    // Keeps this object in existence after its removal, so that it is alive but in no world.
    // Without the pointer it would be destroyed like the other one and that state would go
    // untested.
    const CSmartPointer<CWorldObjectBase> keep(away);
    CaptureStdoutOf([&] {
        TheWorld->RemoveObject(*away, true, false);
        TheWorld->RemoveObject(*gone, true, false);
    });
    EXPECT_EQ(item.SpawnedObjects[0].Get(), nullptr);
    EXPECT_EQ(pool.CountSurvivingSpawnedObjects(), 1);

    // The next spawn takes the entry of the destroyed object.
    CWorldObject* next = NewObject("next");
    pool.RecordSpawn(item, *next);
    // Three entries after four spawns: the empty entry is reused, while SpawnedCount goes on
    // counting.
    ASSERT_EQ(item.SpawnedObjects.size(), 3u);
    EXPECT_EQ(item.SpawnedObjects[0].Get(), next);
    EXPECT_EQ(item.SpawnedCount, 4);
    EXPECT_EQ(pool.CountSurvivingSpawnedObjects(), 2);
}

TEST_F(SpawnerPool, ComponentReadsReplacesItemsAndWritesThemBack)
{
    CObjectComponent_SpawnerPool* component = nullptr;
    std::string log = CaptureStdoutOf([&] {
        component = dynamic_cast<CObjectComponent_SpawnerPool*>(
            CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_SpawnerPool")));
    });
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetName().GetBaseString(), CString("CObjectComponentBase"));
    const CSpawnerPool& pool = component->GetPool();
    EXPECT_TRUE(pool.Items.empty());
    EXPECT_EQ(pool.Count, 0);
    EXPECT_EQ(pool.MaxActiveCount, 0);

    CaptureStdoutOf([&] {
        // The lower-case tag is read like the others, and Other is passed over. An item whose
        // template is empty or missing stays in the list with a null template, so the order
        // survives writing back.
        component->ReadFromXML(*Parse("<object class='CObjectComponent_SpawnerPool' name='crates'>"
                                      "<ObjectTemplate resource='resources/crate.obx' probability='2' max_spawned='5'/>"
                                      "<objecttemplate resource=''/>"
                                      "<ObjectTemplate resource='resources/missing.obx' max_active='1'/>"
                                      "<Other/>"
                                      "<Spawning count='7' MaxActiveCount='3'/></object>"));
    });
    EXPECT_EQ(component->GetName().GetString(), CString("crates"));
    ASSERT_EQ(pool.Items.size(), 3u);
    EXPECT_EQ(pool.Items[0].Template.Get(), Template("resources/crate.obx"));
    EXPECT_FLOAT_EQ(pool.Items[0].Probability, 2.0f);
    EXPECT_EQ(pool.Items[0].MaxSpawned, 5);
    EXPECT_EQ(pool.Items[0].MaxActive, -1);
    EXPECT_EQ(pool.Items[1].Template.Get(), nullptr);
    EXPECT_EQ(pool.Items[2].Template.Get(), nullptr);
    EXPECT_EQ(pool.Items[2].MaxActive, 1);
    EXPECT_EQ(pool.Count, 7);
    EXPECT_EQ(pool.MaxActiveCount, 3);

    CXmlElement written(CString("object"));
    component->WriteToXML(written, true);
    // Holds the text that a non-existent file turns into as an attribute, so the comparison below
    // needs no fixed spelling of it.
    CXmlElement nowhere(CString("x"));
    nowhere.setAttribute(CString("resource"), CFile::NonExistant);
    std::vector<const CXmlElement*> children;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement())
            children.push_back(child);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->getStringAttribute("resource", CString::EmptyString), CString("resources/crate.obx"));
    EXPECT_EQ(children[0]->getIntAttribute("max_spawned", 0), 5);
    EXPECT_EQ(children[1]->getStringAttribute("resource", CString("?")),
              nowhere.getStringAttribute("resource", CString::EmptyString));
    EXPECT_EQ(children[2]->getIntAttribute("max_active", 0), 1);
    EXPECT_TRUE(children[3]->hasTagName("Spawning"));
    EXPECT_EQ(children[3]->getIntAttribute("count", 0), 7);

    // Read again: new items; the spawned count stays, a missing MaxActiveCount keeps its value, count falls to 1.
    component->GetPool().SpawnedCount = 4;
    CaptureStdoutOf([&] {
        component->ReadFromXML(*Parse("<object><ObjectTemplate resource='resources/barrel.obx'/><Spawning/></object>"));
    });
    ASSERT_EQ(pool.Items.size(), 1u);
    EXPECT_EQ(pool.Items[0].Template.Get(), Template("resources/barrel.obx"));
    EXPECT_EQ(pool.SpawnedCount, 4);
    EXPECT_EQ(pool.Count, 1);
    EXPECT_EQ(pool.MaxActiveCount, 3);
    // The component was never added to an object, so the test itself has to delete it.
    delete component;
}
