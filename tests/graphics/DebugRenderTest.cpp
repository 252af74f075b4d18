// Debug drawing operations: what each shape writes into a debug drawable, and where calls without a target go.

#include "GraphicsTestSupport.h"

#include "framework/UI/UIManager.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/Box.h"
#include "framework/math/Matrix.h"
#include "framework/math/Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Calls the static drawing functions of CDebugRender and reads back the lines, triangles and quads
// they leave in a drawable. The shape tests pass the fixture's Target and so need no framework;
// the later ones pass null and follow the call to DefaultRenderer or, once a framework exists, to
// the world and UI scene graphs. Shapes pile up in primitive group 0 during a test, so expected
// counts include what was drawn before. CGameFramework::Game and DefaultRenderer are global, and a
// test that sets one puts it back to null before it ends.
const CColor White(1, 1, 1, 1);

// Records the parameters it is asked for; fails from the given call on.
class CRecordingSpline : public CSplineBase<C3DVector>
{
public:
    bool Evaluate(float t, unsigned int segment, C3DVector& point, C3DVector&) const override
    {
        // Only successful calls are recorded, so the size stops at FailFrom: with 4, four calls
        // pass and the fifth and later ones fail.
        if (Calls.size() >= FailFrom)
            return false;
        Calls.emplace_back(segment, t);
        point = C3DVector(t, static_cast<float>(segment), 0);
        return true;
    }
    unsigned int GetNumPoints() const override { return Points; }

    // DrawSpline takes this as its number of segments: with 2 it asks for segments 0 and 1.
    unsigned int Points = 1;
    // The largest size_t, a count Calls does not reach, so by default no call fails.
    size_t FailFrom = ~size_t(0);
    // Mutable because Evaluate is const. Each pair holds the segment first and then t, the reverse
    // of Evaluate's parameters.
    mutable std::vector<std::pair<unsigned int, float>> Calls;
};

// Gives each test an empty drawable of its own on top of the resource file fixture. It is made
// after the base is set up and destroyed before the base is torn down.
class DebugRenderTest : public ResourceFileTest
{
protected:
    void SetUp() override
    {
        ResourceFileTest::SetUp();
        Target.reset(new CGraphicsObject_Debug(CIndexedString(CString("Debug"), CIndexedString::NoNumber)));
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] { Target.reset(); });
        ResourceFileTest::TearDown();
    }
    // Group 0 need not exist before something is drawn, so tests that expect nothing ask whether
    // the list is empty first.
    const CGraphicsObject_Debug::CDebugPrimitives& Drawn() const { return Target->GetDebugPrimitiveList().at(0); }

    std::unique_ptr<CGraphicsObject_Debug> Target;
};
} // namespace

TEST_F(DebugRenderTest, SpheresDrawHorizontalRingsFromTheTopPoleAndNeedTwoSegments)
{
    // One segment is too few for a ring, so this call may leave no line behind.
    CaptureStdoutOf([&] { CDebugRender::DrawSphere(C3DVector(1, 2, 3), 2.0f, 1, White, false, Target.get()); });
    EXPECT_TRUE(Target->GetDebugPrimitiveList().empty() || Drawn().Lines.empty());
    CaptureStdoutOf([&] { CDebugRender::DrawSphere(C3DVector(1, 2, 3), 2.0f, 16, White, false, Target.get()); });
    // 16 segments give 16 / 2 = 8 rings of 16 lines each: 128.
    ASSERT_EQ(Drawn().Lines.size(), 128u);
    // Ring 0 has shrunk to the pole, so both ends of its 16 lines lie at the centre's Z plus the
    // radius, 3 + 2 = 5.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Drawn().Lines[i].Vertices[0].Position, C3DVector(1, 2, 5));
        EXPECT_EQ(Drawn().Lines[i].Vertices[1].Position, C3DVector(1, 2, 5));
    }
    // Ring 4 of 8 is the equator.
    EXPECT_NEAR(Drawn().Lines[64].Vertices[0].Position.X, 3.0f, 1e-5f);
    EXPECT_NEAR(Drawn().Lines[64].Vertices[0].Position.Z, 3.0f, 1e-5f);
}

TEST_F(DebugRenderTest, CirclesAndPolygonsDrawEdgesOrFilledShapes)
{
    // Zero segments must give no triangle, even for a filled circle.
    CaptureStdoutOf([&] {
        CDebugRender::DrawCircle(C3DVector(), C3DVector(0, 0, 1), 1.0f, 0, White, true, false, Target.get());
    });
    EXPECT_TRUE(Target->GetDebugPrimitiveList().empty() || Drawn().Triangles.empty());
    // The same circle filled and then outlined: the first fills the triangle list, the second the
    // line list, so each can be counted alone.
    CaptureStdoutOf([&] {
        CDebugRender::DrawCircle(C3DVector(5, 0, 0), C3DVector(0, 0, 1), 2.0f, 4, White, true, false, Target.get());
        CDebugRender::DrawCircle(C3DVector(5, 0, 0), C3DVector(0, 0, 1), 2.0f, 4, White, false, false, Target.get());
    });
    // A fan with one triangle per segment, each with the circle's centre as its third corner.
    ASSERT_EQ(Drawn().Triangles.size(), 4u);
    for (const auto& triangle : Drawn().Triangles)
        EXPECT_EQ(triangle.Vertices[2].Position, C3DVector(5, 0, 0));
    // The side of +Z is taken against Y, (-1, 0, 0): the circle starts there and comes back to it.
    ASSERT_EQ(Drawn().Lines.size(), 4u);
    // The centre's X of 5 less the radius of 2.
    EXPECT_EQ(Drawn().Lines[0].Vertices[0].Position, C3DVector(3, 0, 0));
    // A quarter turn later the point is at Y = -2, so the circle runs towards -Y first.
    EXPECT_NEAR(Drawn().Lines[0].Vertices[1].Position.Y, -2.0f, 1e-5f);
    EXPECT_NEAR(Drawn().Lines[3].Vertices[1].Position.X, 3.0f, 1e-5f);

    const CTriangle triangle(C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0));
    CaptureStdoutOf([&] {
        CDebugRender::DrawTriangle(triangle, White, false, false, Target.get());
        CDebugRender::DrawTriangle(triangle, White, true, false, Target.get());
        CDebugRender::DrawQuad(C3DVector(), C3DVector(1, 0, 0), C3DVector(1, 1, 0), C3DVector(0, 1, 0), White, false,
                               false, Target.get());
        CDebugRender::DrawQuad(C3DVector(), C3DVector(1, 0, 0), C3DVector(1, 1, 0), C3DVector(0, 1, 0), White, true,
                               true, Target.get());
    });
    // The circle's 4 edges are still there; the outlined triangle adds 3 and the outlined quad 4.
    EXPECT_EQ(Drawn().Lines.size(), 4u + 3u + 4u);
    // The 4 triangles of the filled circle and the one filled triangle.
    EXPECT_EQ(Drawn().Triangles.size(), 5u);
    // The filled quad was the one persistent call, so it must be in the persistent list and leave
    // the per-frame list empty.
    EXPECT_EQ(Drawn().PersistentQuads.size(), 1u);
    EXPECT_TRUE(Drawn().Quads.empty());
}

TEST_F(DebugRenderTest, ArrowHeadsTakeTheirSideAgainstZOrAgainstYForVerticalArrows)
{
    const CColor color(0.8f, 0.4f, 0.2f, 0.5f);
    // The base of the head lies 2 back from End, at (0, 0, 8) for the vertical arrow. U and S are
    // each half the head size long, which puts the corner at (-1, -1, 8).
    const struct
    {
        C3DVector End;
        C3DVector BaseCorner; // P + U + S with head size 2
    } cases[] = {{C3DVector(0, 0, 10), C3DVector(-1, -1, 8)}, {C3DVector(10, 0, 0), C3DVector(8, -1, -1)}};
    for (const auto& c : cases)
    {
        // A new drawable for each case, since the counts below are those of a single arrow.
        Target.reset(new CGraphicsObject_Debug(CIndexedString(CString("Arrow"), CIndexedString::NoNumber)));
        CaptureStdoutOf([&] { CDebugRender::DrawArrow(C3DVector(), c.End, 2.0f, color, false, Target.get()); });
        // An arrow is one line for the shaft, four triangles for the sides of the head and one
        // quad for its base.
        ASSERT_EQ(Drawn().Lines.size(), 1u);
        ASSERT_EQ(Drawn().Triangles.size(), 4u);
        ASSERT_EQ(Drawn().Quads.size(), 1u);
        EXPECT_EQ(Drawn().Quads[0].Vertices[0].Position, c.BaseCorner);
        EXPECT_EQ(Drawn().Triangles[0].Vertices[0].Position, c.End);
        // Each side of the head scales red, green and blue by its own factor, so the first side's
        // red is 0.8 x 0.75 = 0.6. Alpha is left at 0.5.
        const float shades[] = {0.75f, 0.75f, 0.5f, 1.0f};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(Drawn().Triangles[i].Vertices[0].Color.r, 0.8f * shades[i]);
            EXPECT_FLOAT_EQ(Drawn().Triangles[i].Vertices[0].Color.a, 0.5f);
        }
        // The base takes the factor 0.5: green 0.4 becomes 0.2.
        EXPECT_FLOAT_EQ(Drawn().Quads[0].Vertices[0].Color.g, 0.2f);
    }
}

TEST_F(DebugRenderTest, FilledBoxFacesAreShadedByDirection)
{
    CaptureStdoutOf([&] {
        CDebugRender::DrawFilledBox(C3DBox(C3DVector(0, 0, 0), C3DVector(1, 2, 3)), CMatrix4(),
                                    CColor(0.8f, 0.8f, 0.8f, 0.25f), false, Target.get());
        CDebugRender::DrawAABB(C3DBox(C3DVector(0, 0, 0), C3DVector(1, 2, 3)), White, false, Target.get());
    });
    ASSERT_EQ(Drawn().Quads.size(), 6u);
    // One factor per face in drawing order. Blue on face 0 is 0.8 x 0.5 = 0.4, and the top face,
    // drawn last, keeps its full colour.
    const float factors[] = {0.5f, 0.75f, 0.5f, 0.75f, 0.5f, 1.0f};
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_FLOAT_EQ(Drawn().Quads[face].Vertices[0].Color.b, 0.8f * factors[face]) << face;
        EXPECT_FLOAT_EQ(Drawn().Quads[face].Vertices[0].Color.a, 0.25f);
    }
    // The top face: corners c1, c2, c6, c5.
    EXPECT_EQ(Drawn().Quads[5].Vertices[2].Position, C3DVector(1, 2, 3));
    // The filled box leaves only quads, so the lines are the 12 edges from DrawAABB.
    ASSERT_EQ(Drawn().Lines.size(), 12u);
    EXPECT_EQ(Drawn().Lines[8].Vertices[1].Position, C3DVector(1, 0, 0));
}

TEST_F(DebugRenderTest, SplinesSampleEachSegmentFromZeroToExactlyOne)
{
    CRecordingSpline spline;
    // A step of 0 is raised to 1e-6, as the recorded parameters show, which would mean about a
    // million samples for the segment. The failing fifth call ends the drawing early.
    spline.FailFrom = 4;
    CaptureStdoutOf([&] { CDebugRender::DrawSpline(spline, 0.0f, White, false, Target.get()); });
    ASSERT_EQ(spline.Calls.size(), 4u);
    EXPECT_FLOAT_EQ(spline.Calls[1].second, 1e-6f);
    EXPECT_FLOAT_EQ(spline.Calls[3].second, 3e-6f);
    // Four points joined in turn make three lines; the failed sample adds none.
    EXPECT_EQ(Drawn().Lines.size(), 3u);

    CRecordingSpline wide;
    wide.Points = 2;
    // A step longer than a segment still samples both of its ends, so each segment gives exactly 0
    // and 1.
    CaptureStdoutOf([&] { CDebugRender::DrawSpline(wide, 5.0f, White, false, Target.get()); });
    EXPECT_EQ(wide.Calls, (std::vector<std::pair<unsigned int, float>>{{0, 0.0f}, {0, 1.0f}, {1, 0.0f}, {1, 1.0f}}));

    CRecordingSpline uneven;
    CaptureStdoutOf([&] { CDebugRender::DrawSpline(uneven, 0.3f, White, false, Target.get()); });
    // The samples are 0, 0.3, 0.6, 0.9 and then 1 in place of 1.2. The last is compared exactly,
    // because the curve has to reach its end point.
    ASSERT_EQ(uneven.Calls.size(), 5u);
    EXPECT_EQ(uneven.Calls.back().second, 1.0f);
}

TEST_F(DebugRenderTest, SkeletonArrowsAreGreyWhateverTheColour)
{
    CSkeletalMesh_Pose pose(2);
    CSkeletalMesh_Bone root;
    root.Translation = C3DVector(0, 0, 10);
    CSkeletalMesh_Bone child;
    child.ParentBoneIndex = 0;
    child.Translation = C3DVector(0, 5, 0);
    child.AbsoluteMatrix = CMatrix4();
    pose.SetBoneData(0, root);
    pose.SetBoneData(1, child);
    CaptureStdoutOf([&] {
        // A null pose draws nothing, so the count of 8 below belongs to the second call alone.
        CDebugRender::DrawSkeleton(nullptr, CMatrix4(), CColor(1, 0, 0, 1), false, Target.get());
        CDebugRender::DrawSkeleton(&pose, CMatrix4(), CColor(1, 0, 0, 1), false, Target.get());
    });
    // Per bone: its arrow, then the three arrows of its axes.
    ASSERT_EQ(Drawn().Lines.size(), 8u);
    for (size_t shaft : {size_t(0), size_t(4)})
    {
        EXPECT_EQ(Drawn().Lines[shaft].Vertices[0].Color, CColor(0.8f, 0.8f, 0.8f, 1.0f));
        EXPECT_EQ(Drawn().Lines[shaft + 1].Vertices[0].Color, CColor(1, 0, 0, 1));
    }
    EXPECT_EQ(Drawn().Lines[0].Vertices[1].Position, C3DVector(0, 0, 10));
    // The root's Translation of 10 along Z is not added to the child's end point.
    EXPECT_EQ(Drawn().Lines[4].Vertices[1].Position, C3DVector(0, 5, 0));
}

TEST_F(DebugRenderTest, WithoutAFrameworkShapesAreIgnoredAndScreenTextIsReported)
{
    // A framework left over from another test would receive the null-target calls below and change
    // what they report.
    ASSERT_EQ(CGameFramework::Game.Get(), nullptr);
    std::string output = CaptureStdoutOf([] {
        CDebugRender::DrawLine(C3DVector(), C3DVector(1, 1, 1), White, false, nullptr);
        CDebugRender::DrawSphere(C3DVector(), 1.0f, 8, White, false, nullptr);
        CDebugRender::Draw3DText(CString("x"), C3DVector(), 1.0f, White, nullptr);
        EXPECT_EQ(CDebugRender::GetTextExtent(CString("abc"), 1.0f, nullptr), C2DVector(0, 0));
    });
    // The shapes, the world text and the text measurement do without a target in silence; only the
    // screen text below reports.
    EXPECT_EQ(CountReports(output), 0u);
    output = CaptureStdoutOf([] { CDebugRender::DrawText(CString("x"), White, nullptr); });
    EXPECT_EQ(CountReports(output), 1u);

    // The static default takes calls without a target.
    CDebugRender::DefaultRenderer = Target.get();
    // A cross is three lines reaching its size to either side of the centre. The third runs along
    // Z and starts at 1 - 2 = -1.
    CaptureStdoutOf([] { CDebugRender::DrawCross(C3DVector(1, 1, 1), 2.0f, White, true, nullptr); });
    // TearDown destroys the drawable, so the static must stop pointing to it before then.
    CDebugRender::DefaultRenderer = nullptr;
    ASSERT_EQ(Drawn().PersistentLines.size(), 3u);
    EXPECT_EQ(Drawn().PersistentLines[2].Vertices[0].Position, C3DVector(1, 1, -1));
}

TEST_F(DebugRenderTest, WithAFrameworkUntargetedCallsReachTheWorldAndUIDrawables)
{
    // Makes the framework that CGameFramework::Game refers to, and with it the scene graphs looked
    // up by name below.
    CaptureStdoutOf([] { NewTestFramework(); });
    CGameFramework& game = *CGameFramework::Game;
    CSceneGraph* ui = GetDefault2DSceneGraph();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetName(), CString("UI"));
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraphByName("UI"), ui);
    EXPECT_NE(CGameFramework::SceneGraphManager.GetSceneGraphByName("Debug"), nullptr);
    EXPECT_EQ(CGameFramework::StaticGetSceneGraph(), game.GameWorldSceneGraph);

    // With a null target the line and the 3D text belong to the world's scene graph, and both
    // forms of DrawText to the UI's.
    CaptureStdoutOf([] {
        CDebugRender::DrawLine(C3DVector(), C3DVector(1, 2, 3), White, false, nullptr);
        CDebugRender::DrawText(CString("screen"), White, nullptr);
        CDebugRender::DrawText(CString("placed"), C2DVector(0.5f, 0.5f), 2.0f, White, nullptr);
        CDebugRender::Draw3DText(CString("world"), C3DVector(1, 2, 3), 1.0f, White, nullptr);
    });
    // This refers into the world's scene graph, so it may be used only until the game is reset at
    // the end.
    const auto& lines = game.GameWorldSceneGraph->GetDebugObject()->GetDebugPrimitiveList().at(0).Lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Vertices[1].Position, C3DVector(1, 2, 3));
    EXPECT_EQ(ui->GetDebugText()->GetScreenTextObjects().size(), 2u);
    ASSERT_EQ(game.GameWorldSceneGraph->GetDebugText()->GetWorldTextObjects().size(), 1u);
    EXPECT_TRUE(game.GameWorldSceneGraph->GetDebugText()->GetScreenTextObjects().empty());

    // Ending the game removes the UI scene graph from the manager too, and leaves Game null for
    // tests that start without a framework.
    CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraphByName("UI"), nullptr);
}

TEST_F(DebugRenderTest, PerFrameLinesOfADrawableNoViewDrawsLastOneFrameAndPersistentOnesStay)
{
    CaptureStdoutOf([] { NewTestFramework(); });
    CGameFramework& game = *CGameFramework::Game;
    CGraphicsObject_Debug& lines = *game.GameWorldSceneGraph->GetDebugObject();
    // Held by reference, so it shows the group's current lines on every frame of the loop.
    const auto& group = lines.GetDebugPrimitiveList().at(0);
    // One persistent line drawn beforehand, which has to outlast the 200 updates.
    CaptureStdoutOf([&] { lines.DrawLine(C3DVector(), C3DVector(0, 0, 1), White, true); });
    // As a script draws footprints every frame, through a world nobody renders.
    size_t most = 0;
    CaptureStdoutOf([&] {
        for (int frame = 0; frame < 200; ++frame)
        {
            for (int i = 0; i < 50; ++i)
                CDebugRender::DrawLine(C3DVector(), C3DVector(1, 2, static_cast<float>(i)), White, false, nullptr);
            // Measured before Update, when the frame's 50 lines are all in. If Update did not drop
            // them, the peak would climb to 200 x 50 = 10,000.
            most = std::max(most, group.Lines.size());
            game.Update(1.0f / 60.0f);
        }
    });
    EXPECT_EQ(most, 50u);
    EXPECT_EQ(group.PersistentLines.size(), 1u);

    CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
}
