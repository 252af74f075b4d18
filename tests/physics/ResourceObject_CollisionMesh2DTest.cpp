/*
 * Checks how a vector scene becomes collision lines and how those lines answer ray casts. The
 * conversion tests build a path, wrap it in a scene through SceneOf and compare the mesh's lines
 * with hand-worked ones; LinesOf does this in one step and can hand back the log. The tree and ray
 * tests skip the scene and pass lines straight to the mesh, several of them using Posts, where a
 * line's index equals its X. The last test puts a mesh behind a physics primitive and then drops
 * the mesh, so its steps depend on their order.
 */
#include "framework/physics/ResourceObject_CollisionMesh2D.h"

#include "framework/graphics/2DVectorGraphicsSceneElement.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"
#include "framework/physics/Simple/PhysicsPrimitive_2DLines_Simple.h"

#include "PhysicsTestSupport.h"
#include "support/LogLines.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
C2DLine Line(float x0, float y0, float x1, float y1)
{
    return C2DLine(C2DVector(x0, y0), C2DVector(x1, y1));
}

// Order and direction both count: a line with its ends swapped fails. The size check comes first
// because the loop indexes both lists by the expected size; when it fails it leaves this helper
// only, and the calling test runs on.
void ExpectLines(std::vector<C2DLine> const& actual, std::vector<C2DLine> const& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].Start, expected[i].Start);
        EXPECT_EQ(actual[i].End, expected[i].End);
    }
}

// A scene of height 10 holding the root element.
CSmartPointer<CResourceObject_2DVectorGraphicsScene> SceneOf(C2DVectorGraphicsSceneElement* root)
{
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene(
        new CResourceObject_2DVectorGraphicsScene(CString("scene")));
    // The height drives the expected values in the conversion tests: scene Y points down and mesh
    // Y points up, so a scene point (x, y) comes out as (x, 10 - y). Changing the 10 shifts all of
    // them.
    scene->SetCanvasSize(20, 10);
    scene->SetRootElement(root);
    return scene;
}

// The lines of a scene that holds one path, with what was logged.
std::vector<C2DLine> LinesOf(C2DVectorGraphicsPath const& path, std::string* log = nullptr)
{
    auto* element = new C2DVectorGraphicsSceneElement_Path(CString("path"));
    element->Path = path;
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene = SceneOf(element);
    // Has to exist before the mesh is built, because the conversion runs, and logs, inside the
    // mesh's constructor.
    CLogLines lines;
    CSmartPointer<CResourceObject_CollisionMesh2D> mesh;
    // The mesh is declared outside the lambda so that it outlives the capture; the captured
    // console text itself is dropped.
    CaptureStdoutOf([&] { mesh = new CResourceObject_CollisionMesh2D(*scene); });
    if (log)
        *log = lines.Text;
    // Returned by value, so the lines stay usable after the mesh and the scene are released here.
    return mesh->GetLines();
}

// The square of the edge cases, drawn one way or the other, in scene coordinates.
C2DVectorGraphicsPath Square(bool reversed)
{
    C2DVectorGraphicsPath path;
    // Swapping corners 1 and 3 keeps the start at (0, 0) but walks the square the other way: (0,
    // 0), (0, 10), (10, 10), (10, 0).
    std::vector<C2DVector> corners = {C2DVector(0, 0), C2DVector(10, 0), C2DVector(10, 10), C2DVector(0, 10)};
    if (reversed)
        std::swap(corners[1], corners[3]);
    path.StartPath(corners[0]);
    for (size_t i = 1; i < 4; ++i)
        path.LineTo(corners[i]);
    // The path returns to its first corner by itself before EndPath. The tests still expect four
    // lines, so closing the path must not add a fifth one of zero length.
    path.LineTo(corners[0]);
    path.EndPath();
    return path;
}

// Upright lines one unit apart along X.
std::vector<C2DLine> Posts(int count)
{
    // Line i runs from (i, -1) to (i, 1), so a ray along the X axis crosses it at x = i and a hit
    // index can be read as a position.
    std::vector<C2DLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(Line(static_cast<float>(i), -1, static_cast<float>(i), 1));
    return lines;
}
} // namespace

TEST(ResourceObject_CollisionMesh2D, PathsBecomeClockwiseLoopsInTheYUpFrame)
{
    // Scene corner (0, 0) maps to (0, 10) and (10, 0) to (10, 10), so the first line runs right
    // along the top edge, which is clockwise with Y up.
    std::vector<C2DLine> const square = {Line(0, 10, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 0),
                                         Line(0, 0, 0, 10)};
    ExpectLines(LinesOf(Square(false)), square);
    // Drawn the other way the path is counterclockwise, starting with (0, 10) to (0, 0). Turning
    // it round means reversing the list and swapping the ends of each line, which puts the old
    // last line, (10, 10) to (0, 10), first as (0, 10) to (10, 10).
    ExpectLines(LinesOf(Square(true)), square);
    std::vector<C2DLine> clockwise = square;
    EXPECT_TRUE(CResourceObject_CollisionMesh2D::HasCWOrientation(clockwise));

    // Without EndPath the lines still count, with no line back to the start.
    C2DVectorGraphicsPath open;
    open.StartPath(C2DVector(0, 0));
    open.LineTo(C2DVector(10, 0));
    open.LineTo(C2DVector(10, 10));
    ExpectLines(LinesOf(open), {Line(0, 10, 10, 10), Line(10, 10, 10, 0)});

    // Starting and moving place the pen without drawing, so neither point produces a line.
    C2DVectorGraphicsPath moves;
    moves.StartPath(C2DVector(1, 1));
    moves.MoveTo(C2DVector(5, 5));
    EXPECT_TRUE(LinesOf(moves).empty());

    // A curve is one line to its first control point, where the next line starts.
    C2DVectorGraphicsPath curve;
    curve.StartPath(C2DVector(0, 0));
    // The line ends at the second argument: scene (4, 4) becomes (4, 6). The first argument, (8,
    // 0), does not appear in the result.
    curve.QuadraticTo(C2DVector(8, 0), C2DVector(4, 4));
    curve.LineTo(C2DVector(0, 8));
    ExpectLines(LinesOf(curve), {Line(0, 10, 4, 6), Line(4, 6, 0, 2)});
}

TEST(ResourceObject_CollisionMesh2D, CompositeTransformsAddUp)
{
    auto* outer = new C2DVectorGraphicsSceneElement_Composite(CString("outer"));
    // The path's (0, 0) moves by (5, 0) and (0, 3) to scene (5, 3), which flips to (5, 7); its (1,
    // 0) ends at (6, 7). Two translations give the same sum in either order, so the expected line
    // says nothing about the order of multiplication.
    outer->SetTransform(agg::trans_affine_translation(0, 3));
    auto* inner = new C2DVectorGraphicsSceneElement_Composite(CString("inner"));
    inner->SetTransform(agg::trans_affine_translation(5, 0));
    auto* path = new C2DVectorGraphicsSceneElement_Path(CString("path"));
    path->Path.StartPath(C2DVector(0, 0));
    path->Path.LineTo(C2DVector(1, 0));
    inner->AddChild(*path);
    outer->AddChild(*inner);
    // Other drawables add nothing.
    outer->AddChild(*new C2DVectorGraphicsSceneElement_Ellipse(CString("dot"), C2DVector(1, 1), 1));
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene = SceneOf(outer);
    CSmartPointer<CResourceObject_CollisionMesh2D> mesh(new CResourceObject_CollisionMesh2D(*scene));
    ExpectLines(mesh->GetLines(), {Line(5, 7, 6, 7)});
    // The mesh takes over the name of the scene it was built from.
    EXPECT_EQ(mesh->GetResourceName(), CString("scene"));
}

TEST(ResourceObject_CollisionMesh2D, StrayPathPointsAreReportedAndParsingGoesOn)
{
    C2DVectorGraphicsPath path;
    path.StartPath(C2DVector(0, 0));
    path.LineTo(C2DVector(10, 0));
    // More points follow this EndPath, which is what makes it misplaced. It is reported, and the
    // next line still starts at (10, 0), the last point before it.
    path.EndPath();
    path.LineTo(C2DVector(10, 10));
    // This is the point whose type is overwritten next, so (20, 10) must not show up in the
    // result: the last line goes from scene (10, 10) directly to (0, 10).
    path.LineTo(C2DVector(20, 10));
    // A point of no known kind.
    const_cast<std::list<C2DVectorGraphicsPath::CPathPoint>&>(path.GetPoints()).back().Type = 9;
    path.LineTo(C2DVector(0, 10));
    std::string log;
    std::vector<C2DLine> const lines = LinesOf(path, &log);
    // The messages come in path order, one for each stray point.
    EXPECT_EQ(log, "Misplaced EndPath node in Vector path\nUnknown point type in Vector path\n");
    // The loop before EndPath, then the rest from where it stopped, past the unknown point.
    ExpectLines(lines, {Line(0, 10, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 0)});
}

TEST(ResourceObject_CollisionMesh2D, BoundsAreFourHundredDeepAndTreesSplitAlongTheSpread)
{
    CSmartPointer<CResourceObject_CollisionMesh2D> one(new CResourceObject_CollisionMesh2D({Line(0, 0, 4, 2)}));
    // The lines are flat, so the box gets its Z range, -200 to 200, from the mesh and not from the
    // input.
    EXPECT_EQ(one->GetBounds().Min, C3DVector(0, 0, -200));
    EXPECT_EQ(one->GetBounds().Max, C3DVector(4, 2, 200));
    EXPECT_FALSE(CSmartPointer<CResourceObject_CollisionMesh2D>(new CResourceObject_CollisionMesh2D(std::vector<C2DLine>()))->GetBounds().Valid);

    // Nine lines stay in one leaf, while twelve are enough for a split.
    CSmartPointer<CResourceObject_CollisionMesh2D> nine(new CResourceObject_CollisionMesh2D(Posts(9)));
    EXPECT_EQ(nine->GetRoot()->Indices.size(), 9u);
    CSmartPointer<CResourceObject_CollisionMesh2D> twelve(new CResourceObject_CollisionMesh2D(Posts(12)));
    auto const* root = twelve->GetRoot();
    ASSERT_TRUE(root->Indices.empty());
    EXPECT_EQ(root->SplitPlane.Normal, C3DVector(1, 0, 0));
    EXPECT_FLOAT_EQ(root->SplitPlane.Distance, 5.5f);
    EXPECT_EQ(root->Front->Bounds.Min, C3DVector(6, -1, -200));

    // The nearest line, whichever order the tree visits them in.
    CRayCastResult result;
    ASSERT_TRUE(twelve->RayCast(CPhysicsRay_Line3D(C3DVector(20, 0, 0), C3DVector(-20, 0, 0)), result));
    EXPECT_EQ(result.HitIndex, 11);
    EXPECT_FLOAT_EQ(result.HitTime, 0.225f);
    std::vector<unsigned int> hits;
    ASSERT_TRUE(twelve->RayCastDontStop(CPhysicsRay_Line3D(C3DVector(2.5f, 0, 0), C3DVector(7.5f, 0, 0)), hits));
    EXPECT_EQ(hits.size(), 5u);

    // A mesh the factory made has no tree and answers nothing.
    CSmartPointer<CResourceObject_CollisionMesh2D> bare(new CResourceObject_CollisionMesh2D(CString("bare")));
    EXPECT_FALSE(bare->RayCast(CPhysicsRay_Line3D(C3DVector(2.5f, 0, 0), C3DVector(7.5f, 0, 0)), result));
}

TEST(ResourceObject_CollisionMesh2D, TakenHitsAboveTimeOneAreReportedAndStillCount)
{
    CSmartPointer<CResourceObject_CollisionMesh2D> nine(new CResourceObject_CollisionMesh2D(Posts(9)));
    CCountingRay ray(C3DVector(-5, 0, 0), C3DVector(20, 0, 0));
    ray.FixedLineTime = 1.5f;
    CRayCastResult result;
    bool hit = false;
    std::string const out = CaptureStdoutOf([&] { hit = nine->RayCast(ray, result); });
    EXPECT_TRUE(hit);
    EXPECT_EQ(result.HitTime, 1.5f);
    // With equal times for the lines, index 0 shows that a later hit must be strictly nearer to
    // replace an earlier one.
    EXPECT_EQ(result.HitIndex, 0);
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
}

TEST(ResourceObject_CollisionMesh2D, TheLinePrimitiveFollowsItsMeshWithoutKeepingItAlive)
{
    CSmartPointer<CResourceObject_CollisionMesh2D> mesh(new CResourceObject_CollisionMesh2D({Line(0, 0, 4, 0)}));
    mesh->SetFileSource(CFile(CString("resources/levels/walls.svg")));
    // The primitive gets a plain pointer, and the smart pointer above stays the only owner in this
    // test. That is why clearing it further down makes the mesh go away.
    CPhysicsPrimitive_2DLines_Simple const primitive(mesh.Get());
    EXPECT_EQ(primitive.GetPrimitiveType(), EPhysicsPrimitiveType_2DLines);
    EXPECT_TRUE(primitive.GetBounds().Valid);
    CRayCastResult result;
    CPhysicsRay_Line3D const across(C3DVector(2, -1, 0), C3DVector(2, 1, 0));
    EXPECT_TRUE(primitive.RayCast(across, result));

    CXmlElement written(CString("Primitives"));
    primitive.WriteToXml(written);
    EXPECT_EQ(written.getChildElement(0)->getTagName(), CString("CollisionMesh2D"));
    EXPECT_EQ(written.getChildElement(0)->getStringAttribute("Resource", CString::EmptyString),
              CString("resources/levels/walls.svg"));

    // Drawn one unit along the element's Z above its plane: turned so that the element's Z runs along world X, and
    // moved by (0, 0, 5).
    CDefaultDebugLines debug;
    // With row vectors, local X maps to world -Z and local Z to world X. The line's ends, raised
    // to (0, 0, 1) and (4, 0, 1), therefore land on (1, 0, 5) and (1, 0, 1).
    CMatrix4 const turned(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1);
    CaptureStdoutOf([&] { primitive.RenderDebug(*debug.Graph, turned); });
    ASSERT_EQ(debug.Drawn().Lines.size(), 1u);
    auto const& drawn = debug.Drawn().Lines[0];
    EXPECT_EQ(drawn.Vertices[0].Position, C3DVector(1, 0, 5));
    EXPECT_EQ(drawn.Vertices[1].Position, C3DVector(1, 0, 1));
    EXPECT_EQ(drawn.Vertices[0].Color, CColor(0, 1, 1, 0.2f));

    // Once the mesh is gone: invalid bounds, no hits, nothing drawn, an empty path.
    mesh = nullptr;
    EXPECT_FALSE(primitive.GetBounds().Valid);
    EXPECT_FALSE(primitive.RayCast(across, result));
    CaptureStdoutOf([&] { primitive.RenderDebug(*debug.Graph, turned); });
    // The count includes the line drawn while the mesh was alive; staying at 1 means the second
    // call added nothing.
    EXPECT_EQ(debug.Drawn().Lines.size(), 1u);
    CXmlElement orphan(CString("Primitives"));
    primitive.WriteToXml(orphan);
    // The fallback differs from the expected value, so this passes only if the attribute was
    // written and is empty, not if it is absent.
    EXPECT_EQ(orphan.getChildElement(0)->getStringAttribute("Resource", CString("x")), CString::EmptyString);
}
