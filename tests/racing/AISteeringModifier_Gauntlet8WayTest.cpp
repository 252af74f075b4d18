// Grid steering faces the eight grid directions (or only +x and -x) toward the next point with a dead zone of 10
// units an axis; the fallback destination lies just across the nearest navigation boundary from a point.

#include "AI/goals/SteeringSupport.h"
#include "AI/pathfinding/PathDataSupport.h"

#include "Components/AISteeringModifier_Gauntlet8Way.h"
#include "Components/AISteeringModifier_Sideways2Way.h"
#include "Components/GauntletPathingUtils.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/math/MathDefines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A script opened on an empty text, with the natives registered.
void OpenScript(CScript& script, CResourceObject_Script& resource, const ScriptFuncInfo* natives)
{
    ASSERT_TRUE(script.Open(nullptr, nullptr, resource, "gauntlet"));
    script.Register(natives);
}

class GauntletSteeringTest : public SteeringTest
{
protected:
    CAISteeringModifier::COutput Steer(CAISteeringModifier& modifier, const C3DVector& offset)
    {
        CAISteeringModifier::COutput out;
        out.UseSteering = out.UseThrottle = out.ApplyForce = true;
        const std::vector<C3DVector> path{Owner->GetPosition() + offset, C3DVector(9999, 9999, 0)};
        modifier.Update(out, 0.02f, *Owner, *Brain, path, 150.0f);
        return out;
    }
};
} // namespace

TEST_F(GauntletSteeringTest, EightWaySteeringFacesTheGridDirectionOutsideTheDeadZone)
{
    Owner->SetPosition(C3DVector(100, 200, 0));
    CAISteeringModifier_Gauntlet8Way eightWay(Name("grid"));
    CAISteeringModifier_Sideways2Way sideways(Name("sideways"));
    const float quarter = PI / 4.0f;
    const struct
    {
        C3DVector Offset;
        float EightWay;
        float Sideways;
    } cases[] = {
        {C3DVector(50, 5, 0), 0.0f, 0.0f},          {C3DVector(50, 50, 0), quarter, 0.0f},
        {C3DVector(5, 5, 0), 0.0f, 0.0f},           {C3DVector(-50, 50, 0), 3 * quarter, PI},
        {C3DVector(-50, -11, 30), -3 * quarter, PI}, {C3DVector(0, -50, 0), -2 * quarter, 0.0f},
        {C3DVector(10, 10.5f, 0), 2 * quarter, 0.0f}, {C3DVector(-10.5f, 0, 0), PI, PI},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Offset.GetAsString().c_str()));
        const CAISteeringModifier::COutput grid = Steer(eightWay, c.Offset);
        EXPECT_NEAR(CEulerRotation::WrapAngle(grid.Rotation.Yaw - c.EightWay), 0.0f, 1e-5f);
        EXPECT_EQ(grid.Rotation.Pitch, 0.0f);
        EXPECT_EQ(grid.Rotation.Roll, 0.0f);
        EXPECT_EQ(grid.Speed, 150.0f);
        EXPECT_FALSE(grid.UseSteering || grid.UseThrottle || grid.ApplyForce);
        const CAISteeringModifier::COutput side = Steer(sideways, c.Offset);
        EXPECT_NEAR(CEulerRotation::WrapAngle(side.Rotation.Yaw - c.Sideways), 0.0f, 1e-5f);
        EXPECT_EQ(side.Speed, 150.0f);
        EXPECT_FALSE(side.UseSteering || side.UseThrottle || side.ApplyForce);
    }
    // East is exactly heading 0, the same as a direction's angle about the vertical everywhere else.
    EXPECT_EQ(Steer(eightWay, C3DVector(50, 5, 0)).Rotation.Yaw, 0.0f);
    EXPECT_EQ(Steer(eightWay, C3DVector(50, 50, 0)).Rotation.Yaw, C3DVector(1, 1, 0).GetAngleZ());

    // An empty path asks for no movement.
    CAISteeringModifier::COutput out;
    eightWay.Update(out, 0.02f, *Owner, *Brain, {}, 150.0f);
    EXPECT_EQ(out.Speed, 0.0f);
}

TEST_F(GauntletSteeringTest, BothModifiersAreMadeByNameUnderTheSteeringModifier)
{
    for (const char* name : {"CAISteeringModifier_Gauntlet8Way", "CAISteeringModifier_Sideways2Way"})
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetClass().GetName(), CString(name));
        EXPECT_EQ(made->GetClass().GetParent(), &Class_CAISteeringModifier) << name;
    }
}

TEST_F(GauntletSteeringTest, TheFallbackDestinationLiesHalfTheBodyAcrossTheNearestBoundary)
{
    CPathDataBuilder builder(100.0f);
    // A wall along y = 0, and a farther one that is not the nearest.
    builder.Wall(-500, 0, 500, 0, 0, 1);
    builder.Wall(-500, -90, 500, -90, 0, -1);
    builder.Wall(2000, -500, 2000, 500, -1, 0);
    const CResourceObject_PathData& data = *builder.Done();
    Physics->ReadFromXML(*Parse("<c><Primitives><Box><Size x='60' y='20' z='20'/></Box></Primitives></c>"));
    ASSERT_FLOAT_EQ(Physics->GetBounds().Size.X, 60.0f);

    C2DVector result;
    // 40 outside the wall; the object is 60 wide: 30 inside.
    ASSERT_TRUE(CGauntletPathingUtils::GetFallbackDestination(data, *Owner, C3DVector(7, -40, 0), result));
    EXPECT_NEAR(result.X, 7.0f, 1e-4f);
    EXPECT_NEAR(result.Y, 30.0f, 1e-4f);
    // On the wall itself there is no side to go to.
    ASSERT_TRUE(CGauntletPathingUtils::GetFallbackDestination(data, *Owner, C3DVector(7, 0, 0), result));
    EXPECT_NEAR(result.Y, 0.0f, 1e-4f);
    // No wall within 100 units on each axis.
    EXPECT_FALSE(CGauntletPathingUtils::GetFallbackDestination(data, *Owner, C3DVector(1000, 300, 0), result));

    // Without a body the point is the wall's.
    CWorldObject* bodiless = NewObject("bodiless");
    ASSERT_TRUE(CGauntletPathingUtils::GetFallbackDestination(data, *bodiless, C3DVector(7, -40, 0), result));
    EXPECT_NEAR(result.Y, 0.0f, 1e-4f);
}

TEST_F(GauntletSteeringTest, TheLuaFallbackDestinationReturnsTwoNumbersOrNone)
{
    CPathDataBuilder builder(100.0f);
    builder.Wall(-500, 0, 500, 0, 0, 1);
    Physics->ReadFromXML(*Parse("<c><Primitives><Box><Size x='60' y='20' z='20'/></Box></Primitives></c>"));
    CResourceObject_Script resource("gauntlet.lua");
    CScript script;
    const ScriptFuncInfo functions[] = {
        {CGauntletPathingUtils::ScriptGetFallbackPathingDestination, "GauntletGetFallbackPathingDestination"},
        {nullptr, nullptr}};
    OpenScript(script, resource, functions);
    script.SetGlobal("Mover", Owner);
    const char* const call = "Count = select('#', GauntletGetFallbackPathingDestination(Mover, 7, -40, 0)) "
                             "X, Y = GauntletGetFallbackPathingDestination(Mover, 7, -40, 0)";
    auto count = [&] {
        CaptureStdoutOf([&] { EXPECT_TRUE(script.LoadString(call)); });
        return script.CallIntFunction("GetCount", CManagedPropertyArray());
    };
    ASSERT_TRUE(script.LoadString("function GetCount() return Count end "
                                  "function Thirty() return math.abs(X - 7) < 0.001 and math.abs(Y - 30) < 0.001 end"));
    // No pathing system, then one without path data.
    EXPECT_EQ(count(), 0);
    AddAvoidanceWorld();
    EXPECT_EQ(count(), 0);
    Pathing->SetPathData(builder.Done());
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(script.CallBoolFunction("Thirty", CManagedPropertyArray()));
    CaptureStdoutOf([&] {
        EXPECT_TRUE(script.LoadString("Count = select('#', GauntletGetFallbackPathingDestination(nil, 7, -40, 0))"));
    });
    EXPECT_EQ(script.CallIntFunction("GetCount", CManagedPropertyArray()), 0);
}
