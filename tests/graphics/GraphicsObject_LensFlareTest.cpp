// Lens flares: where the four squares go for a light seen on and off the view axis, their fading, when nothing is
// drawn, and the drawn flare in a scene graph.

#include "framework/graphics/GraphicsObject_LensFlare.h"

#include "DrawableTestSupport.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/GraphicsObject_Debug.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A Z-up perspective eye at the origin looking along +X, near 1 and far 101, 90 degrees both ways.
void LookAlongX(CClientView& view)
{
    view.SetProjectionType(PROJECTION_Perspective);
    view.SetWorldBasis(Z_Up);
    view.SetNearPlane(1.0f);
    view.SetFarPlane(101.0f);
    // With 90 degrees the view reaches as far sideways as it is deep: at depth 2 it spans -2 to 2,
    // at depth 5 it spans -5 to 5. The expectations on places and the size of the wall rest on
    // this.
    view.SetXFOV(90.0f);
    view.SetYFOV(90.0f);
    view.SetPosition(C3DVector(0.0f, 0.0f, 0.0f));
    view.LookAtPosition(C3DVector(10.0f, 0.0f, 0.0f));
}

CClientView EyeLookingAlongX()
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetViewportRect(0.0f, 0.0f, 640.0f, 480.0f);
    LookAlongX(view);
    return view;
}

// One flare square read back from its four vertices, with the colour taken from the first of them.
struct CElement
{
    C3DVector Centre;
    float HalfSize;
    CColor Color;
};

std::vector<CElement> Elements(const CVertexBuffer& vertices)
{
    std::vector<CElement> out;
    // Four consecutive vertices make one square. The test on b + 3 also ends the loop at once for
    // an empty buffer and would skip an incomplete last square.
    for (unsigned int b = 0; b + 3 < vertices.GetSize(); b += 4)
    {
        C3DVector sum;
        for (unsigned int k = 0; k < 4; ++k)
            sum = sum + CVertexBuffer::ConstIterator(vertices, b + k).Position();
        const CVertexBuffer::ConstIterator first(vertices, b);
        const float* rgba = first.Color<float>();
        // The centre is the mean of the four corners. Half the size is the distance in Y from the
        // first corner to it, which holds because the squares stand across the X axis and their
        // first corner has the lowest Y.
        out.push_back({sum * 0.25f, (sum * 0.25f).Y - C3DVector(first.Position()).Y,
                       CColor(rgba[0], rgba[1], rgba[2], rgba[3])});
    }
    return out;
}

class LensFlareTest : public testing::Test
{
protected:
    // Moves the flare to the light and builds into the fixture's buffers. The result says whether
    // there is anything to draw.
    bool Build(const C3DVector& light)
    {
        Flare.Position = light;
        return Flare.BuildGeometry(View, Vertices, Indices);
    }

    CClientView View = EyeLookingAlongX();
    CGraphicsObject_LensFlare Flare;
    // The flare's vertices are built in the layout of the debug drawable, so the buffer must be
    // created with those flags.
    CVertexBuffer Vertices{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
    CIndexBuffer Indices{VBOTYPE_Stream};
};
} // namespace

TEST_F(LensFlareTest, ALightOnTheViewAxisCentresEveryElementOnTheScreenAtFullFade)
{
    ASSERT_TRUE(Build(C3DVector(50.0f, 0.0f, 0.0f)));
    const std::vector<CElement> elements = Elements(Vertices);
    ASSERT_EQ(elements.size(), 4u);
    // Full side lengths of the squares, in the order in which they are written; CElement keeps
    // halves, hence the division below.
    const float sizes[4] = {3, 6, 3, 4};
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The squares stand one unit beyond the near plane, at 1 + 1 = 2, however far away the
        // light is.
        EXPECT_NEAR(elements[i].Centre.X, 2.0f, 1e-5f);
        EXPECT_NEAR(elements[i].Centre.Y, 0.0f, 1e-5f);
        EXPECT_NEAR(elements[i].Centre.Z, 0.0f, 1e-5f);
        EXPECT_NEAR(elements[i].HalfSize, sizes[i] / 2.0f, 1e-5f);
        // On the axis the fade factor is 1, so the base alpha of 0.2 comes through unchanged.
        EXPECT_NEAR(elements[i].Color.a, 0.2f, 1e-6f);
    }
    EXPECT_EQ(elements[1].Color.b, 0.4f);
    ASSERT_EQ(Indices.GetSize(), 24u);
    // Square 1 starts at vertex 4, and its two triangles share the diagonal from 5 to 7.
    const uint16_t second[6] = {4, 5, 7, 5, 6, 7};
    for (unsigned int k = 0; k < 6; ++k)
        EXPECT_EQ(*Indices.GetIndexPtr(6 + k), second[k]);
    // The first corner is the upper left one with texture coordinate (0, 0).
    const CVertexBuffer::ConstIterator corner(Vertices, 0);
    // The first square is 3 wide, so its corner lies 1.5 from the centre: low in Y and high in Z.
    EXPECT_NEAR(C3DVector(corner.Position()).Y, -1.5f, 1e-5f);
    EXPECT_NEAR(C3DVector(corner.Position()).Z, 1.5f, 1e-5f);
    EXPECT_EQ(corner.TexCoord<float>(0)[0], 0.0f);
}

TEST_F(LensFlareTest, OffCentreTheElementsLieAlongTheLineThroughTheScreenCentre)
{
    // Y and Z differ and are both off the axis, so swapped or mirrored directions would not go
    // unnoticed.
    const C3DVector light(40.0f, 12.0f, 8.0f);
    ASSERT_TRUE(Build(light));
    // The light's own place on the plane one unit beyond the near plane.
    C3DVector clip, onPlane;
    // The light is projected and its clip depth then replaced by (2 - 1) / (101 - 1) = 0.01. Going
    // back to view space gives the point at depth 2 on the same line from the eye.
    View.TransformWorldToClip(clip, light);
    clip.Z = 1.0f / 100.0f;
    View.TransformClipToView(onPlane, clip);
    // These three guard the reference point itself. Were Y or Z zero, the factors along the line
    // could not be told apart.
    ASSERT_NEAR(onPlane.X, 2.0f, 1e-5f);
    ASSERT_GT(onPlane.Y, 0.0f);
    ASSERT_GT(onPlane.Z, 0.0f);
    // The X part of the unit direction is the cosine of the angle between light and view axis.
    // Here it is about 0.94, and its square dims the alpha from 0.2 to about 0.177.
    const float t = (light * (1.0f / light.GetMagnitude())).X;
    const std::vector<CElement> elements = Elements(Vertices);
    ASSERT_EQ(elements.size(), 4u);
    // 35, 70 and 90 per cent of the way to the centre, then 0.3 of the distance beyond it.
    const float remaining[4] = {0.65f, 0.3f, 0.1f, -0.3f};
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(elements[i].Centre.X, 2.0f, 1e-5f);
        // The line from the eye to the light meets depth 2 at 0.6 in Y, so the first square is
        // centred at 0.39 and the last, on the far side of the screen centre, at -0.18.
        EXPECT_NEAR(elements[i].Centre.Y, onPlane.Y * remaining[i], 1e-4f);
        EXPECT_NEAR(elements[i].Centre.Z, onPlane.Z * remaining[i], 1e-4f);
        EXPECT_NEAR(elements[i].Color.a, 0.2f * t * t, 1e-6f);
    }
}

TEST_F(LensFlareTest, NothingIsDrawnForALightBesideOrBehindTheViewAtTheEyeOrBeforeTheNearPlane)
{
    // In order: exactly sideways, straight behind, sideways and slightly behind, at the eye where
    // there is no direction to normalise, and between the eye and the near plane.
    const C3DVector lights[] = {C3DVector(0, 50, 0), C3DVector(-50, 0, 0), C3DVector(-1, 50, 0), C3DVector(0, 0, 0),
                                C3DVector(0.5f, 0, 0)};
    for (const C3DVector& light : lights)
    {
        SCOPED_TRACE(light.X);
        EXPECT_FALSE(Build(light));
        EXPECT_EQ(Vertices.GetSize(), 0u);
    }
    // A view without a depth range places nothing either.
    View.SetFarPlane(1.0f);
    // Near and far are now both 1, which leaves no depth range in which to place the squares,
    // though this light flares in the ordinary view.
    EXPECT_FALSE(Build(C3DVector(50, 0, 0)));
}

TEST_F(LensFlareTest, TheFlareIsNeverCulledAndADuplicateFlaresAlike)
{
    // The squares are placed in front of the eye and not at the flare's position, so bounds around
    // that position say nothing about whether they can be seen.
    EXPECT_FALSE(Flare.CullingEnabled);
    EXPECT_EQ(Flare.GetPriorityGroup().GetString(), CString("PRIORITY_GROUP_CAMERA_FOREGROUND"));
    EXPECT_EQ(Flare.GetName().GetString().substr(0, 20), CString("CGraphicsObjectBase_"));
    Flare.Position = C3DVector(30, 5, -2);
    CGraphicsObjectBase* copy = Flare.Duplicate();
    auto* flare = dynamic_cast<CGraphicsObject_LensFlare*>(copy);
    ASSERT_NE(flare, nullptr);
    CVertexBuffer copied(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer copiedIndices(VBOTYPE_Stream);
    // The copy builds into buffers of its own, so two independent results are compared. Equal
    // centres mean that the position was copied too.
    ASSERT_TRUE(flare->BuildGeometry(View, copied, copiedIndices));
    ASSERT_TRUE(Build(Flare.Position));
    const std::vector<CElement> a = Elements(Vertices), b = Elements(copied);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Centre, b[i].Centre);
    // Duplicate returned a plain pointer that the test owns.
    delete copy;
}

using LensFlareDrawTest = DrawableTest;

TEST_F(LensFlareDrawTest, ALightBehindAWallStillFlaresOverIt)
{
    LookAlongX(Viewport->GetClientView());

    // A blue wall across the whole view, five units ahead; the light stands far behind it on the view axis.
    const CSmartPointer<CResourceObject_Material> wallMaterial = MakeDrawingMaterial("wall");
    CGraphicsObject_PrimitiveList wall(GroupName("Wall"));
    // The wall is rendered twice. Were its content cleared after the first draw, the flare would
    // be tested against an empty background.
    wall.ClearAfterRender = false;
    const CColor blue(0, 0, 1, 1);
    wall.AddQuadPrimitive(CQuadPrimitive(C3DVector(5, -20, -20), C3DVector(5, 20, -20), C3DVector(5, 20, 20),
                                         C3DVector(5, -20, 20), blue, blue, blue, blue, C2DVector(0, 0),
                                         C2DVector(1, 0), C2DVector(1, 1), C2DVector(0, 1)),
                          *wallMaterial);
    Graph.AddGraphicsObject(wall);
    Render();
    // The baseline before the flare is added: blue and no red in the middle, so any red read later
    // must come from the flare.
    ASSERT_EQ(Pixel(32, 32)[0], 0);
    ASSERT_GT(Pixel(32, 32)[2], 0);

    const CSmartPointer<CResourceObject_Material> flareMaterial = MakeDrawingMaterial("flare");
    CGraphicsObject_LensFlare flare;
    flare.SetMaterial(flareMaterial.Get(), 0);
    flare.Position = C3DVector(50, 0, 0);
    Graph.AddGraphicsObject(flare);
    Render();
    // The flare's warm colour over the middle of the wall.
    EXPECT_GT(Pixel(32, 32)[0], 0);
    // Both drawables are locals, and the scene graph outlives them, so they are taken out before
    // they are destroyed.
    Graph.RemoveGraphicsObject(flare);
    Graph.RemoveGraphicsObject(wall);
}
