// The billboard and the plane: corners for the camera or fixed axes, the setters' tolerances, the plane's tiling,
// bounds and pixels.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_Plane.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"

#include <gtest/gtest.h>

namespace
{
// A view whose left vector is (0, 1, 0) and up vector (0, 0, 1).
CClientView LeftYUpZ()
{
    CClientView view;
    view.SetViewMatrix(CMatrix4());
    return view;
}
} // namespace

using SimpleBillboardTest = DrawableTest;
using PlaneTest = DrawableTest;

// Corners are the centre plus or minus 50 along the view's left and up vectors. Vertex 0 is right
// and up, at -50 on Y and +50 on Z, and vertex 1 is left and up.
TEST_F(SimpleBillboardTest, CameraFacingCornersFollowTheViewAndTheCenterOffset)
{
    CGraphicsObject_SimpleBillboard billboard(GroupName("Billboard"));
    const CClientView view = LeftYUpZ();
    billboard.UpdateVertices(&view);
    EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), 0).Position, C3DVector(0, -50, 50));
    EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), 1).Position, C3DVector(0, 50, 50));
    // U grows to the right and V grows downwards, so the upper right corner has (1, 0) and the
    // lower left one (0, 1).
    EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), 0).UV, C2DVector(1, 0));
    EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), 2).UV, C2DVector(0, 1));

    billboard.SetCenterOffset(C3DVector(10, 0, 0));
    // The offset is applied in the view's axes, with X pointing right. Left is +Y here, so an X
    // offset of 10 moves each corner by -10 on Y: -50 becomes -60 and 50 becomes 40.
    billboard.UpdateVertices(&view);
    const C3DVector expected[] = {C3DVector(0, -60, 50), C3DVector(0, 40, 50), C3DVector(0, 40, -50),
                                  C3DVector(0, -60, -50)};
    for (unsigned int v = 0; v < 4; ++v)
        EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), v).Position, expected[v]) << v;
    CSphere sphere;
    billboard.CalculateAtomSphereBounds(sphere, nullptr);
    // The farthest corner lies at sqrt(60 * 60 + 50 * 50), about 78, well within this radius. No
    // atom is needed for the calculation.
    EXPECT_EQ(sphere.Radius, 200.0f);
}

TEST_F(SimpleBillboardTest, SettersIgnoreChangesWithinTheirToleranceAndFixedAxesUseADynamicBuffer)
{
    CGraphicsObject_SimpleBillboard billboard(GroupName("Billboard"));
    const CClientView view = LeftYUpZ();
    // The first vector is up and the second is left. Vertex 0, right and up, is therefore -50 *
    // (-1, 0, 0) + 50 * (0, 1, 0) = (50, 50, 0), whatever the view.
    billboard.SetFixedAxes(true, C3DVector(0, 1, 0), C3DVector(-1, 0, 0));
    billboard.UpdateVertices(&view);
    EXPECT_EQ(billboard.GetVertexBuffer().GetType(), VBOTYPE_Dynamic);
    // The flag has to be clear at this point, or the checks after the small changes would prove
    // nothing.
    EXPECT_FALSE(billboard.GetNeedsRebuild());
    EXPECT_EQ(ReadVertex(billboard.GetVertexBuffer(), 0).Position, C3DVector(50, 50, 0));

    // Colour has a coarser tolerance than UVs and offset: a step of 0.0005 is ignored here, while
    // the others are tried with 0.00005.
    billboard.SetColor(CColor(1.0f - 0.0005f, 1.0f - 0.0005f, 1.0f - 0.0005f, 1.0f - 0.0005f));
    billboard.SetUVs(C2DVector(0.00005f, 0.00005f), C2DVector(1.00005f, 1.00005f));
    billboard.SetCenterOffset(C3DVector(0.00005f, 0, 0));
    EXPECT_FALSE(billboard.GetNeedsRebuild());
    // One channel beyond the tolerance is enough to ask for a rebuild.
    billboard.SetColor(CColor(1.0f - 0.002f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(billboard.GetNeedsRebuild());
    billboard.UpdateVertices(&view);
    EXPECT_FLOAT_EQ(ReadVertex(billboard.GetVertexBuffer(), 3).Color.r, 0.998f);

    std::unique_ptr<CGraphicsObjectBase> copy(billboard.Duplicate());
    const auto& duplicate = dynamic_cast<const CGraphicsObject_SimpleBillboard&>(*copy);
    // The copy arrives with its four vertices filled, without an update of its own.
    EXPECT_EQ(duplicate.GetVertexBuffer().GetSize(), 4u);
    EXPECT_FLOAT_EQ(duplicate.GetColor().r, 0.998f);
}

TEST_F(PlaneTest, ThePlaneTilesItsTextureAndIsBoundedAroundItsMiddle)
{
    CGraphicsObject_Plane plane;
    plane.SetExtents(C2DVector(0, 0), C2DVector(400, 200));
    // Texture coordinates are the extent divided by the tile size: 400 / 200 = 2 across and 200 /
    // 200 = 1 along, as read at vertex 3.
    plane.SetTileSize(200);
    plane.SetHeight(5);
    plane.RebuildBuffers();
    EXPECT_FALSE(plane.GetNeedsRebuild());
    const CVertexBuffer& buffer = plane.GetVertexBuffer();
    // Vertex 3 is the corner at the maximum of both extents, so it shows the height and both tile
    // counts at once.
    const CVertexBuffer::ConstIterator vertex(buffer, 3);
    EXPECT_EQ(vertex.Position(), C3DVector(400, 200, 5));
    EXPECT_EQ(vertex.TexCoord<float>(0)[0], 2.0f);
    EXPECT_EQ(vertex.TexCoord<float>(0)[1], 1.0f);
    std::vector<uint16_t> indices;
    for (unsigned int i = 0; i < plane.GetIndexBuffer().GetSize(); ++i)
        indices.push_back(*plane.GetIndexBuffer().GetIndexPtr(i));
    // The two triangles share the diagonal from vertex 1 to vertex 2 and keep the same winding.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));

    CSceneAtom atom(plane, nullptr, nullptr, 0);
    CSphere sphere;
    plane.CalculateAtomSphereBounds(sphere, &atom);
    EXPECT_EQ(sphere.Centre, C3DVector(200, 100, 5));
    // The radius is half the diagonal: sqrt(200 * 200 + 100 * 100) is about 223.6.
    EXPECT_NEAR(sphere.Radius, 223.6f, 0.01f);

    plane.SetExtents(C2DVector(-100, -100), C2DVector(100, 100));
    EXPECT_TRUE(plane.GetNeedsRebuild());
    // Bounds come from the current extents, not from the vertices, so they are right even while a
    // rebuild is pending.
    plane.CalculateAtomSphereBounds(sphere, &atom);
    EXPECT_EQ(sphere.Centre, C3DVector(0, 0, 5));
}

TEST_F(PlaneTest, APlaneCoversItsExtentsOnScreen)
{
    UseOrthographicCamera(C2DBounds{0, 0, 400, 400});
    const auto material = MakeDrawingMaterial("plane");
    CGraphicsObject_Plane plane;
    // The camera spans 0 to 400 on X and the plane stops at 200, so its edge falls on the middle
    // of the screen.
    plane.SetExtents(C2DVector(0, 0), C2DVector(200, 400));
    plane.SetMaterial(material.Get(), 0);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(plane); });
    Render();
    // The plane has no colour: the pass colour (white) times the default checker, over half the screen only
    // (a Y-up orthographic camera puts the bounds' min x on the left).
    const auto inside = Pixel(16, 32);
    EXPECT_GT(inside[0], 40);
    // White times a grey texel keeps red and green equal; a stray vertex colour could upset that.
    EXPECT_EQ(inside[0], inside[1]);
    EXPECT_EQ(Pixel(48, 32)[0], 0);
}
