#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include <gtest/gtest.h>

TEST(PhysicsRay_Line3D, BoundsSpanTheSegmentWhicheverWayItRuns)
{
    CPhysicsRay_Line3D const ray(C3DVector(5, -1, 2), C3DVector(-3, 4, 2));
    C3DBox const bounds = ray.GetBounds();
    EXPECT_TRUE(bounds.Valid);
    EXPECT_EQ(bounds.Min, C3DVector(-3, -1, 2));
    EXPECT_EQ(bounds.Max, C3DVector(5, 4, 2));
    EXPECT_EQ(bounds.BoundingRadius, -1.0f);
    EXPECT_EQ(ray.Flags, 47u);

    CRayCastResult fresh;
    EXPECT_EQ(fresh.HitTime, 1.0f);
    EXPECT_EQ(fresh.HitIndex, -1);
    EXPECT_EQ(fresh.HitBox, nullptr);
    EXPECT_EQ(fresh.HitPrimitive, nullptr);
    EXPECT_EQ(fresh.HitElement, nullptr);
}
