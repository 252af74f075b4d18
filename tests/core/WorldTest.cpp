/*
 * Checks how a world loads, stores, updates and gives up its objects, mainly by comparing the
 * exact order of recorded events. Test objects, parts and listeners write to one log through
 * Record, which reaches the running fixture's Log by a global pointer. Hooks run from inside an
 * update add, remove, rest or delete objects and parts, so the tests fix what a pass still reaches
 * when the lists change under it. Tests usually clear the log just before the pass they examine,
 * and a listener that is destroyed before its world has to be removed from it first.
 */
#include "framework/core/World.h"

#include "framework/core/StopRequest.h"
#include "framework/core/WorldChangeListener.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Set by the fixture's SetUp and reset by TearDown, before the Log it points to is destroyed.
// While it is null, events are dropped.
std::vector<std::string>* RecordedEvents = nullptr;
void Record(const std::string& event)
{
    if (RecordedEvents)
        RecordedEvents->push_back(event);
}
} // namespace

// A world object of the tests' own that records what happens to it and can run a hook during its update.
class CTestLevelObject : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestLevelObject(const CIndexedString& name) : CWorldObjectBase(name) {}
    ~CTestLevelObject() override { Record("destroy " + Tag); }
    // The event is recorded before the hook, and the hook runs before the base update. Since the
    // base update walks the parts and counts down the lifetime, a change made by the hook is in
    // place before either happens, and the object's line precedes those of its parts.
    void Update(float dt) override
    {
        Record("update " + Tag);
        if (OnUpdate)
            OnUpdate();
        CWorldObjectBase::Update(dt);
    }
    // This and the two overrides below replace the base behaviour and do not call it, so
    // activating or starting a test object does nothing beyond the log entry.
    void Activate() override { Record("activate " + Tag); }
    void OnBeginPlay() override { Record("beginplay " + Tag); }
    void OnRemoveFromWorld() override { Record("leave " + Tag); }

    std::string Tag;
    std::function<void()> OnUpdate;
};
// The class record makes the class known by name, which is how class='CTestLevelObject' in the
// level texts creates one.
DECLARE_OBJECT_CLASS_RECORD(CTestLevelObject)
IMPLEMENT_OBJECT_CLASS(CTestLevelObject, &Class_CWorldObjectBase)

namespace
{
class CRecordingListener : public CWorldChangeListener
{
public:
    void OnObjectAddedToWorld(CWorld&, CWorldObjectBase& o) override { Record("added " + Tag(o)); }
    void OnObjectRemovedFromWorld(CWorld&, CWorldObjectBase& o) override { Record("removed " + Tag(o)); }
    void OnWorldDestroy(CWorld&) override { Record("world destroy"); }
    void OnWorldPreActivate(CWorld&) override { Record("pre activate"); }
    void OnWorldPostActivate(CWorld&) override { Record("post activate"); }

private:
    // The cast is unchecked, so this listener may be used only with worlds that hold nothing but
    // CTestLevelObject. Worlds with plain objects use CRemovalListener, which goes by the object's
    // name.
    static std::string Tag(CWorldObjectBase& o) { return static_cast<CTestLevelObject&>(o).Tag; }
};

class WorldFixture : public testing::Test
{
protected:
    void SetUp() override { RecordedEvents = &Log; }
    void TearDown() override { RecordedEvents = nullptr; }

    // The caller gets a bare pointer and hands the object to a world, which then holds it and ends
    // its life. The pointer must not be used after the object has been removed.
    CTestLevelObject* Make(const char* tag)
    {
        auto* object = new CTestLevelObject(CIndexedString(CString(tag), CIndexedString::NoNumber));
        object->Tag = tag;
        return object;
    }
    // Gives the slot, not a rank among living objects, because freed slots stay in the list. An
    // object that is not there gives the list's size.
    size_t IndexOf(const CWorld& world, const CWorldObjectBase* object) const
    {
        const auto& objects = world.GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].Get() == object)
                return i;
        return objects.size();
    }

    std::vector<std::string> Log;
};

bool Has(const std::string& log, const char* text)
{
    return log.find(text) != std::string::npos;
}
} // namespace

using World = WorldFixture;

TEST_F(World, ReadsObjectsAndResolvesReferencesByIdAfterTheWholeFile)
{
    auto level = Parse("<world ExpectedGml='levels/night.gml'>"
                       "<object class='CTestLevelObject' id='0' name='Crate'/>"
                       "<object class='CNoSuchClass' id='1'/>"
                       "<object class='CObjectBase'/>"
                       "<object class='CTestLevelObject' id='3'/>"
                       "<object class='CTestLevelObject' id='3'/>"
                       "<object class='CTestLevelObject' id='-5'/>"
                       "<object class='CTestLevelObject' id='2000000000'/>"
                       "<object class='CTestLevelObject' id='1048576'/>"
                       "</world>");
    // Waiting before the file is read: a forward reference, a gap, a repeated id and one beyond the table.
    CSerializableSmartPointer<CWorldObjectBase> first, gap, third, beyond;
    // Ids 0 and 3 have objects. Id 1 belongs to the element whose class is unknown, and 7 lies
    // above the ids the table takes in.
    const std::pair<CSerializableSmartPointer<CWorldObjectBase>*, int> refs[] = {
        {&first, 0}, {&gap, 1}, {&third, 3}, {&beyond, 7}};
    for (const auto& ref : refs)
    {
        // Puts the pointer into the state of a reference whose target has not been read yet;
        // marking it pending enters it in the list that loading works through at its end.
        ref.first->SetObjectId(ref.second);
        ref.first->SetPendingFixup(true);
    }

    CWorld world;
    const std::string log = CaptureStdoutOf([&] { world.InitFromXml(*level); });
    EXPECT_TRUE(Has(log, "'CNoSuchClass' not found")) << log;
    EXPECT_TRUE(Has(log, "ERROR: 'CObjectBase' is not a world object")) << log;
    EXPECT_TRUE(Has(log, "WARNING: object id 3 of a 'CTestLevelObject' repeats an earlier one")) << log;
    EXPECT_TRUE(Has(log, "WARNING: object id -5 of a 'CTestLevelObject' out of range")) << log;
    EXPECT_TRUE(Has(log, "WARNING: object id 2000000000 of a 'CTestLevelObject' out of range")) << log;
    EXPECT_TRUE(Has(log, "WARNING: object id 1048576 of a 'CTestLevelObject' out of range")) << log;

    // Objects with bad ids are still added.
    const auto& objects = world.GetObjects();
    // Of the eight elements only the unknown class and CObjectBase give no object. The six left
    // are those with the ids 0, 3, 3, -5, 2000000000 and 1048576.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(world.GetExpectedGml(), CString("levels/night.gml"));
    // "name" is not applied: the object keeps its factory name.
    EXPECT_EQ(world.GetObjectByName(CIndexedString("Crate", CIndexedString::NoNumber)), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and leaves the number after it open.
    EXPECT_EQ(std::string(objects[0]->GetName().GetString().c_str()).rfind("CTestLevelObject_", 0), 0u);
    for (const auto& object : objects)
    {
        EXPECT_EQ(object->GetOwner(), &world);
        // Ids serve only to join references during the load and are reset once that is done, even
        // on objects whose id was accepted.
        EXPECT_EQ(object->GetId(), -1);
    }

    EXPECT_EQ(first.Get(), objects[0].Get());
    EXPECT_EQ(first.GetObjectId(), -1);
    EXPECT_EQ(gap.Get(), nullptr);
    EXPECT_EQ(third.Get(), objects[1].Get()); // the first of the two id 3 objects
    EXPECT_EQ(beyond.Get(), nullptr);
    // The unresolved reference keeps its id, while the resolved one above was reset to -1.
    EXPECT_EQ(beyond.GetObjectId(), 7);
    // The list is shared by every pointer of this type and outlives the local ones here, so even
    // references that found nothing have to leave it.
    EXPECT_TRUE(CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().empty());
}

TEST_F(World, LoadWorldGivesAnEmptyWorldForBadFiles)
{
    CTempWorkingFolder folder;
    const struct
    {
        const char* file;
        const char* text; // null: no file at all
        const char* firstLine;
    } cases[] = {
        {"missing.xml", nullptr, "ERROR: Can't load level xml: "},
        {"level.xml", "<level><object class='CTestLevelObject'/></level>",
         "ERROR: missing 'world' tagname. No world element in level xml."},
        {"truncated.xml", "<world><object class='CTestLevel", "XML Error: "},
    };
    for (const auto& c : cases)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load below.
        if (c.text)
            std::ofstream(c.file) << c.text;
        CWorld* world = nullptr;
        const std::string log = CaptureStdoutOf([&] { world = CWorld::LoadWorld(CFile(c.file)); });
        ASSERT_NE(world, nullptr) << c.file;
        EXPECT_TRUE(world->GetObjects().empty()) << c.file;
        const size_t first = log.find(c.firstLine);
        const size_t last = log.find(std::string("ERROR: Can't load level xml: ") +
                                     CFile(c.file).GetFullPathName().c_str() + "\n");
        EXPECT_NE(first, std::string::npos) << c.file << ": " << log;
        EXPECT_NE(last, std::string::npos) << c.file << ": " << log;
        // The specific cause must come no later than the general line with the path. For the
        // missing file both searches find the same line, so equal positions are allowed.
        EXPECT_LE(first, last) << c.file;
        delete world;
    }

    // The tag name is accepted in any letter case, unlike the wrong tag 'level' above.
    std::ofstream("upper.xml") << "<WORLD><object class='CTestLevelObject'/></WORLD>";
    CWorld* world = CWorld::LoadWorld(CFile("upper.xml"));
    EXPECT_EQ(world->GetObjects().size(), 1u);
    EXPECT_NE(world->GetSpatialPartitioner(), nullptr);
    delete world;
}

// SIGTERM during a long load: the loader ends at the next object instead of after the last.
TEST_F(World, AStopRequestEndsALevelsLoadingAtTheNextObject)
{
    CTempWorkingFolder folder;
    std::ofstream("three.xml") << "<world><object class='CTestLevelObject'/><object class='CTestLevelObject'/>"
                                  "<object class='CTestLevelObject'/></world>";
    // The request is made before the load, so it already holds at the first object and none is
    // added.
    RequestStop(15);
    CWorld* world = nullptr;
    const std::string log = CaptureStdoutOf([&] { world = CWorld::LoadWorld(CFile("three.xml")); });
    // The request is global state: left standing, it would also cut short the second load below
    // and those of later tests.
    ClearStopRequest();
    EXPECT_TRUE(world->GetObjects().empty());
    EXPECT_NE(log.find("WARNING: the level's loading stops, the program is asked to stop\n"), std::string::npos) << log;
    delete world;

    CaptureStdoutOf([&] { world = CWorld::LoadWorld(CFile("three.xml")); });
    EXPECT_EQ(world->GetObjects().size(), 3u);
    delete world;
}

TEST_F(World, WritesNonTransientObjectsNumberedFromZero)
{
    CWorld world;
    CTestLevelObject* a = Make("a");
    CTestLevelObject* t = Make("t");
    CTestLevelObject* b = Make("b");
    t->SetTransient(true);
    world.AddObject(*a, false);
    world.AddObject(*t, false);
    world.AddObject(*b, false);

    CXmlElement element(CString("world"));
    world.WriteToXML(element, true);
    std::vector<CString> ids;
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        ids.push_back(child->getStringAttribute("id", CString("none")));
    // The transient object between a and b uses up no number: the ids are 0 and 1, not 0 and 2.
    EXPECT_EQ(ids, (std::vector<CString>{"0", "1"}));
    EXPECT_EQ(element.getStringAttribute("class", CString()), CString("CWorld"));
    EXPECT_TRUE(element.hasAttribute("ExpectedGml"));
    EXPECT_TRUE(element.hasAttribute("ScriptName"));
    for (CWorldObjectBase* object : {static_cast<CWorldObjectBase*>(a), static_cast<CWorldObjectBase*>(t),
                                     static_cast<CWorldObjectBase*>(b)})
        EXPECT_EQ(object->GetId(), -1);

    CXmlElement bare(CString("world"));
    // With the third argument false the objects are left out, and the element gets no children.
    world.WriteToXML(bare, true, false);
    EXPECT_EQ(bare.getFirstChild(), nullptr);
}

TEST_F(World, FreedSlotsAreReusedLastInFirstOut)
{
    CWorld world;
    CRecordingListener listener;
    world.AddWorldChangeListener(listener);
    std::vector<CTestLevelObject*> objects;
    for (const char* tag : {"0", "1", "2", "3"})
    {
        objects.push_back(Make(tag));
        world.AddObject(*objects.back(), false);
    }
    // The list keeps its length of 4 with slots 1 and 3 empty. Slot 3 was freed last, so A goes
    // there and B into slot 1. With true as the second argument the object's OnRemoveFromWorld
    // runs, which is the "leave" line before "removed".
    world.RemoveObject(*objects[1], true, false);
    world.RemoveObject(*objects[3], true, false);
    EXPECT_EQ(world.GetObjects().size(), 4u);
    CTestLevelObject* a = Make("A");
    CTestLevelObject* b = Make("B");
    world.AddObject(*a, false);
    world.AddObject(*b, false);
    EXPECT_EQ(IndexOf(world, a), 3u);
    EXPECT_EQ(IndexOf(world, b), 1u);
    EXPECT_EQ(Log, (std::vector<std::string>{"added 0", "added 1", "added 2", "added 3", "leave 1", "removed 1",
                                             "destroy 1", "leave 3", "removed 3", "destroy 3", "added A",
                                             "added B"}));
    // The listener is declared after the world and so destroyed before it, yet the world still
    // notifies its listeners from its destructor. Without this call it would reach a dead object.
    world.RemoveWorldChangeListener(listener);
}

TEST_F(World, UpdateRunsAppendedObjectsAndDefersRemovals)
{
    CWorld world;
    CRecordingListener listener;
    world.AddWorldChangeListener(listener);
    CTestLevelObject* first = Make("first");
    CTestLevelObject* later = Make("later");
    world.AddObject(*first, false);
    world.AddObject(*later, false);
    CTestLevelObject* spawned = Make("spawned");
    // The new object is added at once, at the end of the list, so the running pass still gets to
    // it. The removal is deferred by its last argument, so "later" still has its update and leaves
    // only after the pass.
    first->OnUpdate = [&] {
        world.AddObject(*spawned, false);
        world.RemoveObject(*later, true, true);
        // Cleared last, since this destroys the closure together with the references it captured.
        first->OnUpdate = nullptr;
    };
    Log.clear();
    world.Update(0.25f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update first", "added spawned", "update later", "update spawned",
                                             "leave later", "removed later", "destroy later"}));
    EXPECT_DOUBLE_EQ(world.WorldTime, 0.25);
    world.RemoveWorldChangeListener(listener);
}

TEST_F(World, ObjectsMarkedForDeletionLeaveAtOnceAndAreDestroyedAfterThePass)
{
    CWorld world;
    CRecordingListener listener;
    world.AddWorldChangeListener(listener);
    CTestLevelObject* spark = Make("spark");
    CTestLevelObject* self = Make("self");
    CTestLevelObject* after = Make("after");
    // Shorter than the step of 0.2, so the lifetime runs out during the first update.
    spark->SetLifetime(0.1f);
    world.AddObject(*spark, false);
    world.AddObject(*self, false);
    world.AddObject(*after, false);
    // A second holder does not keep an expired object alive: it is destroyed after the pass all
    // the same, and this pointer then reads null.
    CSmartPointer<CWorldObjectBase> scriptHold(spark);
    // Removing itself at once must not end its life in the middle of its own update.
    self->OnUpdate = [&] {
        // The world lets go at once, but the object lives until its own update returns, which is
        // why the next line may still write to it. It is then destroyed before "after" has its
        // turn, whereas the expired spark waits for the end of the pass.
        world.RemoveObject(*self, false, false);
        self->Tag = "self (still alive)";
    };
    Log.clear();
    world.Update(0.2f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update spark", "removed spark", "update self", "removed self",
                                             "destroy self (still alive)", "update after", "leave spark",
                                             "destroy spark"}));
    EXPECT_EQ(scriptHold.Get(), nullptr);
    world.RemoveWorldChangeListener(listener);
}

TEST_F(World, ActivationBeginPlayAndDestructionRunInOrder)
{
    auto* world = new CWorld;
    CRecordingListener listener;
    world->AddWorldChangeListener(listener);
    world->AddObject(*Make("a"), false);
    world->AddObject(*Make("b"), false);
    world->Activate();
    // No object has bounds: a valid box of no size at the origin.
    EXPECT_TRUE(world->GetObjectsBounds().Valid);
    EXPECT_EQ(world->GetObjectsBounds().Size.X, 0.0f);
    world->OnBeginPlay();
    // Listeners hear of the destruction first, while the objects are all still there. Then the
    // objects go one by one, each leaving the world before it is destroyed. The listener stays
    // registered here because it outlives the world.
    delete world;
    EXPECT_EQ(Log, (std::vector<std::string>{"added a", "added b", "pre activate", "activate a", "activate b",
                                             "post activate", "beginplay a", "beginplay b", "world destroy",
                                             "leave a", "destroy a", "leave b", "destroy b"}));
}

TEST_F(World, FrameworkForgetsItsCurrentWorldWhenTheWorldGoes)
{
    CTempWorkingFolder folder;
    NewTestFramework(); // held by CGameFramework::Game
    CGameFramework& game = *CGameFramework::Game;
    EXPECT_EQ(game.GetCurrentWorld(), nullptr);
    auto* world = new CWorld;
    game.SetCurrentWorld(world);
    EXPECT_EQ(game.GetCurrentWorld(), world);
    // The framework is not told by the test; deleting the world is enough to clear its current
    // world, which would otherwise dangle.
    delete world;
    EXPECT_EQ(game.GetCurrentWorld(), nullptr);
    CGameFramework::Game = nullptr;
}

namespace
{
// Neither this class nor CEnginePart has a class record of its own, so a search for them has to
// tell the parts apart by their C++ type.
class CWheelPart : public CObjectComponentBase
{
public:
    CWheelPart() : CObjectComponentBase(CIndexedString(CString("wheel"), CIndexedString::NoNumber)) {}
};
class CEnginePart : public CObjectComponentBase
{
public:
    CEnginePart() : CObjectComponentBase(CIndexedString(CString("engine"), CIndexedString::NoNumber)) {}
};
} // namespace

TEST_F(World, ObjectsWithAComponentOfATypeAreFoundOnceInListOrderSkippingPendingRemovals)
{
    CWorld world;
    CTestLevelObject* plain = Make("plain");
    CTestLevelObject* twice = Make("twice");
    CTestLevelObject* leaving = Make("leaving");
    CTestLevelObject* derived = Make("derived");
    auto component = [] { return new CObjectComponentBase(CIndexedString(CString("c"), CIndexedString::NoNumber)); };
    twice->AddObjectComponent(*component(), true);
    twice->AddObjectComponent(*component(), true);
    CObjectComponentBase* going = component();
    leaving->AddObjectComponent(*going, true);
    // This is the object's only part, so while it waits for removal the object counts as having
    // none.
    going->SetPendingRemoval(true);
    derived->AddObjectComponent(*new CWheelPart, true);
    for (CTestLevelObject* object : {plain, twice, leaving, derived})
        CaptureStdoutOf([&] { world.AddObject(*object, false); });

    // Starts with an object that has no part, so its presence in the result can only mean that the
    // search appends. The return value tells whether the search itself found something, not
    // whether the vector is non-empty.
    std::vector<CWorldObjectBase*> found{plain};
    EXPECT_TRUE(world.GetObjectsWithComponent<CObjectComponentBase>(found));
    EXPECT_EQ(found, (std::vector<CWorldObjectBase*>{plain, twice, derived})) << "appended after what was there";
    found.clear();
    EXPECT_TRUE(world.GetObjectsWithComponent<CWheelPart>(found));
    EXPECT_EQ(found, (std::vector<CWorldObjectBase*>{derived}));
    found.clear();
    EXPECT_FALSE(world.GetObjectsWithComponent<CEnginePart>(found));
    EXPECT_TRUE(found.empty());
}

// [SECTION] The update pass: which objects and components it reaches, and in what order

// Records its update under its name and runs a hook from it.
class CStepPart : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CStepPart(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Does not call the base update, so a step part does nothing but record and run its hook.
    void Update(float) override
    {
        Record("update " + std::string(GetName().GetString().c_str()));
        if (OnUpdate)
            OnUpdate();
    }
    std::function<void()> OnUpdate;
};

// A part of a class that has nothing to update.
class CQuietPart : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CQuietPart(const CIndexedString& name) : CObjectComponentBase(name) {}
};

// A class without a record of its own whose parent has no Update: it updates all the same.
class CUnrecordedStep : public CQuietPart
{
public:
    explicit CUnrecordedStep(const CIndexedString& name) : CQuietPart(name) {}
    void Update(float) override { Record("update " + std::string(GetName().GetString().c_str())); }
};
DECLARE_OBJECT_CLASS_RECORD(CStepPart)
DECLARE_OBJECT_CLASS_RECORD(CQuietPart)
IMPLEMENT_OBJECT_CLASS(CStepPart, &Class_CObjectComponentBase)
IMPLEMENT_OBJECT_CLASS(CQuietPart, &Class_CObjectComponentBase)

namespace
{
// The object owns the part, and the reference is good only until the part is removed. With now =
// false the attachment waits for the owner's update pass.
template <class T>
T& AttachPart(CWorldObjectBase& object, const char* name, bool now = true)
{
    auto* part = new T(Named(name));
    object.AddObjectComponent(*part, now);
    return *part;
}

CWorldObjectBase* MakePlain(const char* name)
{
    return new CWorldObject(Named(name));
}

class CRemovalListener : public CWorldChangeListener
{
public:
    void OnObjectRemovedFromWorld(CWorld&, CWorldObjectBase& o) override
    {
        Record("removed " + std::string(o.GetName().GetString().c_str()));
    }
};
} // namespace

TEST_F(World, TheUpdateOrderOfAMixedWorldFollowsTheSlotsThenTheAttachments)
{
    CWorld world;
    CRemovalListener listener;
    world.AddWorldChangeListener(listener);
    // Slot 0 has nothing to update; slot 4 only a lifetime.
    CWorldObjectBase* quiet = MakePlain("quiet");
    AttachPart<CQuietPart>(*quiet, "q1");
    CWorldObjectBase* a = MakePlain("a");
    CStepPart& a1 = AttachPart<CStepPart>(*a, "a1");
    AttachPart<CQuietPart>(*a, "a2");
    CStepPart& a3 = AttachPart<CStepPart>(*a, "a3");
    CTestLevelObject* level = Make("level");
    AttachPart<CStepPart>(*level, "l1");
    CWorldObjectBase* b = MakePlain("b");
    CStepPart& b1 = AttachPart<CStepPart>(*b, "b1");
    AttachPart<CUnrecordedStep>(*b, "u1");
    CWorldObjectBase* e = MakePlain("e");
    // Two steps of 0.1 use this up: 0.05 is left after the first pass, and the second one removes
    // the object at its slot, between u1 and c1.
    e->SetLifetime(0.15f);
    // The casts give the braced list a single element type, which the loop needs.
    for (CWorldObjectBase* object : {quiet, a, static_cast<CWorldObjectBase*>(level), b, e})
        world.AddObject(*object, false);

    CWorldObjectBase* c = MakePlain("c");
    AttachPart<CStepPart>(*c, "c1");
    CWorldObjectBase* d = MakePlain("d");
    AttachPart<CStepPart>(*d, "d1");
    CObjectComponentBase* a4 = nullptr;
    a1.OnUpdate = [&] {
        // Attached now: reached in this pass; attached later: from the next one.
        a4 = &AttachPart<CStepPart>(*a, "a4");
        AttachPart<CStepPart>(*a, "a5", false);
        // Replaces itself for the second pass. There a3, removed with false, is still attached but
        // already skipped, and a4 is gone at once, so a1 is followed directly by a5.
        a1.OnUpdate = [&] {
            a->RemoveObjectComponent(a3, false);
            a->RemoveObjectComponent(*a4, true);
            a1.OnUpdate = nullptr;
        };
    };
    b1.OnUpdate = [&] {
        // Appended: reached in this pass. Put into the slot freed before the walk's place: from the next one.
        world.AddObject(*c, false);
        // The order of the three calls decides the slots. c is added while none is free and goes
        // to the end, slot 5, which the walk still reaches. quiet then frees slot 0, and d takes
        // it behind the walk's place, so d1 first appears in the second pass, ahead of a1.
        world.RemoveObject(*quiet, false, false);
        world.AddObject(*d, false);
        b1.OnUpdate = nullptr;
    };

    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update a1", "update a3", "update a4", "update level", "update l1",
                                             "update b1", "removed quiet", "update u1", "update c1"}));
    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update d1", "update a1", "update a5", "update level", "update l1",
                                             "update b1", "update u1", "removed e", "update c1"}));
    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update d1", "update a1", "update a5", "update level", "update l1",
                                             "update b1", "update u1", "update c1"}));
    world.RemoveWorldChangeListener(listener);
}

TEST_F(World, ObjectsWithNothingToUpdateLeaveThePassUntilTheyNeedItAgain)
{
    CWorld world;
    CWorldObjectBase* object = MakePlain("o");
    CQuietPart& quiet = AttachPart<CQuietPart>(*object, "q");
    world.AddObject(*object, false);
    // It takes one pass to find out that the part has nothing to do; after it, part and object
    // drop out.
    world.Update(0.1f);
    EXPECT_FALSE(quiet.IsInUpdateList());
    EXPECT_FALSE(object->NeedsUpdateVisit());

    // Each of these brings the object back, and it goes again once done.
    const std::vector<std::pair<const char*, std::function<void()>>> needs = {
        {"a part that updates", [&] { AttachPart<CStepPart>(*object, "s"); }},
        {"a deferred attach", [&] { AttachPart<CQuietPart>(*object, "later", false); }},
        {"a deferred removal", [&] { object->RemoveObjectComponent(quiet, false); }},
        {"a lifetime", [&] { object->SetLifetime(10.0f); }},
    };
    // No pass runs between the needs, so they add up, and the single Update below deals with them
    // together: s updates, "later" is attached and q is removed.
    for (const auto& need : needs)
    {
        need.second();
        EXPECT_TRUE(object->NeedsUpdateVisit()) << need.first;
    }
    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update s"}));
    EXPECT_TRUE(object->NeedsUpdateVisit()) << "the part and the lifetime go on";
    EXPECT_EQ(object->GetObjectComponentByName(Named("q")), nullptr);
    ASSERT_NE(object->GetObjectComponentByName(Named("later")), nullptr);

    object->GetObjectComponentByName(Named("s"))->SetNeedsUpdate(false);
    // A lifetime of 0 means none, not one that has run out. The object stops needing visits right
    // away, without waiting for another pass to notice.
    object->SetLifetime(0.0f);
    EXPECT_FALSE(object->NeedsUpdateVisit()) << "resting parts and no lifetime";
    Log.clear();
    world.Update(0.1f);
    EXPECT_TRUE(Log.empty());
}

TEST_F(World, RestingPartsAreSkippedAndRejoinInAttachmentOrder)
{
    CWorld world;
    CWorldObjectBase* object = MakePlain("o");
    CStepPart& p = AttachPart<CStepPart>(*object, "p");
    CStepPart& q = AttachPart<CStepPart>(*object, "q");
    // A pointer, unlike p and q, because the part is deleted further down and the hooks must see
    // it become null.
    CStepPart* r = &AttachPart<CStepPart>(*object, "r");
    world.AddObject(*object, false);
    auto frame = [&] {
        Log.clear();
        world.Update(0.1f);
        return Log;
    };
    using Steps = std::vector<std::string>;

    // Resting from within its own update does not undo the running one, so q still shows up in
    // this frame.
    q.OnUpdate = [&] { q.SetNeedsUpdate(false); };
    EXPECT_EQ(frame(), (Steps{"update p", "update q", "update r"}));
    // Woken by a later part: it comes before the one that woke it, so it waits for the next pass.
    q.OnUpdate = nullptr;
    r->OnUpdate = [&] { q.SetNeedsUpdate(true); };
    EXPECT_EQ(frame(), (Steps{"update p", "update r"}));
    r->OnUpdate = nullptr;
    // Back between p and r, not behind r, although q was the last to be woken.
    EXPECT_EQ(frame(), (Steps{"update p", "update q", "update r"}));
    // Put to rest and woken again before its turn: it keeps its turn in this pass.
    p.OnUpdate = [&] { r->SetNeedsUpdate(false); };
    q.OnUpdate = [&] { r->SetNeedsUpdate(true); };
    EXPECT_EQ(frame(), (Steps{"update p", "update q", "update r"}));
    // Destroyed outright by an earlier part during the pass.
    q.OnUpdate = nullptr;
    // q's hook had to go first, because it calls through r, which is null by the time q has its
    // turn. Deleting the part directly, without asking the owner to remove it, must still take it
    // out of the owner's parts and out of the walk.
    p.OnUpdate = [&] {
        delete r;
        r = nullptr;
        p.OnUpdate = nullptr;
    };
    EXPECT_EQ(frame(), (Steps{"update p", "update q"}));
    EXPECT_EQ(object->GetNumComponents(), 2u);
    // A second frame shows that no entry for the deleted part was left behind for a later pass.
    EXPECT_EQ(frame(), (Steps{"update p", "update q"}));
}

TEST_F(World, ALowerPassOverTheSameObjectLeavesTheOuterOneWhole)
{
    // A part whose update runs its owner's pass again (a script stepping its object) must leave the outer walk on
    // its place, and a part taken out in the inner pass is not reached by the outer one.
    CWorld world;
    CWorldObjectBase* object = MakePlain("o");
    CStepPart& p = AttachPart<CStepPart>(*object, "p");
    CStepPart& q = AttachPart<CStepPart>(*object, "q");
    world.AddObject(*object, false);
    bool stepped = false;
    // The flag stops p from starting another pass when the inner one reaches it; without it the
    // calls would never end. In order: the outer p, the inner p, which returns at once, then the
    // inner q, which removes itself, so the outer walk finds nothing after p.
    p.OnUpdate = [&] {
        if (stepped)
            return;
        stepped = true;
        q.OnUpdate = [&] { object->RemoveObjectComponent(q, true); };
        object->Update(0.1f);
    };
    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update p", "update p", "update q"}));
    Log.clear();
    world.Update(0.1f);
    EXPECT_EQ(Log, (std::vector<std::string>{"update p"}));
}

TEST_F(World, AnObjectItsOwnPartTakesOutOfTheWorldLivesUntilItsUpdateEnds)
{
    // The world holds the only reference. A part removes the owner during the walk, straight from the walk or from
    // an update of the owner that the part runs again itself: the later parts and the lifetime countdown still run
    // on a living object, which goes when its update is done.
    for (const bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "from a nested update" : "from the walk");
        CWorld world;
        CWorldObjectBase* object = MakePlain("o");
        // Far longer than the step of 0.1, so the countdown runs but cannot be what removes the
        // object.
        object->SetLifetime(10.0f);
        CStepPart& p = AttachPart<CStepPart>(*object, "p");
        CStepPart& q = AttachPart<CStepPart>(*object, "q");
        world.AddObject(*object, false);
        // Does not keep the object alive and reads null once it is gone, so it can be asked after
        // the bare pointer has become useless.
        const CWeakPointer<CWorldObjectBase> held(object);
        bool aliveAfter = false;
        int calls = 0;
        p.OnUpdate = [&] {
            // Straight from the walk, the first call removes the owner. In the nested case the
            // first call starts the inner update and the second, made inside it, does the
            // removing, after which both walks still go on to q. Either way the removal happens
            // once.
            if (++calls == 1 && nested)
                object->Update(0.1f);
            else if (calls <= 2)
                world.RemoveObject(*object, false, false);
        };
        // When nested, q runs twice and the outer walk's run has the last word, so the check
        // covers the time after the inner update has returned.
        q.OnUpdate = [&] { aliveAfter = held.Get() != nullptr; };
        Log.clear();
        world.Update(0.1f);
        EXPECT_TRUE(aliveAfter);
        EXPECT_EQ(held.Get(), nullptr);
        EXPECT_EQ(Log, nested ? (std::vector<std::string>{"update p", "update p", "update q", "update q"})
                              : (std::vector<std::string>{"update p", "update q"}));
    }
}
