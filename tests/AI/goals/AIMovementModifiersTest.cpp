// Movement modifiers: the class tree under the four kinds, the averaged path direction and the two wheeled-vehicle
// modifiers.

#include "components/ComponentWorldSupport.h"

#include "framework/AI/goals/AIArrivalTestModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIComputeDestinationModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"
#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"
#include "framework/AI/goals/AIPathUtils.h"
#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"
#include "framework/AI/goals/AISteeringModifier_Simple.h"
#include "framework/AI/goals/AISteeringModifier_SimplePID.h"
#include "framework/AI/goals/AISteeringModifier_WheeledVehicle.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ClassManager.h"
#include "framework/math/MathDefines.h"
#include "support/IndexedName.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
} // namespace

// Checks each class record against its parent, against all four kinds and through creation by
// name, so a wrong parent and a missing registration show up separately.
TEST(AIMovementModifiers, EachModifierIsAItsKindAndIsRegisteredUnderIt)
{
    struct Case
    {
        const CClass& Record;
        const CClass& Kind;
    } const cases[] = {
        {Class_CAISteeringModifier_Simple, Class_CAISteeringModifier},
        {Class_CAISteeringModifier_SimplePID, Class_CAISteeringModifier},
        {Class_CAISteeringModifier_WheeledVehicle, Class_CAISteeringModifier},
        {Class_CAISteeringModifier_BipedAvoidance, Class_CAISteeringModifier},
        {Class_CAIGotoModifier_BipedAvoidance, Class_CAIGotoModifier},
        {Class_CAIGotoModifier_VehicleAvoidance, Class_CAIGotoModifier},
        {Class_CAIArrivalTestModifier_WheeledVehicle, Class_CAIArrivalTestModifier},
        {Class_CAIComputeDestinationModifier_WheeledVehicle, Class_CAIComputeDestinationModifier},
    };
    const CClass* kinds[] = {&Class_CAISteeringModifier, &Class_CAIGotoModifier, &Class_CAIArrivalTestModifier,
                             &Class_CAIComputeDestinationModifier};
    for (const Case& c : cases)
    {
        const char* name = c.Record.GetName().c_str();
        EXPECT_EQ(c.Record.GetParent(), &c.Kind) << name;
        // IsA has to hold for the class's own kind and fail for the other three, so a modifier
        // filed under two kinds would be caught as well.
        for (const CClass* kind : kinds)
            EXPECT_EQ(c.Record.IsA(*kind), kind == &c.Kind) << name << " IsA " << kind->GetName().c_str();
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(c.Record.GetName()));
        // Stops the test on null, because the next line dereferences the object.
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->GetClass().IsA(c.Kind)) << name;
    }
    for (const CClass* kind : kinds)
    {
        EXPECT_EQ(kind->GetParent(), &Class_CObjectBase) << kind->GetName().c_str();
        EXPECT_EQ(CClass::GetClassManager()->GetClassFromName(kind->GetName()), kind);
        // The kinds can be looked up by name but not created: asking for an instance of one gives
        // null.
        EXPECT_EQ(CClass::GetClassManager()->CreateClassFromName(kind->GetName()), nullptr)
            << kind->GetName().c_str();
    }
}

// Each offset is taken from the start position, not from the previous path point, and its planar
// length is its weight until the distance is used up. Offsets of +10 and -10 along x therefore
// cancel to zero, and a point on the position adds nothing. With a distance of 0 the first point
// alone gives the direction.
TEST(AIMovementModifiers, AveragePathDirectionWeighsEachPointByItsShareOfTheDistance)
{
    // Lies off the origin, so a path point used without subtracting the position would give a
    // wrong direction.
    const C3DVector at(10.0f, 20.0f, 5.0f);
    // The x and y parts of a unit vector at 45 degrees, so a point offset by 60 * r on both axes
    // is 60 away.
    const float r = 1.0f / std::sqrt(2.0f);
    struct Case
    {
        const char* Label;
        std::vector<C3DVector> Path;
        float Distance;
        C3DVector Expected;
    } const cases[] = {
        {"empty", {}, 100.0f, {0, 0, 0}},
        {"cancelling", {{20, 20, 0}, {0, 20, 0}}, 100.0f, {0, 0, 0}},
        // 30 units east within 100, then 40 north: the sum (0.3, 0.4) normalised.
        {"all within", {{40, 20, 0}, {10, 60, 0}}, 100.0f, {0.6f, 0.8f, 0}},
        {"first beyond", {{10, 520, 0}, {510, 20, 0}}, 100.0f, {0, 1, 0}},
        // East 50 counts fully (0.5), north-east 60 only by the 50 left (0.5): the sum's direction.
        {"second crosses", {{60, 20, 0}, {10 + 60 * r, 20 + 60 * r, 0}, {10, -500, 0}},
         100.0f,
         {(0.5f + 0.5f * r) / std::sqrt((0.5f + 0.5f * r) * (0.5f + 0.5f * r) + 0.25f * 0.5f),
          0.5f * r / std::sqrt((0.5f + 0.5f * r) * (0.5f + 0.5f * r) + 0.25f * 0.5f), 0}},
        {"height ignored", {{10, 30, 900}, {10, 30, -400}}, 100.0f, {0, 1, 0}},
        {"on the position", {{10, 20, 5}, {10, 10, 0}}, 100.0f, {0, -1, 0}},
        {"only the position", {{10, 20, 5}}, 100.0f, {0, 0, 0}},
        {"no distance", {{10, 30, 0}, {20, 20, 0}}, 0.0f, {0, 1, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(CAIPathUtils::GetAveragePathDirection(at, c.Path, c.Distance), c.Expected, 1e-4f, c.Label);
}

using WheeledVehicleModifiers = ComponentWorldTest;

// The reach is the planar speed times 0.1, compared strictly. At speed 100 it is 10: 9.9 arrives,
// 10.1 does not, and neither does (6, 8), which is exactly 10 away. Height counts neither in the
// speed nor in the distance, so a car that stands still or only falls never arrives, even on the
// point.
TEST_F(WheeledVehicleModifiers, ArrivalNeedsThePointWithinATenthOfASecondAtTheMeasuredPlanarSpeed)
{
    CWorldObject* car = NewObject("Car");
    CAIArrivalTestModifier_WheeledVehicle test(Named("arrive"));
    // Without a physics component there is no speed to arrive by.
    EXPECT_FALSE(test.HasArrived(0.1f, C3DVector(), *car, C3DVector(0.0f, 0.0f, 0.0f)));

    auto* physics = Attach(*car, new CObjectComponent_Physics(Named("physics")));
    struct Case
    {
        C3DVector Velocity;
        C3DVector ToPoint;
        bool Arrived;
    } const cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false},       {{0, 0, 500}, {0, 0, 0}, false}, {{100, 0, 0}, {9.9f, 0, 0}, true},
        {{100, 0, 0}, {10.1f, 0, 0}, false}, {{60, 80, 0}, {0, -9, 999}, true}, {{60, 80, 0}, {6, 8, 0}, false},
    };
    for (const Case& c : cases)
    {
        physics->SetCurrentVelocity(c.Velocity);
        EXPECT_EQ(test.HasArrived(0.1f, C3DVector(), *car, c.ToPoint), c.Arrived)
            << c.Velocity.X << "," << c.Velocity.Y << "," << c.Velocity.Z << " to " << c.ToPoint.X << ","
            << c.ToPoint.Y << "," << c.ToPoint.Z;
    }
}

// Only the part of the seeker's offset along the target's side axis counts, cut to 120 either way.
// From (0, 250) to a target at (100, 200) that part is 50, giving (100, 250); from (100, 700) it
// is 500, cut to 120, giving (100, 320). A seeker straight ahead or behind has no such part and
// gets the target's own position.
TEST_F(WheeledVehicleModifiers, DestinationLiesBesideTheTargetOnTheSeekersSideAtMost120Out)
{
    CWorldObject* target = NewObject("Target");
    target->SetPosition(C3DVector(100.0f, 200.0f, 0.0f));
    CAIComputeDestinationModifier_WheeledVehicle modifier(Named("destination"));
    struct Case
    {
        const char* Label;
        float Yaw;
        C3DVector From;
        C3DVector Expected;
    } const cases[] = {
        {"500 to the side", 0.0f, {100, 700, 0}, {100, 320, 0}},
        {"500 to the other side", 0.0f, {100, -300, 0}, {100, 80, 0}},
        {"straight behind", 0.0f, {-400, 200, 0}, {100, 200, 0}},
        {"straight ahead", 0.0f, {600, 200, 0}, {100, 200, 0}},
        {"50 to the side", 0.0f, {0, 250, 0}, {100, 250, 0}},
        // Turned a quarter: its side points along -x.
        {"turned", PI / 2.0f, {-400, 200, 0}, {-20, 200, 0}},
    };
    for (const Case& c : cases)
    {
        target->SetRotation(CQuaternion(C3DVector(0.0f, 0.0f, 1.0f), c.Yaw));
        // Matches none of the expected points, so a call that returned true without writing the
        // destination would fail the check below.
        C3DVector destination(-1.0f, -1.0f, -1.0f);
        EXPECT_TRUE(modifier.ComputeDestination(c.From, *target, destination)) << c.Label;
        ExpectNear(destination, c.Expected, 1e-4f, c.Label);
    }
}
