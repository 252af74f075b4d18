// The PVS volume component: its box from XML or from the group, the volume it keeps in its world's scene graph,
// the drawables of the group's children it fills, and culling by the eye's position.

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_PVSVolume.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/io/XmlUtil.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "ComponentWorldSupport.h"
#include "support/VectorNear.h"

#include <algorithm>
#include <string>

namespace
{
// A volume component sits on a group and keeps a CPVSVolume that two places refer to: the scene
// graph's list and the drawables of the group's children. Listed checks the first and Holds the
// second, so a test can see when joining or leaving has reached both.
class PVSVolumeTest : public ComponentWorldTest
{
protected:
    // The position is set before the group enters the world, so components attached later find it
    // in place.
    CWorldObject_Group* NewGroup(const C3DVector& position)
    {
        auto* group = new CWorldObject_Group(CIndexedString("Room", CIndexedString::NoNumber));
        group->SetPosition(position);
        TheWorld->AddObject(*group, true);
        return group;
    }
    // The XML is read before the component is attached, so any "Bounds" are known by the time it
    // joins the group. Without them the box has to come from the group.
    CObjectComponent_PVSVolume* NewVolume(CWorldObjectBase& owner, const std::string& xml = "")
    {
        auto* volume = new CObjectComponent_PVSVolume(CIndexedString("Volume", CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            volume->ReadFromXML(*Parse("<object>" + xml + "</object>"));
            Attach(owner, volume);
        });
        return volume;
    }
    // A child at the position with the given number of graphic shapes, added to the group.
    CWorldObject* NewChild(CWorldObject_Group& group, const C3DVector& position, int shapes)
    {
        // Shapes are attached before the child joins the group, so a volume already on the group
        // meets them at that moment. The position is a world position: 110 in a group at 100 lies
        // at 10 within the group.
        CWorldObject* child = NewObject("Chair");
        child->SetPosition(position);
        for (int i = 0; i < shapes; ++i)
            Attach(*child, new CObjectComponent_GraphicShape(Class_CObjectComponent_GraphicShape.GetUniqueObjectName()));
        group.AddChild(*child, -1);
        return child;
    }
    // True only if the volume is listed by the first drawable of each of the child's shapes.
    static bool Holds(const CWorldObject& child, const CPVSVolume* volume)
    {
        std::vector<CObjectComponent_GraphicShape*> shapes;
        child.GetComponentsOfType(shapes);
        // A child without shapes gives false; otherwise the loop would have nothing to refute and
        // the answer would be true.
        bool all = !shapes.empty();
        for (const CObjectComponent_GraphicShape* shape : shapes)
        {
            const std::vector<CPVSVolume*>& volumes = shape->GetGraphicsObject(0)->GetPVSVolumes();
            all = all && std::find(volumes.begin(), volumes.end(), volume) != volumes.end();
        }
        return all;
    }
    // Compares addresses without reading through the pointer, so a test can also ask about a
    // volume that has been removed.
    bool Listed(const CPVSVolume* volume) const
    {
        const std::vector<CPVSVolume*>& volumes = Graph().GetPVSVolumes();
        return std::find(volumes.begin(), volumes.end(), volume) != volumes.end();
    }
};
} // namespace

TEST_F(PVSVolumeTest, BoundsFromXmlRunBetweenTheCornersAndAreWrittenFromTheLeastOne)
{
    CWorldObject_Group* room = NewGroup(C3DVector(0, 0, 0));
    CObjectComponent_PVSVolume* volume =
        NewVolume(*room, "<Bounds><Position x='10' y='0' z='0'/><Size x='-20' y='5' z='5'/></Bounds>");
    const C3DBox& box = volume->GetBounds();
    EXPECT_EQ(box.Min, C3DVector(-10, 0, 0));
    EXPECT_EQ(box.Max, C3DVector(10, 5, 5));
    EXPECT_EQ(box.Centre, C3DVector(0, 2.5f, 2.5f));
    EXPECT_EQ(box.Size, C3DVector(20, 5, 5));

    CXmlElement written(CString("object"));
    volume->WriteToXML(written, true);
    // What is written is not what was read: the corner is now Min and the size is positive, though
    // both describe the same box.
    const CXmlElement* bounds = written.getChildByName(CString("Bounds"));
    ASSERT_NE(bounds, nullptr) << ToText(written);
    C3DVector corner, size;
    CXmlUtil::ReadXML3DVector(corner, *bounds->getChildByName(CString("Position")));
    CXmlUtil::ReadXML3DVector(size, *bounds->getChildByName(CString("Size")));
    EXPECT_EQ(corner, C3DVector(-10, 0, 0));
    EXPECT_EQ(size, C3DVector(20, 5, 5));
}

TEST_F(PVSVolumeTest, WithoutBoundsTheBoxIsTheGroupsAndMovesWithIt)
{
    CWorldObject_Group* room = NewGroup(C3DVector(100, 0, 0));
    // The box spans the group's origin and the child's place in the group, (110, 5, 0) - (100, 0,
    // 0) = (10, 5, 0). It is flat in Z because both points have Z 0.
    NewChild(*room, C3DVector(110, 5, 0), 1);
    CObjectComponent_PVSVolume* volume = NewVolume(*room);
    EXPECT_EQ(volume->GetBounds().Min, C3DVector(0, 0, 0));
    EXPECT_EQ(volume->GetBounds().Max, C3DVector(10, 5, 0));
    ASSERT_NE(volume->GetVolume(), nullptr);
    // GetBounds is relative to the group, while the volume's own Box is in world space: 0 + 100 =
    // 100.
    EXPECT_EQ(volume->GetVolume()->Box.Min, C3DVector(100, 0, 0));
    EXPECT_TRUE(Listed(volume->GetVolume()));

    // Moving the group must carry the world box along, to 200 up to 210, while the relative bounds
    // stay as they are.
    room->SetPosition(C3DVector(200, 0, 0));
    EXPECT_EQ(volume->GetBounds().Min, C3DVector(0, 0, 0));
    EXPECT_EQ(volume->GetVolume()->Box.Min, C3DVector(200, 0, 0));
    EXPECT_EQ(volume->GetVolume()->Box.Max, C3DVector(210, 5, 0));
}

TEST_F(PVSVolumeTest, ChildrenShapesJoinTheVolumeAndALeavingChildLosesIt)
{
    CWorldObject_Group* room = NewGroup(C3DVector(0, 0, 0));
    // This child is there before the volume and the later one comes after it, so both ways of
    // filling a child are covered.
    CWorldObject* early = NewChild(*room, C3DVector(1, 1, 0), 1);
    CObjectComponent_PVSVolume* volume =
        NewVolume(*room, "<Bounds><Position x='-50' y='-50' z='-50'/><Size x='100' y='100' z='100'/></Bounds>");
    const CPVSVolume* record = volume->GetVolume();
    EXPECT_TRUE(Holds(*early, record));
    // Two shapes, so that filling only the first would make Holds false.
    CWorldObject* late = NewChild(*room, C3DVector(2, 2, 0), 2);
    EXPECT_TRUE(Holds(*late, record));

    // The child outlives its removal, and its shapes must no longer point to a volume of a group
    // it has left.
    room->RemoveChild(*early);
    std::vector<CObjectComponent_GraphicShape*> shapes;
    early->GetComponentsOfType(shapes);
    EXPECT_TRUE(shapes[0]->GetGraphicsObject(0)->GetPVSVolumes().empty());
    EXPECT_TRUE(Holds(*late, record));

    // The eye inside, on a face, and outside.
    struct Case
    {
        C3DVector Eye;
        bool Visible;
    };
    CClientView view;
    // The box runs from -50 to 50 on each axis. An eye at exactly 50 counts as inside; at 50.5 it
    // is outside.
    for (const Case& c : {Case{C3DVector(0, 0, 0), true}, Case{C3DVector(50, 0, 0), true},
                          Case{C3DVector(50.5f, 0, 0), false}})
    {
        view.SetPosition(c.Eye);
        // Visibility is worked out here and only looked up afterwards, so this has to run again
        // after each move of the view.
        Graph().CalculatePVSVisiblity(view);
        EXPECT_EQ(Graph().IsPVSVolumeVisible(record), c.Visible) << c.Eye.X;
    }
}

TEST_F(PVSVolumeTest, TheVolumeLeavesTheSceneGraphItJoinedEvenAfterTheWorldsEntryIsGone)
{
    CWorldObject_Group* room = NewGroup(C3DVector(0, 0, 0));
    CWorldObject* chair = NewChild(*room, C3DVector(1, 1, 0), 1);
    CObjectComponent_PVSVolume* volume = NewVolume(*room);
    const CPVSVolume* record = volume->GetVolume();
    ASSERT_TRUE(Listed(record));

    // As at a level change: the world's entry goes before its objects are deactivated.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(TheWorld);
    volume->Activate(false);
    EXPECT_FALSE(Listed(record));
    EXPECT_FALSE(Holds(*chair, record));
    // The entry is put back so that the activation below can find the graph again.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(TheWorld, Graph());

    // Reactivated, the volume joins again and fills the children again.
    volume->Activate(true);
    // The same pointer is listed again: the component keeps its volume while inactive instead of
    // making a new one.
    EXPECT_TRUE(Listed(record));
    EXPECT_TRUE(Holds(*chair, record));

    // Removed and destroyed: nothing lists the volume any more.
    room->RemoveObjectComponent(*volume, true);
    EXPECT_FALSE(Listed(record));
    std::vector<CObjectComponent_GraphicShape*> shapes;
    chair->GetComponentsOfType(shapes);
    // The chair stays after the component has gone, so a volume left in its list would be a
    // dangling pointer.
    EXPECT_TRUE(shapes[0]->GetGraphicsObject(0)->GetPVSVolumes().empty());
}

TEST_F(PVSVolumeTest, AVolumeMadeWhileLoadingJoinsTheSceneGraphAtActivation)
{
    auto* room = new CWorldObject_Group(CIndexedString("Room", CIndexedString::NoNumber));
    auto* volume = new CObjectComponent_PVSVolume(CIndexedString("Volume", CIndexedString::NoNumber));
    room->AddObjectComponent(*volume, true);
    // The group is in no world yet, so the volume is made here but has no scene graph to join.
    CaptureStdoutOf([&] { volume->PostSerialize(); });
    ASSERT_NE(volume->GetVolume(), nullptr);
    EXPECT_FALSE(Listed(volume->GetVolume()));
    // Entering the world activates the component, and that is when the volume made earlier gets
    // listed.
    TheWorld->AddObject(*room, true);
    EXPECT_TRUE(volume->IsActive());
    EXPECT_TRUE(Listed(volume->GetVolume()));
}
