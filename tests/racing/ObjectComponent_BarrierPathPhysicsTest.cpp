// A barrier grabbed by the cursor slides along its path, snapping to the nearest point and turning with the segment.

#include "Components/ObjectComponent_BarrierPathPhysics.h"

#include "racing/ControlSupport.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "support/VectorNear.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
class BarrierPathTest : public ControlWorldTest
{
protected:
    void SetUp() override
    {
        ControlWorldTest::SetUp();
        CGameComponent* found = nullptr;
        if (!Game->GetGameComponent(&found, Class_CGameComponent_Cursor))
            CaptureStdoutOf([&] {
                Game->AddGameComponent(*new CGameComponent_Cursor(CIndexedString("cursor", CIndexedString::NoNumber)),
                                       CGameComponent::eScopeGame);
            });
        Game->GetGameComponent(&found, Class_CGameComponent_Cursor);
        Cursor = static_cast<CGameComponent_Cursor*>(found);
    }
    // The cursor at play-field point (x, y), y up; stale so the barrier reads it again.
    void PointAt(float x, float y)
    {
        SetFloat(EGameInputControl_Cursor1_XAxis, x / 320.0f);
        SetFloat(EGameInputControl_Cursor1_YAxis, (480.0f - y) / 480.0f);
        Cursor->InvalidateCursorPos();
    }
    // One frame of the control: down this frame (pressed the first time, then held) or up.
    void Frame(EGameInputControl control, bool down)
    {
        SetKey(control, down);
        Barrier->Update(0.016f);
    }
    // A barrier of the size on a path through the points, activated (it moves to the path's start).
    void MakeBarrier(float size, const std::vector<C2DVector>& points, float z = 5.0f)
    {
        std::vector<C2DLine> lines;
        for (size_t i = 1; i < points.size(); ++i)
            lines.emplace_back(points[i - 1], points[i]);
        Barrier = Body<CObjectComponent_BarrierPathPhysics>(BoxXml(C3DVector(size, size, size)), C3DVector(0, 0, z),
                                                            "barrier");
        Barrier->SetPath(new CResourceObject_CollisionMesh2D(lines));
        CaptureStdoutOf([&] { Barrier->OnActivate(); });
        Owner = Barrier->GetOwner();
        Owner->CalculateBounds();
    }
    float Yaw() const { return Owner->GetRotation().ToEuler().Yaw; }

    CGameComponent_Cursor* Cursor = nullptr;
    CObjectComponent_BarrierPathPhysics* Barrier = nullptr;
    CWorldObjectBase* Owner = nullptr;
};
} // namespace

TEST_F(BarrierPathTest, ActivationPutsTheBarrierOnThePathStartAndADragSnapsAndTurnsWithTheSegment)
{
    MakeBarrier(10, {C2DVector(100, 100), C2DVector(200, 100), C2DVector(200, 200)});
    ExpectNear(Owner->GetPosition(), C3DVector(100, 100, 5));
    PointAt(101, 101);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ASSERT_TRUE(Barrier->IsDragging());
    ExpectNear(Owner->GetPosition(), C3DVector(100, 100, 5));

    // Exactly on a segment: exactly there, at its own height.
    PointAt(150, 100);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ExpectNear(Owner->GetPosition(), C3DVector(150, 100, 5));
    EXPECT_NEAR(Yaw(), 0.0f, 1e-5f);
    // Off the path: the nearest point of the nearest segment; the second segment turns it a quarter.
    PointAt(230, 150);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ExpectNear(Owner->GetPosition(), C3DVector(200, 150, 5));
    EXPECT_EQ(Barrier->GetCurrentSegment(), 1);
    EXPECT_NEAR(Yaw(), 1.5707963f, 1e-4f);
    // Past the end: the end point.
    PointAt(220, 400);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ExpectNear(Owner->GetPosition(), C3DVector(200, 200, 5));
    // Released: it stays, and moving the cursor moves nothing.
    Frame(EGameInputControl_Key_Mouse1_Left, false);
    EXPECT_FALSE(Barrier->IsDragging());
    PointAt(150, 100);
    Frame(EGameInputControl_Key_Mouse1_Left, false);
    ExpectNear(Owner->GetPosition(), C3DVector(200, 200, 5));
    EXPECT_EQ(Barrier->GetPredictedPosition(3.0f), Owner->GetPosition());
}

TEST_F(BarrierPathTest, SmallBarriersGainAMarginLargeOnesAreGrabbedOnlyInsideAndSpaceGrabsToo)
{
    struct Case
    {
        float Size;
        float PressX;
        EGameInputControl Control;
        bool Grabbed;
    };
    // A 10-unit box spans 95..105; its margin adds 15 a side (80..120). A 40-unit box (diagonal over 50) has none.
    const Case cases[] = {
        {10, 118, EGameInputControl_Key_Mouse1_Left, true},  {10, 122, EGameInputControl_Key_Mouse1_Left, false},
        {40, 119, EGameInputControl_Key_Mouse1_Left, true},  {40, 122, EGameInputControl_Key_Mouse1_Left, false},
        {10, 110, EGameInputControl_Key_Space, true},        {10, 130, EGameInputControl_Key_Space, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Size << " at " << c.PressX);
        MakeBarrier(c.Size, {C2DVector(100, 100), C2DVector(300, 100)});
        PointAt(c.PressX, 100);
        Frame(c.Control, true);
        EXPECT_EQ(Barrier->IsDragging(), c.Grabbed);
        Frame(c.Control, false);
        CaptureStdoutOf([&] { TheWorld->RemoveObject(*Owner, true, false); });
    }
}

TEST_F(BarrierPathTest, TheSearchWindowFollowsTheDragAlongALongPathAndUIOnlyInputIsIgnored)
{
    std::vector<C2DVector> points;
    for (int i = 0; i <= 30; ++i)
        points.emplace_back(10.0f + 10.0f * i, 100.0f);
    MakeBarrier(4, points);
    PointAt(10, 100);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ASSERT_TRUE(Barrier->IsDragging());
    // The far end is beyond the window: each frame gets at most seven segments further.
    PointAt(310, 100);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    EXPECT_EQ(Barrier->GetCurrentSegment(), 14);
    ExpectNear(Owner->GetPosition(), C3DVector(160, 100, 5));
    int frames = 1;
    while (Barrier->GetCurrentSegment() < 29 && frames < 10)
    {
        Frame(EGameInputControl_Key_Mouse1_Left, true);
        ++frames;
    }
    EXPECT_EQ(Barrier->GetCurrentSegment(), 29);
    ExpectNear(Owner->GetPosition(), C3DVector(310, 100, 5));

    CGameInput::InputManager.SetUIOnly(true);
    PointAt(100, 100);
    Frame(EGameInputControl_Key_Mouse1_Left, true);
    ExpectNear(Owner->GetPosition(), C3DVector(310, 100, 5));
}

TEST_F(BarrierPathTest, AMissingSceneReportsAndKeepsThePathAndTheXmlWritesBack)
{
    MakeBarrier(10, {C2DVector(100, 100), C2DVector(200, 100)});
    CResourceObject_CollisionMesh2D* before = Barrier->GetPath();
    const std::string log = CaptureStdoutOf([&] {
        Barrier->ReadFromXML(*Parse("<c ReorientToLine='true'><SVGPath Resource='nowhere/missing.svg'/></c>"));
    });
    EXPECT_NE(log.find("svg_resource"), std::string::npos) << log;
    EXPECT_EQ(Barrier->GetPath(), before);
    EXPECT_TRUE(Barrier->GetReorientToLine());

    CXmlElement written(CString("c"));
    Barrier->WriteToXML(written, true);
    EXPECT_TRUE(written.getBoolAttribute("ReorientToLine", false));
    const CXmlElement* svg = nullptr;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName(CString("SVGPath")))
            svg = child;
    ASSERT_NE(svg, nullptr);
    EXPECT_TRUE(svg->getStringAttribute(CString("Resource"), CString("x")).empty());
}
