// The demo's glider over the valley: on its circle, its clearance over the ground collider's height there, its up axis
// along the ground's normal and its nose along the circle, laid into the slope.

#include "components/PhysicsBodySupport.h"

#include "Components/DemoValley.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class DemoValley : public PhysicsBodyTest
{
};
} // namespace

TEST_F(DemoValley, TheGliderKeepsItsClearanceOverTheGroundAndTiltsWithIt)
{
    // A bowl: heights growing with the distance from the middle, so the slope turns round the circle.
    CSmartPointer<CResourceObject_Heightmap> bowl = new CResourceObject_Heightmap(CString("bowl"));
    bowl->Resize(32, 32);
    bowl->SetHorizontalScale(2.0f);
    bowl->SetVerticalScale(4.0f);
    for (unsigned int j = 0; j < 32; ++j)
        for (unsigned int i = 0; i < 32; ++i)
            bowl->SetHeight(i, j, 0.01f * ((i - 15.5f) * (i - 15.5f) + (j - 15.5f) * (j - 15.5f)));
    auto* ground = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(-31, -31, -0.3f), "valley");
    ground->SetHeightmapResource(bowl.Get());

    for (float t : {0.0f, 2.5f, 7.0f, 19.0f})
    {
        SCOPED_TRACE(t);
        C3DVector at;
        CQuaternion turn;
        CDemoValley::GliderPose(*ground, t, at, turn);
        const float a = CDemoValley::GliderStartAngle + CDemoValley::GliderTurnRate * t;
        EXPECT_NEAR(at.X, CDemoValley::GliderRadius * std::cos(a), 1e-4f);
        EXPECT_NEAR(at.Y, CDemoValley::GliderRadius * std::sin(a), 1e-4f);
        EXPECT_NEAR(at.Z, ground->GetHeight(at) + CDemoValley::GliderClearance, 1e-4f);
        const C3DVector normal = ground->GetNormal(at);
        EXPECT_LT(normal.Z, 0.999f);
        const C3DVector up = turn.RotateVector(C3DVector(0, 0, 1));
        const C3DVector nose = turn.RotateVector(C3DVector(1, 0, 0));
        EXPECT_NEAR((up - normal).GetMagnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(nose | normal, 0.0f, 1e-4f);
        // Counter-clockwise round the middle.
        EXPECT_GT(nose | C3DVector(-std::sin(a), std::cos(a), 0.0f), 0.9f);
    }
}
