/*
 * Checks the box, sphere and cylinder primitives through their public calls: bounds, scaling, ray
 * casts, XML output and debug drawing. The first four tests work on small shapes built on the
 * spot, with expected numbers that can be worked out by hand. The drawing test needs a whole scene
 * graph, whose debug object gathers the lines that RenderDebug adds. Its steps build on one
 * another, since the box is looked for behind the lines the sphere has already left in the same
 * list.
 */
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Cylinder_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Sphere_Simple.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Reads the x, y and z attributes as a float vector. A missing attribute reads as -99, a value no
// expectation here uses, so it fails the comparison instead of passing as zero.
C3DVector ReadXYZ(CXmlElement const* element)
{
    return C3DVector(static_cast<float>(element->getDoubleAttribute("x", -99)),
                     static_cast<float>(element->getDoubleAttribute("y", -99)),
                     static_cast<float>(element->getDoubleAttribute("z", -99)));
}
} // namespace

TEST(PhysicsPrimitive, BoundsAlwaysHoldTheOriginForSpheresAndCylinders)
{
    // A radius of zero still gives a valid box, shrunk to the origin.
    C3DBox const zero = CPhysicsPrimitive_Sphere_Simple(0.0f).GetBounds();
    EXPECT_TRUE(zero.Valid);
    EXPECT_EQ(zero.Min, C3DVector());
    EXPECT_EQ(zero.Size, C3DVector());

    // A negative radius must not turn the box inside out: -2 gives the same ordered corners, -2 to
    // 2, as a radius of 2 would.
    C3DBox const negative = CPhysicsPrimitive_Sphere_Simple(-2.0f).GetBounds();
    EXPECT_EQ(negative.Min, C3DVector(-2, -2, -2));
    EXPECT_EQ(negative.Max, C3DVector(2, 2, 2));
    EXPECT_EQ(negative.BoundingRadius, -1.0f);

    // The arguments are radius and full height, and the shape is centred on the origin along Z, so
    // a height of 4 reaches from -2 to 2.
    C3DBox const cylinder = CPhysicsPrimitive_Cylinder_Simple(1.0f, 4.0f).GetBounds();
    EXPECT_EQ(cylinder.Min, C3DVector(-1, -1, -2));
    EXPECT_EQ(cylinder.Max, C3DVector(1, 1, 2));
    EXPECT_EQ(cylinder.Centre, C3DVector());

    EXPECT_EQ(CPhysicsPrimitive_Box_Simple(C3DBox()).GetPrimitiveType(), EPhysicsPrimitiveType_Box);
    EXPECT_EQ(CPhysicsPrimitive_Sphere_Simple(1).GetPrimitiveType(), EPhysicsPrimitiveType_Sphere);
    EXPECT_EQ(CPhysicsPrimitive_Cylinder_Simple(1, 1).GetPrimitiveType(), EPhysicsPrimitiveType_Cylinder);
}

TEST(PhysicsPrimitive, ScalingGrowsSpheresByXFlipsBoxesAndLeavesCylinders)
{
    // Three different factors show which one is used: the sphere's radius becomes 1 * 2 from X,
    // while Y and Z have no effect on it.
    C3DVector const scale(2, 3, 4);
    CPhysicsPrimitive_Sphere_Simple sphere(1.0f);
    sphere.ApplyScale(scale);
    EXPECT_EQ(sphere.GetRadius(), 2.0f);

    CPhysicsPrimitive_Cylinder_Simple cylinder(1.0f, 4.0f);
    cylinder.ApplyScale(scale);
    EXPECT_EQ(cylinder.GetBounds().Max, C3DVector(1, 1, 2));

    // Mirroring X sends the corner at 1 to -1, so the corners have to be sorted again for Min to
    // stay below Max. The centre must follow as well, from 0.5 to -0.5 in X.
    CPhysicsPrimitive_Box_Simple box(C3DBox(C3DVector(0, 0, 0), C3DVector(1, 1, 1)));
    box.ApplyScale(C3DVector(-1, 1, 1));
    C3DBox const flipped = box.GetBounds();
    EXPECT_TRUE(flipped.Valid);
    EXPECT_EQ(flipped.Min, C3DVector(-1, 0, 0));
    EXPECT_EQ(flipped.Max, C3DVector(0, 1, 1));
    EXPECT_EQ(flipped.Centre, C3DVector(-0.5f, 0.5f, 0.5f));
    EXPECT_EQ(flipped.BoundingRadius, -1.0f);
}

TEST(PhysicsPrimitive, RaysAreAnsweredByTheShapeAndABoxHitPointsAtItsBox)
{
    CPhysicsPrimitive_Box_Simple const box(C3DBox(C3DVector(0, 0, 0), C3DVector(10, 10, 10)));
    CRayCastResult result;
    // The ray covers 30 units in X and meets the face at x = 0 after 10 of them, hence a time of
    // 1/3.
    ASSERT_TRUE(box.RayCast(CPhysicsRay_Line3D(C3DVector(-10, 5, 5), C3DVector(20, 5, 5)), result));
    EXPECT_FLOAT_EQ(result.HitTime, 1.0f / 3.0f);
    ASSERT_NE(result.HitBox, nullptr);
    EXPECT_EQ(result.HitBox->Max, C3DVector(10, 10, 10));

    // A new result is needed here, because the earlier one still holds the HitBox of the hit
    // above.
    CRayCastResult miss;
    EXPECT_FALSE(box.RayCast(CPhysicsRay_Line3D(C3DVector(-10, 15, 5), C3DVector(20, 15, 5)), miss));
    EXPECT_EQ(miss.HitBox, nullptr);

    // Radius 2 puts the entry at x = -2, which is 8 of the ray's 20 units, or 0.4. The reused
    // result must have its earlier time of 1/3 overwritten.
    CPhysicsPrimitive_Sphere_Simple const sphere(2.0f);
    ASSERT_TRUE(sphere.RayCast(CPhysicsRay_Line3D(C3DVector(-10, 0, 0), C3DVector(10, 0, 0)), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.4f);
    // A bare ray does not test cylinders.
    EXPECT_FALSE(CPhysicsPrimitive_Cylinder_Simple(2, 2).RayCast(CPhysicsRay_Line3D(C3DVector(-10, 0, 0), C3DVector(10, 0, 0)), result));
}

TEST(PhysicsPrimitive, EachWritesOneChildElement)
{
    CXmlElement primitives(CString("Primitives"));
    CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(-1, 2, 3), C3DVector(1, 6, 3))).WriteToXml(primitives);
    CPhysicsPrimitive_Sphere_Simple(1.5f).WriteToXml(primitives);
    CPhysicsPrimitive_Cylinder_Simple(0.5f, 4.0f).WriteToXml(primitives);
    // Stops the test on a wrong count, since the children are fetched by index below, in the order
    // they were written.
    ASSERT_EQ(primitives.getNumChildElements(), 3);

    CXmlElement const* box = primitives.getChildElement(0);
    EXPECT_EQ(box->getTagName(), CString("Box"));
    ASSERT_NE(box->getChildByName(CString("Position")), nullptr);
    ASSERT_NE(box->getChildByName(CString("Size")), nullptr);
    // Position is the Min corner, not the centre, which would be (0, 4, 3). Size is Max minus Min,
    // and a flat side is written as 0.
    EXPECT_EQ(ReadXYZ(box->getChildByName(CString("Position"))), C3DVector(-1, 2, 3));
    EXPECT_EQ(ReadXYZ(box->getChildByName(CString("Size"))), C3DVector(2, 4, 0));

    CXmlElement const* sphere = primitives.getChildElement(1);
    EXPECT_EQ(sphere->getTagName(), CString("Sphere"));
    EXPECT_EQ(sphere->getDoubleAttribute("radius", 0), 1.5);

    CXmlElement const* cylinder = primitives.getChildElement(2);
    EXPECT_EQ(cylinder->getTagName(), CString("Cylinder"));
    EXPECT_EQ(cylinder->getDoubleAttribute("radius", 0), 0.5);
    EXPECT_EQ(cylinder->getDoubleAttribute("height", 0), 4.0);
}

TEST(PhysicsPrimitive, DebugDrawingPlacesShapesByTheElementTransform)
{
    // Declared outside the lambda so that the graph outlives the capture that constructs it.
    std::unique_ptr<CSceneGraph> graph;
    CaptureStdoutOf([&] { graph.reset(new CSceneGraph); });
    ASSERT_NE(graph->GetDebugObject(), nullptr);
    // Scaled by 2 and moved: the sphere keeps its own radius.
    CMatrix4 transform = CMatrix4::ScaleMatrix(C3DVector(2, 2, 2));
    // Set after the scale, so the offset itself is not doubled and the local origin lands exactly
    // on (5, 6, 7).
    transform.SetTranslation(C3DVector(5, 6, 7));
    CaptureStdoutOf([&] { CPhysicsPrimitive_Sphere_Simple(1.5f).RenderDebug(*graph, transform); });
    // Bound by reference: the box drawn later has to show up in this same list. It must not be
    // used once the graph is reset.
    auto const& groups = graph->GetDebugObject()->GetDebugPrimitiveList();
    ASSERT_FALSE(groups.empty());
    // 16 segments: 8 rings of 16 lines, the first ring on the top pole.
    ASSERT_EQ(groups[0].Lines.size(), 128u);
    // The top pole lies at 7 + 1.5 = 8.5; a scaled radius would put it at 10.
    EXPECT_EQ(groups[0].Lines[0].Vertices[0].Position, C3DVector(5, 6, 8.5f));
    EXPECT_EQ(groups[0].Lines[0].Vertices[0].Color, CColor(1, 1, 1, 1));

    // A box: the twelve edges of its transformed corners.
    CaptureStdoutOf([&] {
        CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, 0, 0), C3DVector(1, 1, 1))).RenderDebug(*graph, transform);
    });
    ASSERT_EQ(groups[0].Lines.size(), 140u);
    // Starts empty, so the first vertex sets both corners. If the origin were counted in, Min
    // could not come out as (5, 6, 7).
    C3DBox drawn;
    // The sphere's 128 lines come first, so the box's twelve edges are 128 to 139.
    for (size_t i = 128; i < 140; ++i)
        for (auto const& vertex : groups[0].Lines[i].Vertices)
            drawn += vertex.Position;
    EXPECT_EQ(drawn.Min, C3DVector(5, 6, 7));
    EXPECT_EQ(drawn.Max, C3DVector(7, 8, 9));
    // Destroyed explicitly so that anything printed during teardown is captured too, which would
    // not happen at the end of the scope.
    CaptureStdoutOf([&] { graph.reset(); });
}
