// Viewports: weights moving toward their targets, cameras blended into the view by their shares, the default camera,
// and picking the ground plane under a screen point.

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/World.h"
#include "support/StdoutCapture.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
CSmartPointer<CObjectComponent_Camera> Camera(const C3DVector& position, const CQuaternion& rotation = CQuaternion())
{
    CSmartPointer<CObjectComponent_Camera> camera = new CObjectComponent_Camera();
    camera->SetPosition(position);
    camera->SetRotation(rotation);
    return camera;
}

CQuaternion Yaw(float radians)
{
    return CQuaternion(0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2));
}

void ExpectQuaternion(const CQuaternion& actual, const CQuaternion& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-5f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-5f);
    EXPECT_NEAR(actual.W, expected.W, 1e-5f);
}
} // namespace

// [SECTION] Weights

TEST(WeightedCamera, AWeightMovesLinearlyToItsTargetAndStaysThere)
{
    CWeightedCamera entry;
    entry.SetTargetWeight(1.0f, 2.0f);
    for (int i = 0; i < 10; ++i)
        entry.Update(0.1f);
    EXPECT_NEAR(entry.Weight, 0.5f, 1e-5f);
    for (int i = 0; i < 15; ++i)
        entry.Update(0.1f);
    EXPECT_EQ(entry.Weight, 1.0f);
    EXPECT_EQ(entry.Rate, 0.5f);

    // No time: a rate of 1000 per second reaches the target at the first millisecond.
    entry.SetTargetWeight(0.0f, 0.0f);
    EXPECT_EQ(entry.Rate, -1000.0f);
    entry.Update(0.001f);
    EXPECT_EQ(entry.Weight, 0.0f);
}

// [SECTION] Blending

TEST(Viewport, CamerasBlendByTheirSharesOfTheTotalWeight)
{
    CViewport viewport;
    CSmartPointer<CObjectComponent_Camera> a = Camera(C3DVector(0, 0, 0), Yaw(0.2f));
    CSmartPointer<CObjectComponent_Camera> b = Camera(C3DVector(8, 4, 0), Yaw(1.2f));
    a->SetXFOV(40.0f);
    b->SetXFOV(80.0f);
    viewport.AddCamera(*a, 0.25f);
    viewport.AddCamera(*b, 0.75f);
    viewport.Update(0.0f);
    const CClientView& view = viewport.GetClientView();
    ExpectNear(view.GetPosition(), C3DVector(6, 3, 0));
    ExpectQuaternion(view.GetRotation(), CQuaternion::Slerp(Yaw(0.2f), Yaw(1.2f), 0.75f));
    EXPECT_NEAR(view.GetStoredXFOV(), 70.0f, 1e-4f);
    EXPECT_NEAR(view.GetNearPlane(), 20.0f, 1e-4f);

    // A third camera of equal weight: each later camera slerps in by its own share.
    CSmartPointer<CObjectComponent_Camera> c = Camera(C3DVector(0, 0, 9), Yaw(-0.7f));
    viewport.DeactivateAllCameras();
    viewport.AddCamera(*c, 1.0f);
    viewport.SetCameraWeight(*a, 1.0f, 0.0f);
    viewport.SetCameraWeight(*b, 1.0f, 0.0f);
    viewport.Update(0.001f);
    ExpectNear(view.GetPosition(), C3DVector(8.0f / 3, 4.0f / 3, 3), 1e-4f);
    ExpectQuaternion(view.GetRotation(),
                     CQuaternion::Slerp(CQuaternion::Slerp(Yaw(0.2f), Yaw(1.2f), 1.0f / 3), Yaw(-0.7f), 1.0f / 3));
}

TEST(Viewport, ACameraWithoutWeightIsSkippedAndWithNoWeightAtAllTheFirstIsCopied)
{
    CViewport viewport;
    CSmartPointer<CObjectComponent_Camera> a = Camera(C3DVector(1, 2, 3), Yaw(0.5f));
    CSmartPointer<CObjectComponent_Camera> b = Camera(C3DVector(9, 9, 9), Yaw(1.5f));
    a->ViewPositionOffset = C3DVector(0, 0, 1);
    a->SetZoom(2.0f);
    viewport.AddCamera(*a, 1.0f);
    viewport.AddCamera(*b, 0.0f);
    viewport.Update(0.0f);
    ExpectNear(viewport.GetClientView().GetPosition(), C3DVector(1, 2, 4));
    ExpectQuaternion(viewport.GetClientView().GetRotation(), Yaw(0.5f));
    // Zoom 2 halves both fields of view.
    EXPECT_NEAR(viewport.GetClientView().GetStoredXFOV(), 45.0f, 1e-4f);
    EXPECT_NEAR(viewport.GetClientView().GetStoredYFOV(), 45.0f, 1e-4f);

    for (float second : {0.0f, -1.0f})
    {
        // All at 0, or summing to less than nothing: nothing contributes, and the first camera is copied in.
        viewport.SetCameraWeight(*a, 0.0f, 0.0f);
        viewport.SetCameraWeight(*b, second, 0.0f);
        viewport.Update(1.0f);
        ExpectNear(viewport.GetClientView().GetPosition(), C3DVector(1, 2, 4));
        EXPECT_NEAR(viewport.GetClientView().GetStoredXFOV(), 45.0f, 1e-4f);
        EXPECT_TRUE(std::isfinite(viewport.GetClientView().GetPosition().X));
    }
}

TEST(Viewport, AnOrthographicCameraWidensTheBoundsByTheAspect)
{
    CViewport viewport;
    viewport.SetViewport(C2DVector(0, 0), C2DVector(200, 100));
    CSmartPointer<CObjectComponent_Camera> camera = Camera(C3DVector());
    camera->SetProjectionType(PROJECTION_Orthographic);
    camera->OrthoBoundsOrigin = C2DVector(0, -5);
    camera->OrthoBoundsExtent = C2DVector(0, 10);
    viewport.AddCamera(*camera, 1.0f);
    viewport.Update(0.0f);
    const C2DBounds& bounds = viewport.GetClientView().GetOrthoBounds();
    EXPECT_EQ(viewport.GetClientView().GetProjectionType(), PROJECTION_Orthographic);
    EXPECT_NEAR(bounds.MinX, -10.0f, 1e-5f);
    EXPECT_NEAR(bounds.MaxX, 10.0f, 1e-5f);
    EXPECT_NEAR(bounds.MinY, -5.0f, 1e-5f);
    EXPECT_NEAR(bounds.MaxY, 5.0f, 1e-5f);
}

// [SECTION] Camera list

TEST(Viewport, TheDefaultCameraStaysWhenAnEarlierGoesAndFallsBackToTheFirstWhenItGoes)
{
    CSmartPointer<CObjectComponent_Camera> a = Camera(C3DVector()), b = Camera(C3DVector()), c = Camera(C3DVector());
    CViewport viewport(nullptr, nullptr, a.Get());
    ASSERT_EQ(viewport.GetCameras().size(), 1u);
    EXPECT_EQ(viewport.GetCameras()[0].Weight, 1.0f);
    viewport.AddCamera(*a, 0.0f);
    EXPECT_EQ(viewport.GetCameras().size(), 1u);
    viewport.SetCameraAsDefault(*b);
    viewport.AddCamera(*c, 0.0f);
    EXPECT_EQ(viewport.GetDefaultCamera(), b.Get());
    EXPECT_EQ(viewport.GetCameras()[1].Weight, 0.0f);
    // Removing an earlier or a later camera leaves the default the same camera.
    viewport.RemoveCamera(*a);
    EXPECT_EQ(viewport.GetDefaultCameraIndex(), 0u);
    EXPECT_EQ(viewport.GetDefaultCamera(), b.Get());
    viewport.RemoveCamera(*c);
    EXPECT_EQ(viewport.GetDefaultCamera(), b.Get());
    // Removing the default itself hands over to the first.
    viewport.AddCamera(*a, 0.0f);
    viewport.RemoveCamera(*b);
    EXPECT_EQ(viewport.GetDefaultCameraIndex(), 0u);
    EXPECT_EQ(viewport.GetDefaultCamera(), a.Get());
}

TEST(Viewport, ADeletedCameraLeavesAtTheNextUpdateAndTheDefaultStaysTheSameCamera)
{
    CViewport viewport;
    CSmartPointer<CStandardCamera> owner = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    viewport.AddCamera(*owner->GetCameraComponent(), 1.0f);
    CSmartPointer<CObjectComponent_Camera> other = Camera(C3DVector(5, 5, 5));
    CSmartPointer<CObjectComponent_Camera> last = Camera(C3DVector(7, 7, 7));
    viewport.AddCamera(*other, 1.0f);
    viewport.SetCameraAsDefault(*last);
    // The world object destroys its components outright, whoever holds them.
    owner = nullptr;
    viewport.Update(0.0f);
    ASSERT_EQ(viewport.GetCameras().size(), 2u);
    ExpectNear(viewport.GetClientView().GetPosition(), C3DVector(5, 5, 5));
    EXPECT_EQ(viewport.GetDefaultCamera(), last.Get());
}

// [SECTION] Picking

TEST(Viewport, TheGroundPlaneIsPickedOnlyFromAboveAlongARayThatPointsDown)
{
    CWorld world;
    auto* camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    CaptureStdoutOf([&] { world.AddObject(*camera, false); });
    CViewport viewport(nullptr, nullptr, camera->GetCameraComponent());
    viewport.SetViewport(C2DVector(0, 0), C2DVector(100, 100));
    camera->SetPosition(C3DVector(0, 0, 10));
    camera->LookAtPosition(C3DVector(10, 0, 0));
    camera->GetCameraComponent()->SetNearPlane(1.0f);
    viewport.Update(0.0f);

    C3DVector hit;
    ASSERT_TRUE(viewport.PickGroundPlane(C2DVector(0, 0), hit, 0.0f));
    ExpectNear(hit, C3DVector(10, 0, 0), 1e-2f);
    // Below the eye but looking up from the lower half of the view? No: the top of the view looks at the horizon.
    EXPECT_FALSE(viewport.PickGroundPlane(C2DVector(0, -0.5f), hit, 0.0f));
    // The eye at or below the plane.
    EXPECT_FALSE(viewport.PickGroundPlane(C2DVector(0, 0), hit, 10.0f));
    EXPECT_FALSE(viewport.PickGroundPlane(C2DVector(0, 0), hit, 12.0f));
    // No world to pick in.
    CViewport lonely;
    lonely.GetClientView().SetPosition(C3DVector(0, 0, 10));
    lonely.GetClientView().LookAtPosition(C3DVector(10, 0, 0));
    EXPECT_FALSE(lonely.PickGroundPlane(C2DVector(0, 0), hit, 0.0f));
}
