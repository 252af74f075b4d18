/*
 * Checks how a group keeps its list of children: order and duplicates, listener calls, entries
 * whose object is destroyed, moving and hiding the children, the stored bounds, and the XML form.
 * A group refers to its children without owning them, so most tests hold them in unique_ptrs
 * declared before the group, which is then destroyed first. An entry turns null when its object
 * dies and stays in the list until CleanupChildren. The XML test also needs a framework with a
 * current world, because references by name are looked up there.
 */
#include "framework/worldobjects/WorldObject_Group.h"

#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The bounds are computed at the given position, so an object at (10, 0, 0) brings a group's
// maximum to that point. The caller owns the result.
CWorldObject* MakeObject(const char* name, const C3DVector& position = C3DVector(0, 0, 0))
{
    auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
    object->SetPosition(position);
    object->CalculateBounds();
    return object;
}

// Only records the calls: the base SetVisible is not called, so the object's own visibility stays
// as it was.
struct CVisibilityRecorder : CWorldObject
{
    std::vector<bool> Calls;
    explicit CVisibilityRecorder(const char* name) : CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber)) {}
    void SetVisible(bool visible) override { Calls.push_back(visible); }
};

struct CCountingListener : CGroupObjectListener
{
    int Calls = 0;
    void OnGroupChange(CWorldObject_GroupBase&) override { ++Calls; }
};

// Keeps null entries, so one comparison checks the order, the duplicates and the holes of the
// list.
std::vector<CWorldObjectBase*> ChildrenOf(const CWorldObject_GroupBase& group)
{
    std::vector<CWorldObjectBase*> out;
    for (unsigned int i = 0; i < group.GetNumChildren(); ++i)
        out.push_back(group.GetChild(i));
    return out;
}
} // namespace

TEST(WorldObjectGroup, AddAndRemoveKeepDuplicatesRemoveTheFirstAndTellListeners)
{
    std::unique_ptr<CWorldObject> a(MakeObject("A")), b(MakeObject("B")), x(MakeObject("X"));
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    CCountingListener listener;
    group.RegisterGroupListener(listener);
    group.RegisterGroupListener(listener); // once only

    group.AddChild(*a, -1);
    group.AddChild(*b, -1);
    group.AddChild(*x, 0);
    EXPECT_EQ(ChildrenOf(group), (std::vector<CWorldObjectBase*>{x.get(), a.get(), b.get()}));
    group.AddChild(*x, 99); // out of range appends
    group.AddChild(*a, -7);
    EXPECT_EQ(ChildrenOf(group), (std::vector<CWorldObjectBase*>{x.get(), a.get(), b.get(), x.get(), a.get()}));
    // Five adds give five calls: registering the same listener again had no effect, or there would
    // be ten.
    EXPECT_EQ(listener.Calls, 5);

    // Takes out the first X only, so X, A, B, X, A becomes A, B, X, A.
    group.RemoveChild(*x);
    EXPECT_EQ(ChildrenOf(group), (std::vector<CWorldObjectBase*>{a.get(), b.get(), x.get(), a.get()}));
    EXPECT_TRUE(group.IsObjectInGroup(*x));
    group.RemoveChild(*x);
    EXPECT_FALSE(group.IsObjectInGroup(*x));
    EXPECT_EQ(listener.Calls, 7);
    group.RemoveChild(*x); // not a child: nobody is told
    EXPECT_EQ(listener.Calls, 7);

    group.UnregisterGroupListener(listener);
    group.AddChild(*x, -1);
    EXPECT_EQ(listener.Calls, 7);
    EXPECT_EQ(group.GetChild(100), nullptr);
}

TEST(WorldObjectGroup, DestroyedChildLeavesAnEmptyEntryUntilCleanup)
{
    std::unique_ptr<CWorldObject> a(MakeObject("A")), c(MakeObject("C"));
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    group.AddChild(*a, -1);
    group.AddChild(*MakeObject("B"), -1);
    group.AddChild(*c, -1);
    // Deleting the object directly, without telling the group, turns its entry to null but keeps
    // the count at 3.
    delete group.GetChild(1);

    EXPECT_EQ(group.GetNumChildren(), 3u);
    EXPECT_EQ(group.GetChild(1), nullptr);
    CXmlElement element(CString("object"));
    group.WriteToXML(element, true);
    EXPECT_EQ(element.getChildByName(CString("Children"))->getNumChildElements(), 2);

    group.CleanupChildren();
    EXPECT_EQ(ChildrenOf(group), (std::vector<CWorldObjectBase*>{a.get(), c.get()}));
}

TEST(WorldObjectGroup, MovesChildrenByTheDisplacementOnlyWithMoveChildren)
{
    std::unique_ptr<CWorldObject> child(MakeObject("Child", C3DVector(1, 0, 0)));
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    group.AddChild(*child, -1);

    // The child moves by the group's displacement of 5, from 1 to 6, and is not set to the group's
    // own position. The rotation that follows is not passed on at all.
    group.SetPosition(C3DVector(5, 0, 0));
    EXPECT_EQ(child->GetPosition(), C3DVector(6, 0, 0));

    group.SetRotation(CQuaternion(C3DVector(0, 0, 1), 1.0f));
    EXPECT_EQ(child->GetPosition(), C3DVector(6, 0, 0));
    EXPECT_TRUE(child->GetRotation().IsIdentity());

    group.SetMoveChildren(false);
    group.SetPosition(C3DVector(0, 0, 0));
    EXPECT_EQ(child->GetPosition(), C3DVector(6, 0, 0));
    EXPECT_EQ(group.GetPosition(), C3DVector(0, 0, 0));
}

TEST(WorldObjectGroup, BoundsKeepARemovedChildUntilRecomputed)
{
    std::unique_ptr<CWorldObject> far(MakeObject("Far", C3DVector(10, 0, 0)));
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    group.AddChild(*far, -1);
    EXPECT_EQ(group.GetBounds().Max, C3DVector(10, 0, 0));
    group.RemoveChild(*far);
    EXPECT_EQ(group.GetBounds().Max, C3DVector(10, 0, 0));
    // RemoveChild alone leaves the box as it was; SetGroupModified has it rebuilt, and with no
    // children left its maximum falls back to the origin, where the group stands.
    group.SetGroupModified();
    EXPECT_EQ(group.GetBounds().Max, C3DVector(0, 0, 0));
}

TEST(WorldObjectGroup, XmlFormReadsChildrenByIdOrNameAndWritesThemBack)
{
    CTempWorkingFolder folder;
    NewTestFramework(); // held by CGameFramework::Game
    auto* world = new CWorld;
    CGameFramework::Game->SetCurrentWorld(world);
    CWorldObject* named = MakeObject("Lamp");
    named->SetName(CIndexedString(CString("Lamp"), 2));
    world->AddObject(*named);

    // Entry by entry: id 4 wins over the name and stays null until a fix-up; Other is skipped; the
    // lower-case child is accepted, and its id of -1 lets the name decide; Nobody matches no
    // object; the last has no reference at all. That makes four entries, with only the second
    // filled.
    std::unique_ptr<CXmlElement> element = Parse(
        "<object class=\"CWorldObject_Group\" MoveChildren=\"false\"><children>"
        "<Child reference_id=\"4\" reference_name=\"Lamp_2\"/><Other/><child reference_id=\"-1\" reference_name=\"Lamp_2\"/>"
        "<Child reference_name=\"Nobody\"/><Child/></children></object>");
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    group.ReadFromXML(*element);
    EXPECT_FALSE(group.GetMoveChildren());
    ASSERT_EQ(group.GetNumChildren(), 4u);
    EXPECT_EQ(group.GetChild(0), nullptr); // waits for the level's fix-up by id
    EXPECT_EQ(group.GetChild(1), named);
    EXPECT_EQ(group.GetChild(2), nullptr);
    EXPECT_EQ(group.GetChild(3), nullptr);
    // The pending list is static and outlives the group, so the waiting id 4 is dropped before
    // anything later tries to resolve it.
    CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().clear();

    // Without a "Children" element the references stand directly under the object element.
    std::unique_ptr<CXmlElement> direct = Parse("<object><Child reference_name=\"Lamp_2\"/><Child/></object>");
    CWorldObject_Group second(CIndexedString("Second", CIndexedString::NoNumber));
    second.ReadFromXML(*direct);
    ASSERT_EQ(second.GetNumChildren(), 2u);
    EXPECT_EQ(second.GetChild(0), named);

    CXmlElement written(CString("object"));
    group.WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("MoveChildren", CString()), CString("false"));
    const CXmlElement* list = written.getChildByName(CString("Children"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumChildElements(), 1);
    EXPECT_EQ(list->getFirstChild()->getStringAttribute("reference_name", CString()), CString("Lamp_2"));

    CWorldObject_Group empty(CIndexedString("Empty", CIndexedString::NoNumber));
    CXmlElement emptyWritten(CString("object"));
    empty.WriteToXML(emptyWritten, true);
    EXPECT_EQ(emptyWritten.getStringAttribute("MoveChildren", CString()), CString("true"));
    // An empty group still writes its Children element. Without one, a reader would look for
    // references directly under the object element.
    ASSERT_NE(emptyWritten.getChildByName(CString("Children")), nullptr);
    CWorldObject_Group reread(CIndexedString("Reread", CIndexedString::NoNumber));
    reread.ReadFromXML(emptyWritten);
    EXPECT_EQ(reread.GetNumChildren(), 0u);

    delete world;
    CGameFramework::Game = nullptr;
}

TEST(WorldObjectGroup, ShowingOrHidingReachesEveryChildThatExists)
{
    std::unique_ptr<CVisibilityRecorder> a(new CVisibilityRecorder("A"));
    CWorldObject_Group group(CIndexedString("Group", CIndexedString::NoNumber));
    group.AddChild(*a, -1);
    group.AddChild(*new CVisibilityRecorder("Gone"), -1);
    delete group.GetChild(1);
    // A is now listed twice with a null entry between, so one SetVisible reaches it twice: the
    // group walks entries, not distinct objects.
    group.AddChild(*a, -1);
    group.SetVisible(false);
    EXPECT_EQ(a->Calls, (std::vector<bool>{false, false}));
}
