/*
 * Checks how a prefab creates, places, saves and frees its children. Reading XML creates them from
 * the nested object elements and keeps an offset and a rotation for each list entry; setting the
 * prefab's position then places the children from those values. The prefab owns them until
 * Activate hands them to the world it is in, and when it leaves that world with notification they
 * leave too. They are transient and are saved inside their prefab, not beside it. A template's
 * element and the level's element are read into the same list, the second amending the first.
 */
#include "framework/worldobjects/WorldObject_Prefab.h"

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldChangeListener.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts activations and starts of play separately, so a test can tell a child that has joined a
// world from one that is already playing.
struct CActivationCounter : CObjectComponentBase
{
    int Activations = 0;
    int BeginPlays = 0;
    explicit CActivationCounter(const CIndexedString& name) : CObjectComponentBase(name) {}
    void OnOwnerActivated() override
    {
        ++Activations;
        CObjectComponentBase::OnOwnerActivated();
    }
    void OnBeginPlay() override { ++BeginPlays; }
};

// The world's list may hold empty entries, so its size would not tell how many objects exist.
size_t ObjectsIn(const CWorld& world)
{
    size_t count = 0;
    for (const CSmartPointer<CWorldObjectBase>& object : world.GetObjects())
        count += object ? 1 : 0;
    return count;
}

// The prefab stands at (3, 0, 0). The first child has no index and no offset, so it takes entry 0
// at the prefab's own place; the second, at index 1, belongs at (3, 1, 0).
const char* const TwoChildren = "<object class='CWorldObject_Prefab'><Position x='3' y='0' z='0'/><children>"
                                "<object class='CWorldObject'/>"
                                "<object class='CWorldObject' index='1'><OwnerPositionOffset x='0' y='1' z='0'/></object>"
                                "</children></object>";

// A prefab read from TwoChildren and added to the world, not yet activated; weak pointers to its two children.
CWorldObject_Prefab* AddReadPrefab(CWorld& world, std::vector<CWeakPointer<CWorldObjectBase>>& children)
{
    auto* prefab = new CWorldObject_Prefab(Named("Prefab"));
    // The parsed tree is a temporary and is gone after this statement, so the prefab must have
    // taken all it needs by then.
    prefab->ReadFromXML(*Parse(TwoChildren));
    world.AddObject(*prefab, false);
    // The pointers are weak because the tests go on to ask whether the children still exist once
    // the prefab or the world has let go of them.
    for (unsigned int i = 0; i < prefab->GetNumChildren(); ++i)
        children.emplace_back(prefab->GetChild(i));
    return prefab;
}
} // namespace

TEST(WorldObjectPrefab, PlacesChildrenAtTheirOffsetInTheTurnedFrame)
{
    std::unique_ptr<CWorldObject> child(new CWorldObject(Named("Child")));
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.AddChild(*child, -1);
    prefab.SetChildOffset(0, C3DVector(1, 0, 0));
    const CQuaternion yaw90(CEulerRotation(RAD(90), 0, 0));
    const CQuaternion tilt(CEulerRotation(0, RAD(30), 0));
    prefab.SetChildRotation(0, tilt);

    prefab.SetRotation(yaw90); // turning alone moves nothing
    ExpectNear(child->GetPosition(), C3DVector(0, 0, 0), 1e-4f);
    // Setting the position is what places the child: its offset (1, 0, 0) turned by 90 degrees of
    // yaw is (0, 1, 0), and with the new position that gives (10, 1, 0). The child's rotation is
    // the prefab's times its own, in that order.
    prefab.SetPosition(C3DVector(10, 0, 0));
    ExpectNear(child->GetPosition(), C3DVector(10, 1, 0), 1e-4f);
    ExpectNear(child->GetRotation(), yaw90 * tilt, 1e-4f);
}

TEST(WorldObjectPrefab, RemovingAChildKeepsTheOthersOffsetsInLine)
{
    std::unique_ptr<CWorldObject> first(new CWorldObject(Named("First"))), second(new CWorldObject(Named("Second")));
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.AddChild(*first, -1);
    prefab.AddChild(*second, -1);
    prefab.SetChildOffset(1, C3DVector(0, 0, 5));
    // Offsets are kept by index, so an entry has to go together with its child. Were it left
    // behind, Second would slide to index 0, take First's zero offset and land at (1, 0, 0)
    // instead of (1, 0, 5).
    prefab.RemoveChild(*first);
    prefab.SetPosition(C3DVector(1, 0, 0));
    ExpectNear(second->GetPosition(), C3DVector(1, 0, 5), 1e-4f);

    CXmlElement written(CString("object"));
    prefab.WriteToXML(written, true);
    const CXmlElement* item = written.getChildByName(CString("children"))->getFirstChild();
    ASSERT_NE(item, nullptr);
    // The index comes from the list as it is now: Second has become entry 0 and brought its z of 5
    // along.
    EXPECT_EQ(item->getIntAttribute("index", -1), 0);
    EXPECT_FLOAT_EQ(item->getChildByName(CString("OwnerPositionOffset"))->getFloatAttribute("z", 0), 5.0f);

    prefab.AddChild(*first, 0); // an inserted child gets its own zero offset
    prefab.SetPosition(C3DVector(2, 0, 0));
    ExpectNear(first->GetPosition(), C3DVector(2, 0, 0), 1e-4f);
    ExpectNear(second->GetPosition(), C3DVector(2, 0, 5), 1e-4f);
}

TEST(WorldObjectPrefab, ReadsChildrenWithIndexGapsAndWritesThemBack)
{
    // The first element has no index and goes to entry 0; the second asks for entry 2, so entry 1
    // is made but stays empty. A quaternion with z and w of 0.7071068 is a quarter turn about z.
    std::unique_ptr<CXmlElement> element = Parse(
        "<object class='CWorldObject_Prefab'><Position x='10' y='0' z='0'/><children>"
        "<object class='CWorldObject' name='Ignored'><OwnerPositionOffset x='1' y='0' z='0'/></object>"
        "<object class='CWorldObject' index='2'><OwnerRotationOffset x='0' y='0' z='0.7071068' w='0.7071068'/></object>"
        "</children></object>");
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.ReadFromXML(*element);
    ASSERT_EQ(prefab.GetNumChildren(), 3u);
    CWorldObjectBase* first = prefab.GetChild(0);
    CWorldObjectBase* third = prefab.GetChild(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(prefab.GetChild(1), nullptr);
    // A name in the XML is not used for the child. Reading also strips the attribute from the
    // element passed in, so the caller's tree is changed by the read.
    EXPECT_NE(first->GetName(), Named("Ignored"));
    EXPECT_FALSE(element->getChildByName(CString("children"))->getFirstChild()->hasAttribute(CString("name")));
    EXPECT_TRUE(first->IsTransient());
    ExpectNear(first->GetPosition(), C3DVector(11, 0, 0), 1e-4f); // placed once the list is read
    ExpectNear(third->GetRotation(), CQuaternion(0, 0, 0.7071068f, 0.7071068f), 1e-4f);
    // The gap has an offset too, which keeps offsets and children in step by index.
    EXPECT_EQ(prefab.GetChildOffsets().size(), 3u);

    CXmlElement written(CString("object"));
    prefab.WriteToXML(written, true);
    const CXmlElement* list = written.getChildByName(CString("children"));
    ASSERT_EQ(list->getNumChildElements(), 2);
    EXPECT_EQ(list->getChildElement(0)->getIntAttribute("index", -1), 0);
    const CXmlElement* last = list->getChildElement(1);
    // The gap itself is not written, but the explicit index 2 lets the next read rebuild it. The
    // rotation came in as a quaternion and goes out as angles in degrees, hence a yaw of 90 and no
    // w.
    EXPECT_EQ(last->getIntAttribute("index", -1), 2);
    const CXmlElement* rotation = last->getChildByName(CString("OwnerRotationOffset"));
    EXPECT_NEAR(rotation->getFloatAttribute("yaw", 0), 90.0f, 1e-3f);
    EXPECT_FALSE(rotation->hasAttribute(CString("w")));

    CWorldObject_Prefab reread(Named("Reread"));
    reread.ReadFromXML(written);
    ASSERT_EQ(reread.GetNumChildren(), 3u);
    EXPECT_NE(reread.GetChild(0), nullptr);
    EXPECT_EQ(reread.GetChild(1), nullptr);
    EXPECT_NE(reread.GetChild(2), nullptr);
    ExpectNear(reread.GetChild(0)->GetPosition(), C3DVector(11, 0, 0), 1e-4f);
}

TEST(WorldObjectPrefab, ASecondReadAmendsTheChildrenTheFirstCreated)
{
    // As a template's element and then the level's own element are read into one prefab.
    std::unique_ptr<CXmlElement> fromTemplate = Parse(
        "<object><children><object class='CWorldObject'/><object class='CWorldObject' index='1'/></children></object>");
    // The first element needs no class, since entry 1 already has an object to amend. The second
    // has a class but replaces nothing, because its entry is filled.
    std::unique_ptr<CXmlElement> fromLevel = Parse(
        "<object><children><object index='1'><OwnerPositionOffset x='0' y='2' z='0'/></object>"
        "<object class='CWorldObject'/></children></object>");
    CWorldObject_Prefab prefab(Named("Prefab"));
    prefab.ReadFromXML(*fromTemplate);
    CWorldObjectBase* first = prefab.GetChild(0);
    CWorldObjectBase* second = prefab.GetChild(1);
    prefab.ReadFromXML(*fromLevel);
    ASSERT_EQ(prefab.GetNumChildren(), 2u);
    EXPECT_EQ(prefab.GetChild(0), first);
    EXPECT_EQ(prefab.GetChild(1), second); // no "index": stays at the previous element's entry
    // The last element carried no offset, so the y of 2 given by the one before it stays.
    ExpectNear(second->GetPosition(), C3DVector(0, 2, 0), 1e-4f);
}

TEST(WorldObjectPrefab, SkipsBadEntriesAndFreesWhatItCannotUse)
{
    // Entries is the list's length after the read, empty entries included; a null Log means that
    // the output is not checked.
    struct SCase
    {
        const char* Xml;
        unsigned int Entries;
        const char* Log;
    };
    // Index 3 makes four entries, of which the last is filled. A negative index or one beyond the
    // limit adds no entry, so the count stays 0. With a class that cannot be used the entry still
    // counts, so one remains.
    const SCase cases[] = {
        {"<object><children><object class='CWorldObject' index='3'/></children></object>", 4, nullptr},
        {"<object><children><object class='CWorldObject' index='-2'/></children></object>", 0, nullptr},
        {"<object><children><object class='CWorldObject' index='100000000'/></children></object>", 0,
         "WARNING: prefab child index 100000000 is beyond the limit"},
        {"<object><children><object class='CObjectBase'/></children></object>", 1,
         "ERROR: prefab child class 'CObjectBase' is not a world object"},
        {"<object><children><object class='NoSuchClass'/></children></object>", 1,
         "ERROR: CreateClassFromName(): 'NoSuchClass' not found."},
    };
    for (const SCase& c : cases)
    {
        std::unique_ptr<CXmlElement> element = Parse(c.Xml);
        CWorldObject_Prefab prefab(Named("Prefab"));
        const std::string log = CaptureStdoutOf([&] { prefab.ReadFromXML(*element); });
        EXPECT_EQ(prefab.GetNumChildren(), c.Entries) << c.Xml;
        EXPECT_EQ(prefab.GetChildOffsets().size(), prefab.GetChildRotations().size());
        if (c.Log)
        {
            EXPECT_NE(log.find(c.Log), std::string::npos) << log;
        }
        if (c.Entries == 4)
        {
            EXPECT_NE(prefab.GetChild(3), nullptr);
        }
    }
}

TEST(WorldObjectPrefab, ChildrenJoinTheWorldWithItsActivationOnceAndAreSavedOnlyInsideIt)
{
    CWorld world;
    std::vector<CWeakPointer<CWorldObjectBase>> children;
    CWorldObject_Prefab* prefab = AddReadPrefab(world, children);
    ASSERT_EQ(children.size(), 2u);
    auto* counter = new CActivationCounter(Named("Counter"));
    children[1]->AddObjectComponent(*counter, true);
    // Until activation the children are known to the prefab alone: they have no world, and the
    // world counts one object.
    EXPECT_EQ(children[0]->GetWorld(), nullptr);
    EXPECT_EQ(ObjectsIn(world), 1u);

    world.Activate();
    EXPECT_EQ(ObjectsIn(world), 3u);
    for (const CWeakPointer<CWorldObjectBase>& child : children)
    {
        EXPECT_EQ(child->GetWorld(), &world);
        EXPECT_TRUE(child->IsTransient());
    }
    ExpectNear(children[1]->GetPosition(), C3DVector(3, 1, 0), 1e-4f);
    // Joined during the world's walk: activated as it joined, not a second time by the walk; it begins play with
    // the world.
    EXPECT_EQ(counter->Activations, 1);
    EXPECT_EQ(counter->BeginPlays, 0);
    world.OnBeginPlay();
    EXPECT_EQ(counter->BeginPlays, 1);

    world.Activate(); // activating again adds nothing twice
    EXPECT_EQ(ObjectsIn(world), 3u);

    // A prefab that joins a world at play has its children begin play as they join.
    std::vector<CWeakPointer<CWorldObjectBase>> late;
    CWorldObject_Prefab* latePrefab = AddReadPrefab(world, late);
    auto* lateCounter = new CActivationCounter(Named("LateCounter"));
    late[0]->AddObjectComponent(*lateCounter, true);
    // The world has already begun play, so this one call both activates the late children and
    // starts their play. For the first prefab the start had to wait for the world's OnBeginPlay.
    latePrefab->Activate();
    EXPECT_EQ(lateCounter->Activations, 1);
    EXPECT_EQ(lateCounter->BeginPlays, 1);
    EXPECT_EQ(ObjectsIn(world), 6u);

    CXmlElement saved(CString("world"));
    world.WriteToXML(saved, true);
    // The world holds six objects, but only the two prefabs stand directly under the saved
    // element; each child is written in its own prefab's list.
    ASSERT_EQ(saved.getNumChildElements(), 2);
    const CXmlElement* list = saved.getFirstChild()->getChildByName(CString("children"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getNumChildElements(), 2);
    EXPECT_EQ(prefab->GetWorld(), &world);
}

TEST(WorldObjectPrefab, ChildrenLeaveTheWorldWithThePrefab)
{
    // Taken out at once with notification, or marked for deletion and destroyed by the world's deletion pass.
    for (const bool markForDeletion : {false, true})
    {
        CWorld world;
        std::vector<CWeakPointer<CWorldObjectBase>> children;
        CWeakPointer<CWorldObject_Prefab> prefab(AddReadPrefab(world, children));
        world.Activate();
        ASSERT_EQ(ObjectsIn(world), 3u);
        if (markForDeletion)
        {
            // This only marks the prefab; the Update that follows carries out the deletion, and a
            // time step of 0 is enough for it.
            prefab->SetToBeDeleted();
            world.Update(0.0f);
        }
        else
        {
            world.RemoveObject(*prefab, true, false);
        }
        EXPECT_EQ(ObjectsIn(world), 0u) << markForDeletion;
        EXPECT_EQ(prefab.Get(), nullptr);
        EXPECT_EQ(children[0].Get(), nullptr);
        EXPECT_EQ(children[1].Get(), nullptr);
    }
}

TEST(WorldObjectPrefab, HoldsItsChildrenOnlyUntilAWorldTakesThem)
{
    // Never in a world: activation adds nothing anywhere and the prefab frees its children.
    std::vector<CWeakPointer<CWorldObjectBase>> loose;
    {
        // The inner scope ends the prefab's life, while the weak pointer outside lives on to show
        // that the child was freed with it.
        CWorldObject_Prefab prefab(Named("Loose"));
        prefab.ReadFromXML(*Parse(TwoChildren));
        loose.emplace_back(prefab.GetChild(0));
        prefab.Activate();
        EXPECT_EQ(prefab.GetChild(0)->GetWorld(), nullptr);
    }
    EXPECT_EQ(loose[0].Get(), nullptr);

    // Once the world holds them they outlive a prefab that leaves without telling them.
    CWorld world;
    std::vector<CWeakPointer<CWorldObjectBase>> children;
    CWeakPointer<CWorldObject_Prefab> prefab(AddReadPrefab(world, children));
    world.Activate();
    // With the first flag false the children are not told, so the prefab goes alone. It must not
    // free them on its way out, since the world has owned them from activation on.
    world.RemoveObject(*prefab, false, false);
    EXPECT_EQ(prefab.Get(), nullptr);
    ASSERT_NE(children[0].Get(), nullptr);
    EXPECT_EQ(children[0]->GetWorld(), &world);
    EXPECT_EQ(ObjectsIn(world), 2u);
}

TEST(WorldObjectPrefab, ATemplatesChildrenAreAmendedByTheLevelElement)
{
    CTempWorkingFolder folder;
    auto* stonePrototype = new CWorldObject(Named("StonePrototype"));
    CSmartPointer<CResourceObject_ObjectTemplate> stone(new CResourceObject_ObjectTemplate(
        "objects/stone.obx", *stonePrototype, stonePrototype->CreateObjectXMLElement("object", true)));
    // The stone has to be registered before an element that names it is read. Elements refer to it
    // by the same path with resources/ in front.
    CResourceObject::ResourceManager.RegisterResource(*stone);
    std::unique_ptr<CXmlElement> templateElement = Parse(
        "<object class='CWorldObject_Prefab'><children>"
        "<object class='CWorldObject' template='resources/objects/stone.obx'>"
        "<OwnerPositionOffset x='1' y='0' z='0'/></object>"
        "<object class='CWorldObject' index='1'><OwnerPositionOffset x='0' y='1' z='0'/></object>"
        "</children></object>");
    auto* prototype = new CWorldObject_Prefab(Named("CampfirePrototype"));
    // This read has to come before the resource is made, because release() gives the element away
    // and leaves templateElement null.
    prototype->ReadFromXML(*templateElement);
    CSmartPointer<CResourceObject_ObjectTemplate> campfire(
        new CResourceObject_ObjectTemplate("objects/campfire.obx", *prototype, templateElement.release()));
    CResourceObject::ResourceManager.RegisterResource(*campfire);

    std::unique_ptr<CXmlElement> level = Parse(
        "<object class='CWorldObject_Prefab' template='resources/objects/campfire.obx'><Position x='5' y='0' z='0'/>"
        "<children><object index='1'><OwnerPositionOffset x='0' y='3' z='0'/></object></children></object>");
    CWorldObject_Prefab prefab(Named("Campfire"));
    // The template's children come first, then the level's element amends them. Child 0 is not
    // mentioned by the level and keeps its offset, so x is 5 + 1 = 6. The offset of child 1 is
    // replaced, not added to, so y is 3 and not 4.
    prefab.ReadFromXML(*level);
    EXPECT_EQ(prefab.GetTemplate(), campfire.Get());
    ASSERT_EQ(prefab.GetNumChildren(), 2u);
    ASSERT_NE(prefab.GetChild(0), nullptr);
    ASSERT_NE(prefab.GetChild(1), nullptr);
    ExpectNear(prefab.GetChild(0)->GetPosition(), C3DVector(6, 0, 0), 1e-4f); // the template's offset
    ExpectNear(prefab.GetChild(1)->GetPosition(), C3DVector(5, 3, 0), 1e-4f); // the level's amendment
    EXPECT_EQ(prefab.GetChild(0)->GetTemplate(), stone.Get());

    // The prefab's template brings the children's templates back, so its written children name none.
    CXmlElement written(CString("object"));
    prefab.WriteToXML(written, false);
    const CXmlElement* first = written.getChildByName(CString("children"))->getFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->hasAttribute(CString("template")));
}

TEST(WorldObjectPrefab, ChildrenTakenDownWithTheWholeWorldAreAnnouncedToNobody)
{
    struct CRemovalCounter : CWorldChangeListener
    {
        int Removals = 0;
        void OnObjectRemovedFromWorld(CWorld&, CWorldObjectBase&) override { ++Removals; }
    };
    // Removing the prefab announces it and its two children; deleting every object announces none.
    for (const bool wholeWorld : {false, true})
    {
        auto* world = new CWorld;
        std::vector<CWeakPointer<CWorldObjectBase>> children;
        CWorldObject_Prefab* prefab = AddReadPrefab(*world, children);
        world->Activate();
        CRemovalCounter counter;
        world->AddWorldChangeListener(counter);
        // Both ways destroy the children, as the null weak pointer shows; the count of 3 is the
        // prefab and its two children, each announced once.
        if (wholeWorld)
            world->DeleteAllObjects();
        else
            world->RemoveObject(*prefab, true, false);
        EXPECT_EQ(counter.Removals, wholeWorld ? 0 : 3);
        EXPECT_EQ(children[1].Get(), nullptr);
        world->RemoveWorldChangeListener(counter);
        delete world;
    }
}
