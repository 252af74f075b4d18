// What the scene graph reads of views and viewports: the direction vectors, the frustum planes in their order, the
// rectangle and its extents, and the viewport's drawing settings.

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"

#include <gtest/gtest.h>

namespace
{
// A camera at (1, 2, 3) looking along world +Y, with world +Z up: view axes forward, left, up in the columns.
CMatrix4 LookAlongY()
{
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

float SignedDistance(const CPlane& plane, const C3DVector& point)
{
    return (plane.Normal | point) - plane.Distance;
}
} // namespace

TEST(ClientView, DirectionVectorsAreTheViewMatrixColumns)
{
    CClientView view(Z_Up, PROJECTION_Perspective);
    view.SetViewMatrix(LookAlongY());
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
    EXPECT_NEAR(SignedDistance(frustum.Planes[0], C3DVector(1, 3, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(SignedDistance(frustum.Planes[1], C3DVector(1, 102, 3)), 0.0f, 1e-4f);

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
    EXPECT_EQ(viewport.Enabled, 1);
    EXPECT_EQ(viewport.ClearFlags, 7u);
    EXPECT_EQ(viewport.ClearColor.a, 1.0f);
    EXPECT_EQ(viewport.ClearColor.r, 0.0f);
    EXPECT_EQ(viewport.GetSceneGraph(), nullptr);
    viewport.GetClientView().SetViewportRect(10, 20, 330, 260);
    EXPECT_EQ(viewport.GetExtents().X, 320.0f);
    EXPECT_EQ(viewport.GetExtents().Y, 240.0f);
}
