// What the scene graph reads of views and viewports: the direction vectors, the frustum planes in their order, the
// rectangle and its extents, and the viewport's drawing settings.

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A camera at (1, 2, 3) looking along world +Y, with world +Z up: view axes forward, left, up in the columns.
CMatrix4 LookAlongY()
{
    // Points are row vectors, so the translation sits in the bottom row as minus the eye's dot
    // product with each axis. Here that row is (-2, 1, -3), and the eye (1, 2, 3) maps to (0, 0,
    // 0).
    const C3DVector forward(0, 1, 0), left(-1, 0, 0), up(0, 0, 1), position(1, 2, 3);
    return CMatrix4(forward.X, left.X, up.X, 0, forward.Y, left.Y, up.Y, 0, forward.Z, left.Z, up.Z, 0,
                    -(position | forward), -(position | left), -(position | up), 1);
}

void ExpectVector(const C3DVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.X, x, 1e-5f);
    EXPECT_NEAR(v.Y, y, 1e-5f);
    EXPECT_NEAR(v.Z, z, 1e-5f);
}

// A plane holds the points with Normal | point == Distance. Frustum normals face inwards, so a
// point inside gives 0 or more for all six.
float SignedDistance(const CPlane& plane, const C3DVector& point)
{
    return (plane.Normal | point) - plane.Distance;
}
} // namespace

TEST(ClientView, DirectionVectorsAreTheViewMatrixColumns)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetViewMatrix(LookAlongY());
    // This matrix tells columns from rows: reading row 0 instead of column 0 would give (0, -1,
    // 0).
    ExpectVector(view.GetForwardVector(), 0, 1, 0);
    ExpectVector(view.GetLeftVector(), -1, 0, 0);
    ExpectVector(view.GetUpVector(), 0, 0, 1);
    EXPECT_EQ(view.GetWorldBasis(), Z_Up);
    EXPECT_EQ(view.GetProjectionType(), PROJECTION_Perspective);
}

TEST(ClientView, TheFrustumHasNearFarThenSidesAndHoldsWhatIsInFront)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetViewMatrix(LookAlongY());
    view.SetViewport(C2DVector(10, 20), C2DVector(200, 100));
    EXPECT_EQ(view.GetAspectRatio(), 2.0f);
    view.SetNearPlane(1.0f);
    view.SetFarPlane(100.0f);
    view.UpdateFrustum();
    const CFrustum& frustum = view.GetFrustum();
    ExpectVector(frustum.Planes[0].Normal, 0, 1, 0);
    ExpectVector(frustum.Planes[1].Normal, 0, -1, 0);
    // The eye is at y = 2, so near 1 puts the first plane at y = 3 and far 100 puts the second at
    // y = 102.
    EXPECT_NEAR(SignedDistance(frustum.Planes[0], C3DVector(1, 3, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(SignedDistance(frustum.Planes[1], C3DVector(1, 102, 3)), 0.0f, 1e-4f);

    // ahead and behind lie 10 units either side of the eye. aside is 39 to the right at depth 10,
    // where the 90 degree horizontal field reaches 10.
    const C3DVector ahead(1, 12, 3), behind(1, -8, 3), aside(40, 12, 3);
    for (const CPlane& plane : frustum.Planes)
        EXPECT_GE(SignedDistance(plane, ahead), 0.0f);
    EXPECT_LT(SignedDistance(frustum.Planes[0], behind), 0.0f);
    bool asideIsOut = false;
    for (int i = 2; i < 6; ++i)
        asideIsOut = asideIsOut || SignedDistance(frustum.Planes[i], aside) < 0.0f;
    EXPECT_TRUE(asideIsOut);
}

TEST(ClientView, AnOrthographicFrustumEnclosesItsBounds)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetProjectionType(PROJECTION_Orthographic);
    view.SetWorldBasis(Y_Up);
    // Near 10 and far -10 put depth 0, where both test points lie, between the planes. The second
    // point misses the bounds by 0.5 in X.
    view.SetNearPlane(10.0f);
    view.SetFarPlane(-10.0f);
    view.SetOrthoBounds(C2DBounds{0.0f, 0.0f, 1.0f, 1.0f});
    view.UpdateFrustum();
    for (const CPlane& plane : view.GetFrustum().Planes)
        EXPECT_GE(SignedDistance(plane, C3DVector(0.5f, 0.5f, 0.0f)), 0.0f);
    bool outside = false;
    for (const CPlane& plane : view.GetFrustum().Planes)
        outside = outside || SignedDistance(plane, C3DVector(1.5f, 0.5f, 0.0f)) < 0.0f;
    EXPECT_TRUE(outside);
}

TEST(Viewport, StartsEnabledClearingEverythingToBlackWithExtentsFromItsView)
{
    CViewport viewport;
    EXPECT_TRUE(viewport.Visible);
    EXPECT_EQ(viewport.ClearFlags, 7u);
    EXPECT_EQ(viewport.ClearColor.a, 1.0f);
    EXPECT_EQ(viewport.ClearColor.r, 0.0f);
    EXPECT_EQ(viewport.GetSceneGraph(), nullptr);
    // SetViewportRect takes edges, unlike SetViewport with its position and size: 330 - 10 = 320
    // and 260 - 20 = 240.
    viewport.GetClientView().SetViewportRect(10, 20, 330, 260);
    EXPECT_EQ(viewport.GetExtents().X, 320.0f);
    EXPECT_EQ(viewport.GetExtents().Y, 240.0f);
}

// [SECTION] Projection and transforms

TEST(ClientView, TheRectanglesAspectPicksTheEffectiveFieldsOfViewFromTheStoredLimits)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    EXPECT_FLOAT_EQ(view.GetXFOV(), 90.0f);
    // The horizontal limit of 90 degrees decides here. Its half width is 1 at depth 1, so a 1279
    // by 719 rectangle has a half height of 719 / 1279, or about 29.34 degrees either way.
    EXPECT_NEAR(view.GetYFOV(), 58.69f, 0.01f);
    EXPECT_NEAR(view.GetYFOV(), 2.0f * std::atan(719.0f / 1279.0f) * 57.29578f, 1e-4f);

    view.SetViewport(C2DVector(0, 0), C2DVector(100, 100));
    view.SetYFOV(60.0f);
    // In a square both fields are equal, so the smaller limit, 60 rather than 90, applies to both.
    EXPECT_NEAR(view.GetXFOV(), 60.0f, 1e-4f);
    EXPECT_NEAR(view.GetYFOV(), 60.0f, 1e-4f);
}

TEST(ClientView, NearDepthsDivideAsOneAndClipDepthRunsFromNearToFar)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetViewport(C2DVector(0, 0), C2DVector(100, 100));
    // 45 degrees either way: a point one to the left at depth 1 lands on the left edge.
    C3DVector clip;
    // Clip X is 0.5 - 0.5 * left / depth, with the depth raised to at least 1. Without that the
    // point at depth 0.5 would land at -0.5 instead of 0.
    for (float depth : {0.5f, 1.0f})
    {
        view.TransformViewToClip(clip, C3DVector(depth, 1.0f, 0.0f));
        EXPECT_NEAR(clip.X, 0.0f, 1e-5f) << depth;
    }
    // Behind the eye the magnitude is raised and the sign kept: -0.3 divides as -1, giving 0.5 +
    // 0.5 = 1, the opposite edge.
    for (float depth : {-0.3f, -1.0f})
    {
        view.TransformViewToClip(clip, C3DVector(depth, 1.0f, 0.0f));
        EXPECT_NEAR(clip.X, 1.0f, 1e-5f) << depth;
    }
    view.TransformViewToClip(clip, C3DVector(view.GetNearPlane(), 0, 0));
    EXPECT_NEAR(clip.Z, 0.0f, 1e-6f);
    view.TransformViewToClip(clip, C3DVector(view.GetFarPlane(), 0, 0));
    EXPECT_NEAR(clip.Z, 1.0f, 1e-6f);

    view.SetProjectionType(PROJECTION_Orthographic);
    for (const C3DVector& point : {C3DVector(0, 0, 0), C3DVector(500, 3, -2)})
    {
        view.TransformViewToClip(clip, point);
        // Orthographic clip Z does not depend on the point: with near 10 and far 10000 it is 10 +
        // 0.015 * 9990 = 159.85 at depth 0 and at depth 500.
        EXPECT_FLOAT_EQ(clip.Z, 10.0f + 0.015f * (10000.0f - 10.0f));
    }
}

TEST(ClientView, PerspectiveClipAndWorldAreInverses)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetPosition(C3DVector(5, -3, 2));
    view.LookAtPosition(C3DVector(30, 10, -4));
    for (const C3DVector& clip : {C3DVector(0.5f, 0.5f, 0.1f), C3DVector(0.1f, 0.8f, 0.3f), C3DVector(1, 0, 0.01f)})
    {
        C3DVector world, back;
        view.TransformClipToWorld(world, clip);
        view.TransformWorldToClip(back, world);
        ExpectVector(back, clip.X, clip.Y, clip.Z);
    }
    // The projection matrix the renderer uses puts a view point where the clip transform does.
    const C3DVector world(20, 4, 0);
    C3DVector clip, viewPoint;
    view.TransformWorldToClip(clip, world);
    view.TransformWorldToView(viewPoint, world);
    const CMatrix4& p = view.GetProjectionMatrix();
    // The projection matrix expects right, up and backward, while view space is forward, left and
    // up. A view point (5, 0, 1) becomes (0, 1, -5).
    const C3DVector eye(-viewPoint.Y, viewPoint.Z, -viewPoint.X);
    const float w = eye.X * p.M[0][3] + eye.Y * p.M[1][3] + eye.Z * p.M[2][3] + p.M[3][3];
    const float x = (eye.X * p.M[0][0] + eye.Y * p.M[1][0] + eye.Z * p.M[2][0] + p.M[3][0]) / w;
    const float y = (eye.X * p.M[0][1] + eye.Y * p.M[1][1] + eye.Z * p.M[2][1] + p.M[3][1]) / w;
    // Matrix output runs from -1 to 1 and clip from 0 to 1 with Y growing downwards, hence the
    // minus: y = 1 is clip 0, the top edge.
    EXPECT_NEAR(0.5f + 0.5f * x, clip.X, 1e-4f);
    EXPECT_NEAR(0.5f - 0.5f * y, clip.Y, 1e-4f);
}

TEST(ClientView, OrthographicClipToWorldClampsToTheBoundsAndIgnoresTheRotation)
{
    CClientView view(Z_Up, PROJECTION_Orthographic);
    view.SetOrthoBounds(C2DBounds{-10.0f, -5.0f, 10.0f, 5.0f});
    view.SetPosition(C3DVector(100, 200, 300));
    view.LookAtPosition(C3DVector(0, 0, 0));
    C3DVector world;
    // X -0.5 is clamped to 0 and gives 100 - 10 = 90; Y 1.7 is clamped to 1 and gives 200 + 5 =
    // 205. Z is not clamped: 300 + 2 = 302.
    view.TransformClipToWorld(world, C3DVector(-0.5f, 1.7f, 2.0f));
    ExpectVector(world, 90, 205, 302);
    view.TransformClipToWorld(world, C3DVector(0.25f, 0.5f, 0.0f));
    ExpectVector(world, 95, 200, 300);
}

TEST(ClientView, OrthographicMatrixPutsMinXOnTheRightForZUpAndOnTheLeftForYUp)
{
    const float x[2] = {2.0f, 12.0f};
    for (EWorldBasis basis : {Z_Up, Y_Up})
    {
        const CMatrix4 m = CClientView::BuildOrthoMatrix(x[0], x[1], 0.0f, 4.0f, 1.0f, 10.0f, basis);
        const float minX = x[0] * m.M[0][0] + m.M[3][0], maxX = x[1] * m.M[0][0] + m.M[3][0];
        EXPECT_FLOAT_EQ(minX, basis == Z_Up ? 1.0f : -1.0f);
        EXPECT_FLOAT_EQ(maxX, basis == Z_Up ? -1.0f : 1.0f);
        // The top edge (min y) goes up.
        EXPECT_FLOAT_EQ(0.0f * m.M[1][1] + m.M[3][1], 1.0f);
    }
}

TEST(ClientView, DegenerateSettingsKeepTheLastProjection)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    const CMatrix4 good = view.GetProjectionMatrix();
    const auto same = [&](const CMatrix4& m) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (m.M[i][j] != good.M[i][j] || !std::isfinite(m.M[i][j]))
                    return false;
        return true;
    };
    view.SetViewport(C2DVector(5, 5), C2DVector(0, 100));
    EXPECT_TRUE(same(view.GetProjectionMatrix()));
    view.SetViewport(C2DVector(0, 0), C2DVector(1279, 719));
    view.SetNearPlane(50.0f);
    // No matrix is read between the two setters. Near 50 with far 10000 would be a valid
    // projection and would replace the one kept.
    view.SetFarPlane(50.0f);
    EXPECT_TRUE(same(view.GetProjectionMatrix()));
    view.SetFarPlane(10000.0f);
    view.SetNearPlane(10.0f);
    view.SetProjectionType(PROJECTION_Orthographic);
    // The bounds have no area, so a scale of 1 / (max - min) would not be finite, neither in the
    // matrix nor in the clip transform below.
    view.SetOrthoBounds(C2DBounds{3.0f, 3.0f, 3.0f, 3.0f});
    EXPECT_TRUE(same(view.GetProjectionMatrix()));
    C3DVector clip;
    view.TransformWorldToClip(clip, C3DVector(1, 2, 3));
    EXPECT_TRUE(std::isfinite(clip.X) && std::isfinite(clip.Y));
}

TEST(ClientView, AFieldOfViewOfZeroHalfATurnOrMoreOrNotFiniteIsRefusedOnceAndTheProjectionKept)
{
    // The usable range lies above 0 and below 180, both ends excluded. NAN needs its own case, as
    // an ordered comparison with it is false and a plain test for values out of range would let it
    // through.
    const float Cases[] = {0.0f, -30.0f, 180.0f, 200.0f, 1e30f, INFINITY, -INFINITY, NAN};
    for (const float degrees : Cases)
    {
        SCOPED_TRACE(degrees);
        CClientView view(Z_Up, PROJECTION_Perspective);
        view.SetXFOV(60.0f);
        view.SetYFOV(50.0f);
        const CMatrix4 good = view.GetProjectionMatrix();
        view.CheckAndResetMatricesDirtyFlag(true);
        const std::string log = CaptureStdoutOf([&] {
            // As a viewport hands a camera's settings on every frame.
            for (int frame = 0; frame < 3; ++frame)
            {
                view.SetXFOV(degrees);
                view.SetYFOV(degrees);
            }
        });
        EXPECT_EQ(view.GetStoredXFOV(), 60.0f);
        EXPECT_EQ(view.GetStoredYFOV(), 50.0f);
        EXPECT_FALSE(view.CheckAndResetMatricesDirtyFlag(true));
        const CMatrix4& kept = view.GetProjectionMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(kept.M[i][j], good.M[i][j]) << i << "," << j;
        for (const char* axis : {"horizontal", "vertical"})
        {
            const std::string line = std::string("WARNING: a view refuses a ") + axis + " field of view of ";
            const size_t first = log.find(line);
            EXPECT_NE(first, std::string::npos) << log;
            // Three refusals on one axis give one line, so a bad setting handed over each frame
            // does not flood the log.
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
        }
    }

    // A usable value is taken again, and a later refusal warns again.
    CClientView view(Z_Up, PROJECTION_Perspective);
    std::string log = CaptureStdoutOf([&] {
        view.SetXFOV(0.0f);
        view.SetXFOV(179.0f);
        view.SetXFOV(0.0f);
    });
    EXPECT_EQ(view.GetStoredXFOV(), 179.0f);
    // The value kept tells the two warnings apart: the first keeps the starting 90, the second the
    // 179 accepted in between.
    EXPECT_NE(log.find("field of view of 0 degrees and keeps 90"), std::string::npos) << log;
    EXPECT_NE(log.find("field of view of 0 degrees and keeps 179"), std::string::npos) << log;
}

TEST(ClientView, SettersMarkTheProjectionStaleAndTheRendererSeesTheChange)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    // Building the matrix and clearing both flags gives a settled start, so what the next checks
    // see comes from SetXFOV alone.
    view.GetProjectionMatrix();
    view.CheckAndResetMatricesDirtyFlag(true);
    view.CheckAndResetViewportDirtyFlag(true);
    view.SetXFOV(45.0f);
    EXPECT_TRUE(view.CheckAndResetMatricesDirtyFlag(true));
    EXPECT_FALSE(view.CheckAndResetViewportDirtyFlag(false));
    EXPECT_NEAR(view.GetProjectionMatrix().M[0][0], 1.0f / std::tan(22.5f * 3.1415927f / 180.0f), 1e-4f);
    view.SetViewport(C2DVector(0, 0), C2DVector(10, 10));
    // Passing true clears the flag with the read, so the second call returns false.
    EXPECT_TRUE(view.CheckAndResetViewportDirtyFlag(true));
    EXPECT_FALSE(view.CheckAndResetViewportDirtyFlag(true));
    // A copy starts with every flag raised.
    CClientView copy(view);
    EXPECT_TRUE(copy.CheckAndResetViewportDirtyFlag(false));
    EXPECT_EQ(copy.GetStoredXFOV(), 45.0f);
}

// [SECTION] Placement

TEST(ClientView, LookingAtAPointGivesTrueColumnAxesAndTheirRotation)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetPosition(C3DVector(0, 0, 10));
    // Looking straight down makes forward parallel to world up, so world up cannot fix the roll;
    // up becomes +X and left +Y.
    view.LookAtPosition(C3DVector(0, 0, 0));
    ExpectVector(view.GetForwardVector(), 0, 0, -1);
    ExpectVector(view.GetUpVector(), 1, 0, 0);
    ExpectVector(view.GetLeftVector(), 0, 1, 0);

    // The target is the eye itself, which gives no direction: the axes become zero vectors rather
    // than NaN.
    view.LookAtPosition(C3DVector(0, 0, 10));
    ExpectVector(view.GetForwardVector(), 0, 0, 0);
    ExpectVector(view.GetLeftVector(), 0, 0, 0);
    ExpectVector(view.GetUpVector(), 0, 0, 0);

    // Looking along +Y from (1, 2, 3): a world point 5 ahead and 1 up is at view (5, 0, 1).
    view.SetPosition(C3DVector(1, 2, 3));
    view.LookAtPosition(C3DVector(1, 10, 3));
    C3DVector v, back;
    view.TransformWorldToView(v, C3DVector(1, 7, 4));
    ExpectVector(v, 5, 0, 1);
    view.TransformViewToWorld(back, v);
    ExpectVector(back, 1, 7, 4);
    // The rotation derived from the axes turns +X onto the forward axis.
    ExpectVector(view.GetRotation().RotateVector(C3DVector(1, 0, 0)), 0, 1, 0);
    // The offset is in view axes: 2 forward along +Y and 1 left along -X take (1, 2, 3) to (0, 4,
    // 3).
    view.MoveRelative(C3DVector(2, 1, 0));
    ExpectVector(view.GetPosition(), 0, 4, 3);
}

TEST(ClientView, RotationsSetAndComposeTheBlockAndOrbitingPlacesTheEye)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    const float h = std::sqrt(0.5f);
    view.SetRotation(CQuaternion(0, 0, h, h)); // 90 degrees of yaw
    ExpectVector(view.GetForwardVector(), 0, 1, 0);
    ExpectVector(view.GetLeftVector(), -1, 0, 0);
    view.RotateRelative(CQuaternion(0, 0, h, h));
    ExpectVector(view.GetForwardVector(), -1, 0, 0);
    // Nothing normalises: a quaternion of length 2 stays so.
    view.SetRotation(CQuaternion(0, 0, 0, 1));
    view.RotateRelative(CQuaternion(0, 0, 0, 2));
    EXPECT_FLOAT_EQ(view.GetRotation().W, 2.0f);

    // The eye goes to the centre minus forward times distance: 1 - 100 = -99 in X.
    view.OrbitPoint(C3DVector(1, 1, 1), CEulerRotation(0, 0, 0), 100.0f);
    ExpectVector(view.GetPosition(), -99, 1, 1);
    ExpectVector(view.GetForwardVector(), 1, 0, 0);
    // Pitched down 90 degrees: above the centre, looking down.
    view.OrbitPoint(C3DVector(0, 0, 0), CEulerRotation(0, 1.5707964f, 0), 10.0f);
    // Angles are in radians and positive pitch looks down. Forward is (0, 0, -1), so 0 - 10 * -1
    // puts the eye at Z 10.
    ExpectVector(view.GetPosition(), 0, 0, 10);
    ExpectVector(view.GetForwardVector(), 0, 0, -1);
}
