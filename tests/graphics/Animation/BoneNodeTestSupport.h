#pragma once
// A world object, outside any world, for the bone nodes that read their owner: its physics and weapon components are
// added on request.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObject.h"
#include "framework/math/EulerRotation.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AnimationTest
{
class BoneNodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName()); });
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] { Object = nullptr; });
    }
    // Without a game the components report the missing systems, which is no matter here.
    template <class Component> Component* Add()
    {
        Component* component = nullptr;
        CaptureStdoutOf([&] {
            component = new Component(Class_CObjectBase.GetUniqueObjectName());
            Object->AddObjectComponent(*component, true);
        });
        return component;
    }
    void SetOwnerRotation(const CQuaternion& rotation)
    {
        CaptureStdoutOf([&] { Object->SetRotation(rotation); });
    }

    CSmartPointer<CWorldObject> Object;
};

// Same rotation up to the quaternion's sign.
inline void ExpectSameRotation(const CQuaternion& got, const CQuaternion& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(std::fabs(got | want), 1.0f, tolerance)
        << got.GetAsString().c_str() << " wanted " << want.GetAsString().c_str();
}

inline void ExpectNear(const C3DVector& got, const C3DVector& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.X, want.X, tolerance);
    EXPECT_NEAR(got.Y, want.Y, tolerance);
    EXPECT_NEAR(got.Z, want.Z, tolerance);
}

inline CQuaternion Yaw(float radians)
{
    return CQuaternion(C3DVector(0.0f, 0.0f, 1.0f), radians);
}
} // namespace AnimationTest
