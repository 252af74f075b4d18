// The car: its default wheels and curves, its data file, activation; the driving step on flat terrain (drive curve,
// velocity driving, sliding, steering), falling and landing, hanging wheels, cars that meet, and the resolver.

#include "components/PhysicsBodySupport.h"
#include "support/LogLines.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/VehicleCollisionResolver.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using Vehicle = CObjectComponent_WheeledVehiclePhysics;

namespace
{
// A car body 200 long, 100 wide and 50 high whose origin is the middle of its bottom.
const char* const PhysicsCarXml = "<c><Primitives><Box><Position x='-100' y='-50' z='0'/><Size x='200' y='100' z='50'/></Box>"
                           "</Primitives></c>";

} // namespace

// Shared set-up for the car tests. Terrain() must run before Car(), because adding a car to the
// world already makes it settle on whatever lies below it. Heights in the tests are counted from
// Level, and several loops remove their cars themselves so that the next row starts without them.
class WheeledVehicle : public PhysicsBodyTest
{
protected:
    // Flat ground at height Level over -1000..1000 in X and Y.
    void Terrain()
    {
        Heightmap = new CResourceObject_Heightmap(CString("flat"));
        // 21 samples make 20 gaps of 100 units, so the field is 2000 wide, and the object's
        // position of -1000 centres it on the origin.
        Heightmap->Resize(21, 21);
        Heightmap->SetHorizontalScale(100.0f);
        Heightmap->SetVerticalScale(1.0f);
        // The heightmap goes in before the ground enters the world, which takes only bodies with a primitive.
        CWorldObject* object = NewObject("ground", false);
        // The ground's height comes from the object's Z, not from the samples, so a flat field is
        // enough for any Level.
        object->SetPosition(C3DVector(-1000, -1000, Level));
        auto* ground = new CObjectComponent_HeightmapPhysics(Named("terrain"));
        object->AddObjectComponent(*ground, true);
        ground->SetHeightmapResource(Heightmap.Get());
        TheWorld->AddObject(*object, true);
    }
    // A car on the ground: activation settles it there.
    Vehicle* Car(const C3DVector& at = C3DVector(), const char* name = "car")
    {
        // The Z of the given position is a height above the ground: 0 places the car's bottom on
        // the surface, not at world zero.
        return Body<Vehicle>(PhysicsCarXml, at + C3DVector(0, 0, Level), name);
    }
    static C3DVector Position(const Vehicle& car) { return car.GetOwner()->GetPosition(); }
    // Full throttle and half steering for 0.6 s; where the car ends up.
    static C3DVector DriveAndSteer(Vehicle& car)
    {
        car.SetThrottle(1.0f);
        car.SetSteering(0.5f);
        for (int i = 0; i < 30; ++i)
            car.Update(0.02f);
        return Position(car);
    }
    // The change of the measured forward speed over one throttle step, per second.
    static float Acceleration(Vehicle& car, float speed, float dt = 0.01f)
    {
        // The speed is set anew on each call, so results do not depend on earlier calls; throttle,
        // steering and the averages do carry over. For example, 100 becoming 101.5 after 0.01 s
        // returns 150.
        car.SetCurrentVelocity(C3DVector(speed, 0, 0));
        car.Update(dt);
        return (car.GetCurrentVelocity().X - speed) / dt;
    }
    CGameComponent_PhysicsSystem_Simple* Simple() const
    {
        // The cast gives null when the world runs another kind of physics system; the collision
        // queue is read through this type.
        return dynamic_cast<CGameComponent_PhysicsSystem_Simple*>(System());
    }

    // Not zero, so that a height check that leaves out the ground's own position fails.
    static constexpr float Level = 50.0f;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
};

TEST_F(WheeledVehicle, ADefaultCarHasFourWheelsGripThreeAndTopSpeed400AndTakesItsNameFromTheBiped)
{
    Vehicle car;
    const std::string name = car.GetName().GetString().c_str();
    // Searching backwards from index 0 can match only at the very start, so this is a starts-with
    // check; the next check asks that a suffix follows the prefix.
    EXPECT_EQ(name.rfind("CObjectComponent_BipedPhysics_", 0), 0u) << name;
    EXPECT_GT(name.size(), std::string("CObjectComponent_BipedPhysics_").size()) << name;
    EXPECT_EQ(&car.GetClass(), &Class_CObjectComponent_WheeledVehiclePhysics);
    EXPECT_EQ(Class_CObjectComponent_WheeledVehiclePhysics.GetParent(), &Class_CObjectComponent_BipedPhysics);

    // Wheels 0 and 2 are the front ones at X 50, wheels 1 and 3 the rear ones at X -40. That gives
    // the wheelbase of 50 - (-40) = 90 checked below.
    const C3DVector mounts[] = {{50, 50, 0}, {-40, 50, 0}, {50, -50, 0}, {-40, -50, 0}};
    ASSERT_EQ(car.GetWheels().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(car.GetWheels()[i]->MountPosition, mounts[i]) << i;
        EXPECT_EQ(car.GetWheels()[i]->Radius, 20.0f);
        EXPECT_EQ(car.GetWheels()[i]->LowestOffset, -40.0f);
    }
    EXPECT_EQ(car.GetWheelbase(), 90.0f);
    EXPECT_EQ(car.GetTireGrip(), 3.0f);
    EXPECT_EQ(car.GetTopSpeed(), 400.0f);
    EXPECT_TRUE(car.IsAffectedByGravity());
    EXPECT_EQ(car.GetThrottle(), 0.0f);

    // The class factory makes one too.
    std::unique_ptr<CObjectBase> made(
        CClass::GetClassManager()->CreateClassFromName("CObjectComponent_WheeledVehiclePhysics"));
    // The cast works on the raw pointer, so the unique_ptr keeps ownership and frees the object
    // even if the cast fails.
    ASSERT_NE(dynamic_cast<Vehicle*>(made.get()), nullptr);
}

TEST_F(WheeledVehicle, WheelElementsMoveOnlyWheelsZeroToThreeAndMissingCoordinatesAreZero)
{
    Vehicle car(Named("car"));
    CaptureStdoutOf([&] {
        car.ReadFromXML(*Parse("<c><Wheel index='4' x='1' y='2' z='3'/><Wheel index='-1' x='9'/>"
                               "<Wheel index='1' x='-60'/><Properties TireGrip='2.5'/></c>"));
    });
    // The element gives only x, so y becomes 0 instead of keeping the default 50: an element
    // replaces the whole mount, not single coordinates.
    EXPECT_EQ(car.GetWheels()[1]->MountPosition, C3DVector(-60, 0, 0));
    EXPECT_EQ(car.GetWheels()[0]->MountPosition, C3DVector(50, 50, 0));
    EXPECT_EQ(car.GetWheels()[2]->MountPosition, C3DVector(50, -50, 0));
    EXPECT_EQ(car.GetWheels()[3]->MountPosition, C3DVector(-40, -50, 0));
    // Wheels 0 and 1 decide the wheelbase: 50 - (-60) = 110. Wheels 2 and 3 are still 90 apart and
    // do not count.
    EXPECT_EQ(car.GetWheelbase(), 110.0f);
    EXPECT_EQ(car.GetTireGrip(), 2.5f);
}

// Not-a-number or absurd wheel mounts, grips and acceleration keys are refused with a warning: what the car had stays,
// and it drives on with finite positions.
TEST_F(WheeledVehicle, AbsurdWheelsGripOrCurveKeysAreRefusedAndTheCarStaysFinite)
{
    Terrain();
    const struct
    {
        const char* Xml;
        // Matched as a part of the log right after the class name, so the shorter entries check
        // only how the message begins.
        const char* Logged;
    } cases[] = {
        {"<Wheel index='1' x='nan' y='50'/>", "wheel 1 at (nan, 50, 0) is outside +-10000; it stays at (-40, 50, 0)"},
        {"<Wheel index='0' x='50' y='1e30' z='0'/>", "wheel 0 at (50, 1e+30, 0) is outside"},
        {"<Wheel index='2' z='-inf'/>", "wheel 2 at (0, 0, -inf) is outside"},
        {"<Properties TireGrip='nan'/>", "TireGrip nan is outside 0 to 20; it stays 3"},
        {"<Properties TireGrip='1e38'/>", "TireGrip 1e+38 is outside"},
        {"<Properties TireGrip='-1'/>", "TireGrip -1 is outside"},
        {"<AccelerationCurve><Array class='f32'><object Index='0' class='f32' Time='0' Value='30'/>"
         "<object Index='1' class='f32' Time='inf' Value='2'/></Array></AccelerationCurve>",
         "acceleration key inf -> 2 is outside +-100000; the curve stays as it was"},
        {"<AccelerationCurve><Array class='f32'><object Index='0' class='f32' Time='0' Value='nan'/>"
         "</Array></AccelerationCurve>",
         "acceleration key 0 -> nan is outside"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        CLogLines log;
        // The car starts 100 above the ground and its data has no primitives, so each row also
        // covers falling and landing with the refused value.
        Vehicle* car = Body<Vehicle>(std::string("<c>") + c.Xml + "</c>", C3DVector(0, 0, Level + 100), "odd");
        EXPECT_TRUE(log.Contains(std::string("WARNING: CObjectComponent_WheeledVehiclePhysics: ") + c.Logged))
            << log.Text;
        EXPECT_EQ(car->GetTireGrip(), 3.0f);
        // The first curve row has a good key at 0 before the infinite one. One bad key refuses the
        // whole list, so the top speed is still that of the default curve.
        EXPECT_EQ(car->GetTopSpeed(), 400.0f);
        EXPECT_EQ(car->GetWheels()[0]->MountPosition, C3DVector(50, 50, 0));
        EXPECT_EQ(car->GetWheels()[1]->MountPosition, C3DVector(-40, 50, 0));
        // The row for this wheel gives only z. The missing x and y are read as 0 before the range
        // check, which is why its message shows (0, 0, -inf), and the refusal leaves all three
        // coordinates alone.
        EXPECT_EQ(car->GetWheels()[2]->MountPosition, C3DVector(50, -50, 0));
        const C3DVector at = DriveAndSteer(*car);
        // A single not-a-number in mount, grip or curve would spread through the step into the
        // position, so 30 steps of driving show whether one slipped in.
        EXPECT_TRUE(std::isfinite(at.X) && std::isfinite(at.Y) && std::isfinite(at.Z));
        // Without this the next row's car would start on top of this one, and the two would meet.
        TheWorld->RemoveObject(*car->GetOwner(), true, false);
    }
}

TEST_F(WheeledVehicle, AWrittenCarReadsBackTheSame)
{
    // The file has to exist before the car is read, since the ImpactSFX element loads it by its
    // path.
    Folder.WriteFile("sfx/impact.sfx", "<object class='CResourceObject_AudioSamplePlayer'/>");
    Vehicle first(Named("first"));
    CaptureStdoutOf([&] {
        first.ReadFromXML(*Parse(
            "<c><AccelerationCurve><Array class='f32'><object Index='0' class='f32' Time='0' Value='30'/>"
            "<object Index='1' class='f32' Time='500' Value='2'/></Array></AccelerationCurve>"
            "<ImpactSFX resource='sfx/impact.sfx'/><Properties TireGrip='4'/>"
            "<Wheel index='0' x='70' y='45' z='10'/><Wheel index='3' x='-55' y='-45' z='5'/></c>"));
    });
    // Needed for the later comparison of the two sounds, which would also hold if neither car had
    // loaded one.
    ASSERT_NE(first.GetImpactSFX(), nullptr);
    // The top speed is the time of the last curve key, here 500, since the curve maps speed to
    // acceleration.
    EXPECT_EQ(first.GetTopSpeed(), 500.0f);

    CXmlElement written(CString("object"));
    first.WriteToXML(written, true);
    Vehicle second(Named("second"));
    CaptureStdoutOf([&] { second.ReadFromXML(written); });

    // Stops the test here if keys are lost, as the loop below indexes both of them.
    ASSERT_EQ(second.AccelerationCurve.Keyframes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(second.AccelerationCurve.Keyframes[i].Time, first.AccelerationCurve.Keyframes[i].Time);
        EXPECT_EQ(second.AccelerationCurve.Keyframes[i].Value, first.AccelerationCurve.Keyframes[i].Value);
    }
    // Compares pointers: reading the same path twice has to give the same resource object, not a
    // second copy.
    EXPECT_EQ(second.GetImpactSFX(), first.GetImpactSFX());
    EXPECT_EQ(second.GetTireGrip(), 4.0f);
    // Wheels 1 and 2 were not in the first car's data, so this also shows that default mounts are
    // written out.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(second.GetWheels()[i]->MountPosition, first.GetWheels()[i]->MountPosition) << i;

    // A car without an impact sound writes an empty path, which reads back as none.
    Vehicle plain(Named("plain"));
    CXmlElement plainXml(CString("object"));
    plain.WriteToXML(plainXml, true);
    const CXmlElement* sound = plainXml.getChildByName(CString("ImpactSFX"));
    ASSERT_NE(sound, nullptr);
    // The fallback "x" tells an empty attribute from a missing one, which would return "x" and
    // fail here.
    EXPECT_TRUE(sound->getStringAttribute("resource", CString("x")).empty());
    // The second car still holds its sound from the read above, so an empty path has to clear it
    // and not just skip it.
    CaptureStdoutOf([&] { second.ReadFromXML(plainXml); });
    EXPECT_EQ(second.GetImpactSFX(), nullptr);
}

TEST_F(WheeledVehicle, ActivationGivesTheBrainTheTopSpeedAndSettlesTheCarWithOneTwoSecondUpdate)
{
    Terrain();
    // Built by hand instead of with Car(), because the brain must be on the object before
    // activation for the car to find it.
    CWorldObject* object = NewObject("car", false);
    object->SetPosition(C3DVector(0, 0, Level + 300));
    auto* brain = new CObjectComponent_AIBrain(Named("brain"));
    object->AddObjectComponent(*brain, true);
    auto* car = new Vehicle(Named("physics"));
    CaptureStdoutOf([&] { car->ReadFromXML(*Parse(PhysicsCarXml)); });
    object->AddObjectComponent(*car, true);
    // Adding the object to the world activates the car, which hands its top speed to the brain and
    // falls the 300 units to the ground. No Update is called by the test itself.
    CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });

    const auto* speed = brain->GetProperty<CProperty_Float>(Named("DesiredSpeed"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetValue(), 400.0f);
    EXPECT_FLOAT_EQ(car->GetBounceClock(), 2.0f);
    // Down on the ground, its wheels touching.
    EXPECT_NEAR(Position(*car).Z, Level, 0.03f);
    // The car rests a small gap above the surface, at most 0.03, and never exactly on it. The
    // landing test checks the same bounds.
    EXPECT_GT(Position(*car).Z, Level);
    EXPECT_TRUE(car->IsOnGround());
    EXPECT_TRUE(car->HasWheelContact());
}

TEST_F(WheeledVehicle, FullThrottleOnFlatGroundFollowsTheAccelerationCurve)
{
    Terrain();
    Vehicle* car = Car();
    car->SetThrottle(1.0f);
    const struct
    {
        float Speed;
        // Values of the default curve. Between 100 and 300 it is a straight line, so 150 gives 150
        // - 50 * 0.5 = 125, which the velocity driving test expects. Past the last key at 400 the
        // value 1 is held, as the row for 550 shows.
        float Expected;
    } cases[] = {{0, 20}, {100, 150}, {300, 50}, {400, 1}, {550, 1}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(Acceleration(*car, c.Speed), c.Expected, 0.05f) << c.Speed;
        // Along the heading, nothing else moves the car sideways.
        EXPECT_NEAR(car->GetCurrentVelocity().Y, 0.0f, 1e-4f) << c.Speed;
    }
}

TEST_F(WheeledVehicle, StandingWithoutThrottleThereIsNoForceAndSteeringTurnsNothing)
{
    Terrain();
    // Away from the origin, so that a position reset to zero would be noticed.
    Vehicle* car = Car(C3DVector(100, 200, 0));
    car->SetThrottle(0.0f);
    car->SetSteering(1.0f);
    for (int i = 0; i < 20; ++i)
        car->Update(0.02f);
    EXPECT_NEAR(Position(*car).X, 100.0f, 1e-4f);
    EXPECT_NEAR(Position(*car).Y, 200.0f, 1e-4f);
    EXPECT_NEAR(car->GetCurrentVelocity().GetMagnitude2D(), 0.0f, 1e-4f);
    // Compared exactly: a standing car gets no yaw rate at all, not one that decays again.
    EXPECT_EQ(car->GetYawRate(), 0.0f);
    EXPECT_NEAR(car->GetOwner()->GetRotation().ToEuler().Yaw, 0.0f, 1e-6f);
}

TEST_F(WheeledVehicle, AVelocityDrivenCarDrivesOnlyWhenItsDesiredSpeedIsAheadOfItsSpeed)
{
    Terrain();
    Vehicle* car = Car();
    const struct
    {
        float Desired;
        float Speed;
        float Acceleration;
    } cases[] = {
        {200.0f, 199.99995f, 0.0f}, // within the band: no drive
        {200.0f, 150.0f, 125.0f},   // behind: full drive
        {200.0f, 250.0f, 0.0f},     // ahead of a forward target: no brake either
        {-100.0f, 0.0f, -20.0f},    // a target behind: reverse
    };
    for (const auto& c : cases)
    {
        // Setting a velocity takes over from the throttle as the car's control, which the next
        // check confirms. The drive then depends on how the desired speed compares with the
        // measured one.
        car->SetVelocity(C3DVector(c.Desired, 0, 0));
        EXPECT_FALSE(car->IsThrottleSet());
        // A car told to go backwards uses the curve with a throttle of -1, so the standing drive
        // of 20 becomes -20. A car that is too fast for a forward target simply gets 0.
        EXPECT_NEAR(Acceleration(*car, c.Speed), c.Acceleration, 0.05f) << c.Speed;
    }
    // The averaged throttle of the last five steps: five full, then one inside the band.
    car->SetVelocity(C3DVector(200, 0, 0));
    // Five steps fill the averaging window and push out the steps of the table above.
    for (int i = 0; i < 5; ++i)
        Acceleration(*car, 150.0f);
    EXPECT_FLOAT_EQ(car->GetAverageThrottle(), 1.0f);
    // Each step ends at 150 + 125 * 0.01 = 151.25, yet the average is 150, so the speed is sampled
    // before the drive is added.
    EXPECT_FLOAT_EQ(car->GetAverageSpeed(), 150.0f);
    Acceleration(*car, 199.99995f);
    // The oldest full step drops out and a zero comes in: (4 * 1 + 0) / 5 = 0.8.
    EXPECT_FLOAT_EQ(car->GetAverageThrottle(), 0.8f);
}

TEST_F(WheeledVehicle, GasWhileRollingBackSlidesFourTimesAsHardAsItGrips)
{
    Terrain();
    Vehicle* car = Car();
    // Sliding strength grip x 10 = 30; gas: sliding factor 4 and the standing drive of 20; coasting: the factor of
    // a sideways slide (1 - slide(0)) and the coasting drag of 50.
    const float sideways = 1.0f - (-3.0f + 3.0f / (1.0f + 0.258819f));
    // Worked out, the rows are 140 with gas and about 98.5 when coasting: sideways is 1 - (-3 +
    // 2.3832) = 1.6168, times 30 is 48.5, plus the drag of 50.
    const struct
    {
        float Throttle;
        float Expected;
    } cases[] = {{1.0f, 4.0f * 30.0f + 20.0f}, {0.0f, sideways * 30.0f + 50.0f}};
    for (const auto& c : cases)
    {
        car->SetThrottle(c.Throttle);
        // Positive in both rows, because the car rolls backwards and the forces slow it: with gas,
        // -50 becomes -48.6 after 0.01 s.
        EXPECT_NEAR(Acceleration(*car, -50.0f), c.Expected, 0.05f) << c.Throttle;
    }
}

TEST_F(WheeledVehicle, DriftSteeringDoublesTheSteeringGainAtSixHundredButNotAt250)
{
    Terrain();
    Vehicle* car = Car();
    const float dt = 0.01f;
    const struct
    {
        float Speed;
        float Factor;
    } cases[] = {{600.0f, 2.0f}, {250.0f, 1.0f}};
    for (const auto& c : cases)
    {
        float rates[2];
        for (int drift = 0; drift < 2; ++drift)
        {
            // Speed and yaw rate are set back for every measurement, and ProcessSteering runs
            // without Update, so no drive changes the speed in between.
            car->SetCurrentVelocity(C3DVector(c.Speed, 0, 0));
            car->SetDriftSteering(drift == 1);
            car->SetSteering(1.0f);
            // An angular push adds to the yaw rate at once, so pushing by the negative of the
            // current rate brings it to zero.
            car->ApplyInstanateousAngularForce(-car->GetYawRate());
            car->ProcessSteering(dt);
            // Undo the decay of 2 pi dt to read the steering's own gain.
            rates[drift] = car->GetYawRate() + 2.0f * 3.1415927f * dt;
        }
        // The plain gain is 0.6 for this step at both speeds. The rate read back is about 0.537,
        // as the decay has already taken 0.063 off it.
        EXPECT_NEAR(rates[0], 0.6f * 100.0f * dt, 1e-4f) << c.Speed;
        EXPECT_NEAR(rates[1] / rates[0], c.Factor, 1e-4f) << c.Speed;
    }
}

TEST_F(WheeledVehicle, SteeringWithANonPositiveStepChangesNothing)
{
    Terrain();
    Vehicle* car = Car();
    car->SetCurrentVelocity(C3DVector(300, 0, 0));
    car->SetSteering(1.0f);
    // Gives the car a yaw rate that a running step would change both by steering and by decay.
    car->ApplyInstanateousAngularForce(2.0f);
    for (float dt : {0.0f, -0.1f})
    {
        car->ProcessSteering(dt);
        // Exact equality shows that neither the gain nor the decay was applied; a negative step
        // would otherwise turn the decay into growth.
        EXPECT_EQ(car->GetYawRate(), 2.0f);
        // The rotation speed is the angle turned divided by the step, so a step of zero would make
        // it infinite or not a number.
        EXPECT_TRUE(std::isfinite(car->GetRotationSpeed()));
    }
}

TEST_F(WheeledVehicle, AFallingCarIsLiftedOntoTheGroundInOnePassAndAsksForABounce)
{
    Terrain();
    const struct
    {
        float Height;
        // A positive target is the expected value itself. The -1 marks the row whose target is
        // worked out from the measured fall speed.
        float Target;
    } cases[] = {{300.0f, 20.0f}, {1.0f, -1.0f}};
    for (const auto& c : cases)
    {
        Vehicle* car = Car();
        car->GetOwner()->SetPosition(C3DVector(0, 0, Level + c.Height));
        int steps = 0;
        // The limit of 200 steps is 4 s of falling; it keeps the test from hanging if the car
        // never lands.
        while (steps < 200)
        {
            ++steps;
            car->Update(0.02f);
            if (car->IsOnGround())
                break;
            // Until the step that reports the ground, the car has to stay above it, so a fast fall
            // must not end below the surface.
            ASSERT_GT(Position(*car).Z, Level);
            EXPECT_LT(car->GetDesiredVelocity().Z, 0.0f);
        }
        ASSERT_TRUE(car->IsOnGround()) << c.Height;
        EXPECT_EQ(car->GetDesiredVelocity().Z, 0.0f);
        EXPECT_GT(Position(*car).Z, Level);
        EXPECT_LE(Position(*car).Z, Level + 0.03f);
        EXPECT_NEAR(Position(*car).X, 0.0f, 1e-4f);
        // The landing has cleared the downward velocity, so the fall speed has to be read from the
        // previous one.
        const float fall = car->GetPreviousVelocity().Z;
        ASSERT_LT(fall, 0.0f);
        // A low fall asks for a fifth of its speed: a fall at -30 would give 6. The high fall gets
        // the fixed 20.
        const float expected = c.Target > 0 ? c.Target : -0.2f * fall;
        // The fifth of the fall speed must lie within the limit of 20, or the formula would not
        // apply to the low row.
        EXPECT_LT(expected, 20.01f);
        EXPECT_FLOAT_EQ(car->GetBounceTarget(), expected) << c.Height;
        TheWorld->RemoveObject(*car->GetOwner(), true, false);
    }
}

TEST_F(WheeledVehicle, AWheelFarAboveTheGroundHangsAtItsLowestWithoutContact)
{
    Terrain();
    Vehicle* car = Car();
    // A car held in the air: its own step does not move it.
    car->SetAffectedByGravity(false);
    // The wheels reach at most 40 below their mounts and have a radius of 20, so the ground 221
    // below is far out of reach.
    car->GetOwner()->SetPosition(C3DVector(0, 0, Level + 221));
    float speed = car->GetWheels()[0]->VerticalSpeed;
    for (int i = 0; i < 10; ++i)
    {
        car->Update(0.05f);
        EXPECT_FALSE(car->HasWheelContact()) << i;
        // The wheel's speed drops by 1000 per second, 50 for each step of 0.05 s. It goes on
        // dropping while the wheel is already held at its lowest offset.
        EXPECT_NEAR(car->GetWheels()[0]->VerticalSpeed, speed - 50.0f, 1e-3f) << i;
        speed = car->GetWheels()[0]->VerticalSpeed;
    }
    for (const Vehicle::CWheelInfo* wheel : car->GetWheels())
        EXPECT_EQ(wheel->Height, wheel->MountPosition.Z - 40.0f);

    // Lower, the same wheel reaches the ground.
    car->GetOwner()->SetPosition(C3DVector(0, 0, Level + 30));
    car->Update(0.05f);
    EXPECT_TRUE(car->HasWheelContact());
    // Contact clears the speed gathered over the ten hanging steps; otherwise it would carry on
    // from there.
    EXPECT_EQ(car->GetWheels()[0]->VerticalSpeed, 0.0f);
    // Heights are relative to the car: the ground is at -30, and the wheel's centre sits one
    // radius above it, at -30 + 20 = -10.
    EXPECT_NEAR(car->GetWheels()[0]->Height, -10.0f, 1e-3f);
}

TEST_F(WheeledVehicle, TwoCarsCloseTogetherNeverCorrectEachOtherAndQueueOnePairPerFrame)
{
    Terrain();
    Vehicle* first = Car(C3DVector(0, 0, 0), "first");
    // The bodies are 200 long and 120 apart, so they overlap by 200 - 120 = 80 from the start.
    Vehicle* second = Car(C3DVector(120, 0, 0), "second");
    ASSERT_NE(Simple(), nullptr);
    // The pairs of the settling steps, with their pushes, go first.
    Simple()->PostWorldUpdate(0.0f);
    // Pushes are collected in a list, and the checks below count its entries, so leftovers from
    // settling would spoil them.
    first->ClearInstantaneousForces();
    second->ClearInstantaneousForces();
    for (int frame = 0; frame < 3; ++frame)
    {
        first->Update(0.02f);
        second->Update(0.02f);
        // A car's own step leaves the overlap alone. Only the resolver separates cars, through
        // pushes that take effect in a later step.
        EXPECT_NEAR(Position(*first).X, 0.0f, 1e-4f);
        EXPECT_NEAR(Position(*second).X, 120.0f, 1e-4f);
        // Both cars have stepped and each overlaps the other, yet the pair is queued once, with
        // the car that stepped first in front.
        ASSERT_EQ(Simple()->GetQueuedCollisions().size(), 1u) << frame;
        // A reference into the queue, so it has to be read before PostWorldUpdate empties it.
        const auto& queued = Simple()->GetQueuedCollisions()[0];
        // Comparing addresses works because Get() hands out one shared resolver.
        EXPECT_EQ(queued.Resolver, &CVehicleCollisionResolver::Get());
        EXPECT_EQ(queued.First.Get(), first->GetPhysicsElement());
        EXPECT_EQ(queued.Second.Get(), second->GetPhysicsElement());
        // Runs the resolver on the queued pair and then empties the queue.
        Simple()->PostWorldUpdate(0.02f);
        EXPECT_TRUE(Simple()->GetQueuedCollisions().empty());
        // The resolver pushed them apart by half the overlap of 80 each.
        ASSERT_EQ(first->GetInstantaneousForces().size(), 1u);
        EXPECT_NEAR(first->GetInstantaneousForces()[0].X, -40.0f, 1e-3f);
        ASSERT_EQ(second->GetInstantaneousForces().size(), 1u);
        EXPECT_NEAR(second->GetInstantaneousForces()[0].X, 40.0f, 1e-3f);
        // Dropping the pushes keeps the cars in place, so every frame starts with the same overlap
        // and must give the same result.
        first->ClearInstantaneousForces();
        second->ClearInstantaneousForces();
    }
}

TEST_F(WheeledVehicle, TheResolverPushesOverlappingCarsApartAndCarsOnOnePointAlongX)
{
    Terrain();
    const struct
    {
        float Distance;
        // Half the overlap of the 200 long bodies: (200 - 150) / 2 = 25 and (200 - 0.0005) / 2 =
        // 99.99975. At 200 they only touch, which already counts as no overlap.
        float Push;
    } cases[] = {{150.0f, 25.0f}, {0.0f, 100.0f}, {0.0005f, 99.99975f}, {200.0f, 0.0f}, {250.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // The first car stands on the +X side, so its push is positive. At distance 0 the centres
        // give no direction, and it is still the first car that goes towards +X.
        Vehicle* a = Car(C3DVector(c.Distance, 0, 0), "a");
        Vehicle* b = Car(C3DVector(0, 0, 0), "b");
        // Handles the pairs queued while settling, so their pushes can be cleared and do not mix
        // with those of the direct call below.
        Simple()->PostWorldUpdate(0.0f);
        a->ClearInstantaneousForces();
        b->ClearInstantaneousForces();
        a->SetCurrentVelocity(C3DVector());
        b->SetCurrentVelocity(C3DVector());
        CVehicleCollisionResolver::Get().ResolveCollision(*a->GetPhysicsElement(), *b->GetPhysicsElement(), 0.02f);
        if (c.Push == 0.0f)
        {
            // No overlap means no entry in the list, not an entry of zero.
            EXPECT_TRUE(a->GetInstantaneousForces().empty()) << c.Distance;
            EXPECT_TRUE(b->GetInstantaneousForces().empty()) << c.Distance;
        }
        else
        {
            ASSERT_EQ(a->GetInstantaneousForces().size(), 1u) << c.Distance;
            ASSERT_EQ(b->GetInstantaneousForces().size(), 1u) << c.Distance;
            const C3DVector pushA = a->GetInstantaneousForces()[0];
            const C3DVector pushB = b->GetInstantaneousForces()[0];
            EXPECT_NEAR(pushA.X, c.Push, 1e-3f) << c.Distance;
            EXPECT_NEAR(pushB.X, -c.Push, 1e-3f) << c.Distance;
            EXPECT_EQ(pushA.Y, 0.0f);
            EXPECT_EQ(pushB.Y, 0.0f);
            // The pushes act at the next step and leave both cars where they can be.
            a->Update(0.02f);
            b->Update(0.02f);
            EXPECT_TRUE(std::isfinite(Position(*a).X) && std::isfinite(Position(*b).X)) << c.Distance;
            // The gap has to grow, which also shows that the pushes have the right signs once they
            // are turned into movement.
            EXPECT_GT(Position(*a).X - Position(*b).X, c.Distance) << c.Distance;
            EXPECT_TRUE(std::isfinite(a->GetYawRate()) && std::isfinite(b->GetYawRate()));
        }
        TheWorld->RemoveObject(*a->GetOwner(), true, false);
        TheWorld->RemoveObject(*b->GetOwner(), true, false);
        // The updates above can queue this pair again, so the queue is emptied before the next row
        // builds its cars.
        Simple()->PostWorldUpdate(0.0f);
    }
}

TEST_F(WheeledVehicle, OddDataFilesStillGiveAUsableCar)
{
    Terrain();
    // No acceleration keys: the top speed stays 400. Front and rear wheels at one X: no wheelbase to tilt over.
    // No primitives: the car sweeps a box of its own.
    Vehicle* car = Body<Vehicle>("<c><AccelerationCurve/><Wheel index='1' x='50' y='50'/><Wheel index='0' x='50'/></c>",
                                 C3DVector(0, 0, Level + 100), "odd");
    // An empty curve element does replace the default keys, so the top speed of 400 below no
    // longer comes from a key.
    EXPECT_EQ(car->AccelerationCurve.Keyframes.size(), 0u);
    EXPECT_EQ(car->GetTopSpeed(), 400.0f);
    // Wheel 0 and wheel 1 both stand at X 50, so the distance is 50 - 50 = 0.
    EXPECT_EQ(car->GetWheelbase(), 0.0f);
    const C3DVector at = DriveAndSteer(*car);
    EXPECT_TRUE(std::isfinite(at.X) && std::isfinite(at.Y) && std::isfinite(at.Z));
    // The chassis tilt depends on the wheelbase, and dividing by one of 0 would give an infinite
    // or undefined pitch.
    EXPECT_TRUE(std::isfinite(car->GetChassisPitch()));
    EXPECT_GT(at.Z, Level);
    // Below its starting height, so the car did fall even though its data has no primitives.
    EXPECT_LT(at.Z, Level + 100);
}

TEST_F(WheeledVehicle, AnAngularPushTurnsTheCarOnceThenTheYawRateIsCappedAndDecays)
{
    Terrain();
    Vehicle* car = Car();
    car->SetCurrentVelocity(C3DVector());
    car->SetSteering(0.0f);
    car->ApplyInstanateousAngularForce(500.0f);
    const float dt = 0.01f;
    car->ProcessSteering(dt);
    // A rate of 500 over 0.01 s turns the car by 5 radians. That is more than half a turn, so the
    // yaw read back can differ by a full turn, and wrapping both sides makes them comparable.
    EXPECT_NEAR(CEulerRotation::WrapAngle(car->GetTargetRotation().ToEuler().Yaw), CEulerRotation::WrapAngle(5.0f),
                1e-3f);
    // The whole push counts for this one step, 5 / 0.01 = 500; the cap of one full turn per second
    // applies only to the rate that is kept.
    EXPECT_NEAR(car->GetRotationSpeed(), 500.0f, 0.1f);
    EXPECT_FLOAT_EQ(car->GetYawRate(), 2.0f * 3.1415927f);
    car->ProcessSteering(dt);
    // The decay takes a fixed 2 pi per second, about 0.063 in this step, the same amount the drift
    // test adds back.
    EXPECT_NEAR(car->GetYawRate(), 2.0f * 3.1415927f * (1.0f - dt), 1e-4f);
}

TEST_F(WheeledVehicle, WheelMeshesSitAtTheirWheelsSpinWithTheSpeedAndTheFrontOnesSteer)
{
    Terrain();
    CWorldObject* object = NewObject("car", false);
    object->SetPosition(C3DVector(0, 0, Level));
    auto* car = new Vehicle(Named("physics"));
    CaptureStdoutOf([&] { car->ReadFromXML(*Parse(PhysicsCarXml)); });
    object->AddObjectComponent(*car, true);
    // The meshes are matched to wheels by the number in their names, and only two of the four
    // wheels get one.
    CObjectComponent_SkeletalMesh* meshes[2] = {new CObjectComponent_SkeletalMesh(Named("wheelmesh0")),
                                                new CObjectComponent_SkeletalMesh(Named("wheelmesh1"))};
    auto* chassis = new CObjectComponent_SkeletalMesh(Named("chassismesh"));
    for (auto* mesh : {meshes[0], meshes[1], chassis})
        object->AddObjectComponent(*mesh, true);
    // Activation looks up the meshes, so all of them have to be on the object by now.
    CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
    EXPECT_EQ(car->GetWheels()[0]->WheelMesh.Get(), meshes[0]);
    EXPECT_EQ(car->GetChassisMesh(), chassis);

    // Rolling at 50 with full left steering for one step of 0.01 s: a quarter turn of spin per second.
    const float dt = 0.01f;
    // Settling may already have turned the wheels, so only the difference over the step is
    // compared.
    const float spin[2] = {car->GetWheels()[0]->Spin, car->GetWheels()[1]->Spin};
    car->SetSteering(1.0f);
    car->SetThrottle(0.0f);
    car->SetCurrentVelocity(C3DVector(50, 0, 0));
    car->Update(dt);
    // A wheel turns once per 100 units travelled. The speed is read after the step, since coasting
    // has slowed the car a little by then.
    const float rolled = car->GetCurrentVelocity().X / 100.0f * 2.0f * 3.1415927f * dt;
    // The steering angle moves at 5 radians per second, so one step gives 0.05 and not the full
    // lock at once.
    EXPECT_FLOAT_EQ(car->GetWheelSteerAngle(), 5.0f * dt);
    for (int i = 0; i < 2; ++i)
    {
        const Vehicle::CWheelInfo& wheel = *car->GetWheels()[i];
        EXPECT_NEAR(wheel.Spin - spin[i], rolled, 1e-4f) << i;
        const C3DVector& at = meshes[i]->GetPosition();
        // X and Y stay at the mount; only the height follows the wheel as it moves up and down.
        EXPECT_EQ(at, C3DVector(wheel.MountPosition.X, wheel.MountPosition.Y, wheel.Height)) << i;
        const CEulerRotation turned = meshes[i]->GetRotation().ToEuler();
        // Wheel 0 is a front wheel and takes the steering angle as yaw; wheel 1 is a rear one and
        // stays straight. Both show their spin as pitch.
        EXPECT_NEAR(turned.Yaw, i == 0 ? 5.0f * dt : 0.0f, 1e-4f) << i;
        EXPECT_NEAR(turned.Pitch, wheel.Spin, 1e-4f) << i;
    }
    // Level wheels on level ground: a level chassis.
    EXPECT_NEAR(car->GetChassisPitch(), 0.0f, 1e-5f);
    EXPECT_NEAR(chassis->GetRotation().ToEuler().Roll, 0.0f, 1e-3f);
}
