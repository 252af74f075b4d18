/*
 * Moves a wheeled car and makes it look and sound like one, one frame at a time. Update turns the
 * steering into a yaw rate, then works out throttle, grip, sliding and drive as one velocity and
 * sweeps the car's box through the world in repeated passes. Afterwards it settles the wheels on
 * the ground and tilts the chassis, and feeds spray and sound from the result. Wheel contact and
 * the pushes from slopes and collisions are left behind for the next frame's move, so the order of
 * steps in Update matters. A network client skips steering and collision and eases toward the
 * host's state instead.
 */
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"

#include "Components/VehicleCollisionResolver.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_AudioSource.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/PhysicsNeighbours.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WheeledVehiclePhysics, &Class_CObjectComponent_BipedPhysics,
                              return new CObjectComponent_WheeledVehiclePhysics();)

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Data and wheels
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
CIndexedString Named(const char* name) { return CIndexedString(CString(name), CIndexedString::NoNumber); }

// Replaces whatever keys the curve had, so the default passed to its constructor matters only
// where the curve finds no key to use.
void SetKeys(CDistribution<float>& curve, std::initializer_list<CKeyframe<float> > keys)
{
    curve.Keyframes.assign(keys.begin(), keys.end());
}

// The owner's component of that name when it is a T.
template <class T>
T* ComponentNamed(const CWorldObjectBase& owner, const CIndexedString& name)
{
    // Null both when the owner has no component of that name and when the one it has is of another
    // kind, so callers need a single test.
    return dynamic_cast<T*>(owner.GetObjectComponentByName(name));
}

// Interns the name on every call. Lookups repeated each frame should keep a CIndexedString and use
// the other overload, as the chassis lookup in Update does.
template <class T>
T* ComponentNamed(const CWorldObjectBase& owner, const char* name)
{
    return ComponentNamed<T>(owner, Named(name));
}

// A car without wheel meshes looks for them every frame: the usual wheels' names are made once.
CIndexedString WheelMeshName(int index)
{
    static const std::vector<CIndexedString> usual = []
    {
        std::vector<CIndexedString> names;
        for (int i = 0; i < 8; ++i)
            names.push_back(Named(CString::Printf("wheelmesh%d", i).c_str()));
        return names;
    }();
    // A negative index must be caught before the cast to size_t, which would turn it into a huge
    // number. Indices from 8 up still work but build their name on each call.
    if (index >= 0 && static_cast<size_t>(index) < usual.size())
        return usual[static_cast<size_t>(index)];
    return Named(CString::Printf("wheelmesh%d", index).c_str());
}

// The low bound is applied last, so it wins if the bounds are ever crossed, and a NaN value comes
// out as low.
float Clamp(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Moves value toward target by at most step.
float Approach(float value, float target, float step)
{
    // The min and max stop the value at the target instead of swinging past it: from 0.9 toward
    // 1.0 with a step of 0.25 gives 1.0, not 1.15.
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

// Data files are read as claims: a wheel mount (a hundred times the default car's size), an acceleration key (speed
// and acceleration) or a grip beyond these is no car's, and would carry the driving step past what a float keeps
// finite. Above 20 the grip's correction overshoots more than it corrects at a tenth of a second's step.
const float LargestWheelMount = 10000.0f;
const float LargestCurveValue = 100000.0f;
const float LargestTireGrip = 20.0f;

// A NaN fails both comparisons and so counts as outside, which is how ReadFromXML refuses one.
bool Within(float value, float low, float high) { return value >= low && value <= high; }
} // namespace

// A wheel may hang at most two radii below its mount: with a radius of 15 the lowest offset is
// -30. CollideWheels holds the wheel's height to this, and the landing bounce is capped from it.
CObjectComponent_WheeledVehiclePhysics::CWheelInfo::CWheelInfo(const C3DVector& mountPosition, float radius)
    : MountPosition(mountPosition), Radius(radius), LowestOffset(-2.0f * radius)
{
}

namespace VehicleContacts
{
// Gives the impact sound graph's properties their entries, so that no impact makes them.
void PrepareImpactProperties(CManagedPropertyMap<CIndexedString>& properties);
} // namespace VehicleContacts

CObjectComponent_WheeledVehiclePhysics::CObjectComponent_WheeledVehiclePhysics()
    : CObjectComponent_WheeledVehiclePhysics(Class_CObjectComponent_BipedPhysics.GetUniqueObjectName())
{
}

CObjectComponent_WheeledVehiclePhysics::CObjectComponent_WheeledVehiclePhysics(const CIndexedString& name)
    : CObjectComponent_BipedPhysics(name), AccelerationCurve(0.0f), SteeringResponseCurve(0.0f),
      SteeringSpeedCurve(0.0f), SlideCurve(1.0f), SteeringGripCurve(1.0f), SpeedGripCurve(1.0f),
      WheelAngleCurve(1.0f), GearCurve(0.0f), RevsCurve(0.0f), ThrottleHistory(5), SpeedHistory(5)
{
    Wheels.reserve(NumWheels);
    VehicleContacts::PrepareImpactProperties(ImpactProperties);
    // The order is part of the contract: front and rear on the +Y side, then front and rear on the
    // -Y side. GetWheelbase takes wheels 0 and 1, here 50 - (-40) = 90, and UpdateChassis compares
    // 0 with 1 for pitch and 0 with 2 for roll.
    Wheels.push_back(new CWheelInfo(C3DVector(50.0f, 50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(-40.0f, 50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(50.0f, -50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(-40.0f, -50.0f, 0.0f), WheelRadius));

    // Keyed by forward speed. The last key's time doubles as the top speed, 400 here, so adding or
    // dropping the last key also changes the gear sounds and the AI's desired speed.
    SetKeys(AccelerationCurve, {{0.0f, 20.0f}, {100.0f, 150.0f}, {200.0f, 100.0f}, {300.0f, 50.0f}, {400.0f, 1.0f}});
    // Keyed by the size of the yaw rate: a car already turning fast answers less to more steering,
    // 0.1 instead of 0.6 at about 1.88 radians a second.
    SetKeys(SteeringResponseCurve, {{0.0f, 0.6f}, {1.8849558f, 0.1f}});
    // Keyed by flat speed; the 0 at standstill keeps a parked car from turning on the spot.
    SetKeys(SteeringSpeedCurve, {{0.0f, 0.0f}, {30.0f, 1.0f}});
    // Keyed by the cosine between heading and travel; 0.9961947 is 5 degrees and 0.258819 is 75.
    // CollidingUpdate takes 1 minus the value as sliding: 0 within 5 degrees, 1 at 75, and 4 when
    // the car travels straight against its heading.
    SetKeys(SlideCurve, {{-1.0f, -3.0f}, {0.258819f, 0.0f}, {0.9961947f, 1.0f}, {1.0f, 1.0f}});
    // Keyed by the size of the steering input. CollidingUpdate caps the value at 1, so the 2.0 at
    // no steering only delays the loss of grip, which reaches one half at 0.5.
    SetKeys(SteeringGripCurve, {{0.0f, 2.0f}, {0.2f, 1.0f}, {0.5f, 0.5f}});
    // Keyed by forward speed: no sideways correction at standstill, full grip from 50 to 200, and
    // a tenth of it at 900, which makes a very fast car drift wide.
    SetKeys(SpeedGripCurve, {{0.0f, 0.0f}, {50.0f, 1.0f}, {200.0f, 1.0f}, {900.0f, 0.1f}});
    SetKeys(WheelAngleCurve, {{-1.0f, -PI / 4.0f}, {0.0f, 0.0f}, {1.0f, PI / 4.0f}});
    // Keyed by the share of top speed, so the gears spread over whatever acceleration curve a data
    // file gives: with a top speed of 400, second gear starts at 0.35 × 400 = 140.
    SetKeys(GearCurve, {{0.0f, 0.0f}, {0.15f, 1.0f}, {0.35f, 2.0f}, {0.65f, 3.0f}, {1.05f, 4.0f}});
    // Keyed by how far the gear lies from the one last shown. UpdateSounds adds 0.85, so the
    // values here are offsets around that resting pitch.
    SetKeys(RevsCurve, {{-0.8f, -0.35f}, {0.0f, 0.0f}, {0.8f, 0.8f}, {1.5f, 1.15f}});

    ReserveCollisionLists(Contacts);
}

CObjectComponent_WheeledVehiclePhysics::~CObjectComponent_WheeledVehiclePhysics()
{
    // The wheels are plain pointers owned by this component alone, so nothing may keep one beyond
    // the component's life.
    for (CWheelInfo* wheel : Wheels)
    {
        wheel->WheelMesh = nullptr;
        delete wheel;
    }
    Wheels.clear();
}

void CObjectComponent_WheeledVehiclePhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_BipedPhysics::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("AccelerationCurve"))
        {
            // Read into a copy first, so that one bad key rejects the whole curve and leaves the
            // one in use untouched. A curve without keys is accepted, and GetTopSpeed then falls
            // back to DefaultTopSpeed.
            CDistribution<float> curve(AccelerationCurve.DefaultValue);
            curve.ReadFromXML(*child);
            const auto sane = [](const CKeyframe<float>& key) {
                return Within(key.Time, -LargestCurveValue, LargestCurveValue) &&
                       Within(key.Value, -LargestCurveValue, LargestCurveValue);
            };
            const auto bad = std::find_if_not(curve.Keyframes.begin(), curve.Keyframes.end(), sane);
            if (bad == curve.Keyframes.end())
                AccelerationCurve = curve;
            else
                CLogOutput::Printf("WARNING: CObjectComponent_WheeledVehiclePhysics: acceleration key %g -> %g is "
                                   "outside +-%g; the curve stays as it was.\n",
                                   static_cast<double>(bad->Time), static_cast<double>(bad->Value),
                                   static_cast<double>(LargestCurveValue));
        }
        else if (child->hasTagName("ImpactSFX"))
        {
            // An empty or absent path clears the sound; a resource of another kind also ends as
            // null, and PlayImpactSound then stays silent.
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            ImpactSFX = path.empty() ? nullptr
                                     : dynamic_cast<CResourceObject_AudioSamplePlayer*>(
                                           CResourceObject::ResourceManager.GetResource(
                                               CFile(path), Class_CResourceObject_AudioSamplePlayer, false));
        }
        else if (child->hasTagName("Properties"))
        {
            // The present grip serves as the attribute's default, so a Properties element without
            // TireGrip changes nothing.
            const float grip = child->getFloatAttribute("TireGrip", TireGrip);
            if (Within(grip, 0.0f, LargestTireGrip))
                TireGrip = grip;
            else
                CLogOutput::Printf("WARNING: CObjectComponent_WheeledVehiclePhysics: TireGrip %g is outside 0 to %g; "
                                   "it stays %g.\n",
                                   static_cast<double>(grip), static_cast<double>(LargestTireGrip),
                                   static_cast<double>(TireGrip));
        }
        else if (child->hasTagName("Wheel"))
        {
            // An element without an index addresses wheel 0. Indices outside the wheels made by
            // the constructor are skipped, so data can move wheels but not add any.
            const int index = child->getIntAttribute("index", 0);
            if (index < 0 || index >= static_cast<int>(Wheels.size()))
                continue;
            // A coordinate left out reads as 0 and not as the wheel's present one, so data must
            // give all three, as WriteToXML does. The mount is then taken or refused as a whole.
            const C3DVector mount(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                                  child->getFloatAttribute("z", 0.0f));
            C3DVector& kept = Wheels[index]->MountPosition;
            if (Within(mount.X, -LargestWheelMount, LargestWheelMount) &&
                Within(mount.Y, -LargestWheelMount, LargestWheelMount) &&
                Within(mount.Z, -LargestWheelMount, LargestWheelMount))
                kept = mount;
            else
                CLogOutput::Printf("WARNING: CObjectComponent_WheeledVehiclePhysics: wheel %d at (%g, %g, %g) is "
                                   "outside +-%g; it stays at (%g, %g, %g).\n",
                                   index, static_cast<double>(mount.X), static_cast<double>(mount.Y),
                                   static_cast<double>(mount.Z), static_cast<double>(LargestWheelMount),
                                   static_cast<double>(kept.X), static_cast<double>(kept.Y),
                                   static_cast<double>(kept.Z));
        }
    }
}

void CObjectComponent_WheeledVehiclePhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_BipedPhysics::WriteToXML(element, full);
    auto* curve = new CXmlElement(CString("AccelerationCurve"));
    element.addChildElement(curve);
    AccelerationCurve.WriteToXML(*curve);

    auto* sound = new CXmlElement(CString("ImpactSFX"));
    element.addChildElement(sound);
    sound->setAttribute(CString("resource"), ImpactSFX ? ImpactSFX->GetFileSource() : CFile::NonExistant);

    // The base class has written first and may already have made this element; reusing it keeps
    // all properties in one place.
    CXmlElement* properties = element.getChildByName(CString("Properties"));
    if (!properties)
    {
        properties = new CXmlElement(CString("Properties"));
        element.addChildElement(properties);
    }
    properties->setAttribute(CString("TireGrip"), TireGrip);

    for (size_t i = 0; i < Wheels.size(); ++i)
    {
        auto* wheel = new CXmlElement(CString("Wheel"));
        element.addChildElement(wheel);
        wheel->setAttribute(CString("index"), static_cast<int>(i));
        wheel->setAttribute(CString("x"), Wheels[i]->MountPosition.X);
        wheel->setAttribute(CString("y"), Wheels[i]->MountPosition.Y);
        wheel->setAttribute(CString("z"), Wheels[i]->MountPosition.Z);
    }
}

float CObjectComponent_WheeledVehiclePhysics::GetTopSpeed() const
{
    // Relies on the keys being in order of time, since the last one is taken without a search for
    // the greatest.
    return AccelerationCurve.Keyframes.empty() ? DefaultTopSpeed : AccelerationCurve.Keyframes.back().Time;
}

void CObjectComponent_WheeledVehiclePhysics::SetGroundMaterial(CResourceObject_PhysicsMaterial* material)
{
    GroundMaterial = material;
}

float CObjectComponent_WheeledVehiclePhysics::GetWheelbase() const
{
    // Negative when a data file puts wheel 0 behind wheel 1, so callers must not take it as a
    // plain length. UpdateChassis tests its size before dividing by it.
    return Wheels.size() < 2 ? 0.0f : Wheels[0]->MountPosition.X - Wheels[1]->MountPosition.X;
}

void CObjectComponent_WheeledVehiclePhysics::OnOwnerActivated()
{
    CObjectComponent_BipedPhysics::OnOwnerActivated();
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Only a player's car takes the world's ground material and looks for a road noise here; for
    // other cars RoadNoise stays as it was and UpdateSounds skips that part when there is none.
    if (players && players->GetPlayerFromWorldObject(*owner))
    {
        const CPhysicsWorldBase* world = GetPhysicsWorld();
        GroundMaterial = world ? world->PhysicsMaterial.Get() : nullptr;
        RoadNoise = ComponentNamed<CObjectComponent_AudioSource>(*owner, "roadnoise");
    }
    EngineSound = ComponentNamed<CObjectComponent_AudioSource>(*owner, "engineaudio");
    if (auto* brain = static_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain)))
    {
        // The speed is written only when the brain already carries the property as a float, so a
        // brain that doesn't use it gains no stray entry.
        const CIndexedString key = Named("DesiredSpeed");
        if (brain->GetProperty<CProperty_Float>(key))
        {
            const CProperty_Float speed(GetTopSpeed());
            brain->SetProperty(key, &speed);
        }
    }
    // One long step lets the wheels fall onto the ground and the chassis settle before the car is
    // first seen. It is the whole driving step, contacts and sounds included, so it has to come
    // after the lookups above.
    Update(2.0f);
}

void CObjectComponent_WheeledVehiclePhysics::OnBeginPlay()
{
    CObjectComponent_BipedPhysics::OnBeginPlay();
    // Both sources were looked up in OnOwnerActivated, so play must begin after activation for
    // them to be heard.
    if (CObjectComponent_AudioSource* engine = EngineSound.Get())
        engine->Play();
    if (CObjectComponent_AudioSource* road = RoadNoise.Get())
        road->Play();
    ShownGear = 0;
    GearTimer = 0.0f;
}

void CObjectComponent_WheeledVehiclePhysics::SetVelocity(const C3DVector& velocity)
{
    CObjectComponent_BipedPhysics::SetVelocity(velocity);
    // Hands control back to the desired velocity: CollidingUpdate then works out the throttle
    // itself by comparing desired and actual speed.
    ThrottleSet = false;
}

void CObjectComponent_WheeledVehiclePhysics::SetThrottle(float throttle)
{
    // Stays in force until the next SetVelocity. Setting 0 isn't the same as never setting one,
    // because a set throttle near zero also brakes the car.
    Throttle = throttle;
    ThrottleSet = true;
}

void CObjectComponent_WheeledVehiclePhysics::UpdateWheel(float dt, CWheelInfo& wheel, int index)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (!wheel.WheelMesh)
        wheel.WheelMesh = ComponentNamed<CObjectComponent_SkeletalMesh>(*owner, WheelMeshName(index));
    CObjectComponent_SkeletalMesh* mesh = wheel.WheelMesh.Get();
    if (!mesh)
        return;
    // Height comes from CollideWheels and is measured in the owner's space, so that call has to
    // run earlier in the frame.
    mesh->SetPosition(C3DVector(wheel.MountPosition.X, wheel.MountPosition.Y, wheel.Height));

    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // The | operator is the dot product, so this is the speed along the nose, negative in reverse.
    // ExtraWheelSpinSpeed lets the wheels turn faster than the car moves.
    const float speed = std::min((CurrentVelocity | forward) + ExtraWheelSpinSpeed, 800.0f);
    // A wheel makes one turn per 100 units of travel. The forward step is held to 18 degrees a
    // frame: at 60 frames a second that cap is reached at a speed of 300, as 300 / 100 × 2π / 60 =
    // π / 10.
    const float step = std::min(speed / 100.0f * 2.0f * PI * dt, PI / 10.0f);
    wheel.Spin += step;
    if (wheel.Spin > 2.0f * PI)
        wheel.Spin -= 2.0f * PI;
    // Wheels mounted ahead of the car's origin steer; which ones those are follows from their X,
    // not from their index.
    const float yaw = wheel.MountPosition.X > 0.0f ? WheelSteerAngle : 0.0f;
    mesh->SetRotation(CQuaternion(CEulerRotation(yaw, wheel.Spin, 0.0f)));
}

void CObjectComponent_WheeledVehiclePhysics::CollideWheels(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // The world positions are refreshed even when the step then ends for want of time or a world.
    for (CWheelInfo* wheel : Wheels)
        wheel->WorldPosition = owner->GetPosition() + owner->GetRotation().RotateVector(wheel->MountPosition);
    if (dt <= 0.0f || !owner->GetWorld())
        return;
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (!world)
        return;

    // How far below its mount each wheel looks for ground. The f values are fractions of this
    // length, with 1 meaning that nothing was hit.
    const float probe = 200.0f;
    // The wheels' probes search one neighbourhood, so the world is asked for all of them at once: in a pack of cars
    // each search walks every car near by.
    C3DVector bottoms[NumWheels];
    float radii[NumWheels];
    float f[NumWheels];
    // The arrays hold NumWheels entries, so a car with more wheels is handled in groups of that
    // size.
    for (size_t first = 0; first < Wheels.size(); first += NumWheels)
    {
        const unsigned int count = static_cast<unsigned int>(std::min<size_t>(Wheels.size() - first, NumWheels));
        for (unsigned int i = 0; i < count; ++i)
        {
            CWheelInfo& wheel = *Wheels[first + i];
            wheel.VerticalSpeed -= dt * world->AccelerationDueToGravity.GetMagnitude();
            bottoms[i] = wheel.WorldPosition - C3DVector(0.0f, 0.0f, probe);
            radii[i] = wheel.Radius;
            f[i] = 1.0f;
        }
        ForEachOtherPhysicsElementNearEach<NumWheels>(
            *world, *this, bottoms, radii, count,
            [&](unsigned int i, CPhysicsElementBase* element, CObjectComponent_Physics* other) {
                const CWheelInfo& wheel = *Wheels[first + i];
                const C3DVector& top = wheel.WorldPosition;
                // Mostly other cars in a pack: their class spares the walk up the class records.
                const bool car = &other->GetClass() == &Class_CObjectComponent_WheeledVehiclePhysics;
                if (!car && other->GetClass().IsA(Class_CObjectComponent_HeightmapPhysics) && other->GetOwner())
                {
                    const auto* terrain = static_cast<const CObjectComponent_HeightmapPhysics*>(other);
                    // Terrain is asked for its height instead of being swept. With the mount at
                    // 60, ground at 10 and a radius of 20 the fraction is (60 - 30) / 200 = 0.15.
                    // It goes negative when the mount is too close to the ground, and the clamps
                    // on Height below take care of that.
                    f[i] = std::min(f[i], (top.Z - (terrain->GetHeight(top) + wheel.Radius)) / probe);
                    return;
                }
                const C3DVector extents(wheel.Radius, wheel.Radius, wheel.Radius);
                CPhysicsRay_SweptBox ray(top, bottoms[i], extents, CPhysicsRayBase::DefaultFlags);
                CRayCastResult hit;
                // Takes the nearest blocking hit; zones that don't block must not hold a wheel up.
                if (element->RayCast(ray, hit) && hit.HitTime < f[i] && element->IsBlocking())
                    f[i] = hit.HitTime;
            });
        for (unsigned int i = 0; i < count; ++i)
        {
            CWheelInfo& wheel = *Wheels[first + i];
            // Turns the fraction back into a height in the owner's space: a mount at 0 with f at
            // 0.15 puts the wheel's centre at -30.
            const float ground = wheel.MountPosition.Z - probe * f[i];
            wheel.Height += dt * wheel.VerticalSpeed;
            if (wheel.Height < ground)
            {
                wheel.Height = ground;
                WheelContact = true;
                wheel.VerticalSpeed = 0.0f;
            }
            // The wheel is kept between its full droop and its mount. Over ground higher than the
            // mount the second clamp wins, so the wheel never rises into the body.
            wheel.Height = std::max(wheel.Height, wheel.MountPosition.Z + wheel.LowestOffset);
            wheel.Height = std::min(wheel.Height, wheel.MountPosition.Z);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Driving step
// ---------------------------------------------------------------------------------------------------------------------

void CObjectComponent_WheeledVehiclePhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // Contact handlers may remove the car from its owner or the owner from the world.
    CSmartPointer<CObjectComponent_WheeledVehiclePhysics> self(this);
    CSmartPointer<CWorldObjectBase> holdOwner(owner);

    // Without a blocking element the car isn't moved at all, but its wheels, chassis and sounds
    // are still updated below.
    const CPhysicsElementBase* element = GetPhysicsElement();
    const bool blocking = element && element->IsBlocking();
    if (!IsNetworkClient())
    {
        if (blocking)
        {
            // Steering comes before the move because CollidingUpdate takes its heading and the
            // final facing from TargetRotation.
            if (HasSteering)
                ProcessSteering(dt);
            CollidingUpdate(dt);
        }
    }
    else if (blocking)
    {
        ClientMovement(dt);
    }
    // A contact handler may have detached the car; the rest of the step works on the owner's
    // parts, so it stops here.
    if (GetOwner() != owner)
        return;

    // UpdateBounce works out the offset at this clock value and then advances the clock.
    // UpdateChassis needs the same instant for its sway, so it is kept.
    const float clockBefore = BounceClock;
    UpdateBounce(dt);
    if (!ChassisMesh)
    {
        static const CIndexedString chassis = Named("chassismesh");
        ChassisMesh = ComponentNamed<CObjectComponent_SkeletalMesh>(*owner, chassis);
    }
    if (SprayEffects && !Sprays.empty())
        UpdateSprays(dt);
    // This angle is for show and moves at 5 radians a second; the drive direction comes from
    // WheelAngleCurve. A steering value of 0.333 aims for about 30 degrees and gets there in a
    // tenth of a second.
    WheelSteerAngle = Approach(WheelSteerAngle, PI / 2.0f * Steering, 5.0f * dt);
    // Cleared here and set again by any one wheel that touches. Steering and driving ran earlier
    // in the frame, so they work with the contact found in the previous one.
    WheelContact = false;
    CollideWheels(dt);
    for (size_t i = 0; i < Wheels.size(); ++i)
        UpdateWheel(dt, *Wheels[i], static_cast<int>(i));
    UpdateChassis(dt, clockBefore);
    UpdateSounds(dt);
}

void CObjectComponent_WheeledVehiclePhysics::UpdateBounce(float dt)
{
    // A swing of 10 radians a second whose height rises fast and dies slowly. A landing with a
    // target of 10 grows at 100 a second for 0.1 s, then fades at 20 a second for 0.5 s.
    BounceOffset = BounceAmplitude * std::sin(10.0f * BounceClock);
    BounceClock += dt;
    if (BounceTarget > BounceAmplitude)
    {
        BounceAmplitude = std::min(BounceAmplitude + 100.0f * dt, BounceTarget);
    }
    else
    {
        // Once the amplitude has reached the target, the target is dropped; otherwise the next
        // frame would push the amplitude up again and the bounce would never fade.
        BounceTarget = 0.0f;
        BounceAmplitude = std::max(BounceAmplitude - 20.0f * dt, 0.0f);
    }
}

void CObjectComponent_WheeledVehiclePhysics::UpdateChassis(float dt, float clockBefore)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || Wheels.size() < 3)
        return;
    float h[3];
    for (int i = 0; i < 3; ++i)
        h[i] = Wheels[i]->MountPosition.Z + Wheels[i]->Height;
    const float wheelbase = GetWheelbase();
    // Wheels a data file put at one X give no pitch or roll rather than a division by zero.
    const bool level = std::fabs(wheelbase) < 1e-3f;
    // Negative when the front stands higher: 9 units over a wheelbase of 90 gives -atan(0.1),
    // about -0.1. The shown pitch follows this at a quarter turn a second, while the slope force
    // below uses it unsmoothed.
    const float pitch = level ? 0.0f : -std::atan((h[0] - h[1]) / wheelbase);
    ChassisPitch = Clamp(Approach(ChassisPitch, pitch, PI / 2.0f * dt), -PI / 4.0f, PI / 4.0f);
    float roll = level ? 0.0f : Clamp(std::tan((h[0] - h[2]) / wheelbase), -PI / 4.0f, PI / 4.0f);
    // Above a speed of 50 the body leans with sideways travel, by up to 0.2 radians when the car
    // slides fully sideways. Below that the direction of travel is too unsteady to use.
    const C3DVector travel(CurrentVelocity.X, CurrentVelocity.Y, 0.0f);
    if (travel.GetMagnitude() > 50.0f)
    {
        const C3DVector left = owner->GetRotation().RotateVector(C3DVector(0.0f, 1.0f, 0.0f));
        roll += -0.2f * (left | travel.GetUnitOrZero());
    }

    if (dt > 0.0f)
    {
        const CQuaternion slope(CEulerRotation(owner->GetRotation().ToEuler().Yaw, pitch, roll));
        const C3DVector forward = slope.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
        const C3DVector up = slope.RotateVector(C3DVector(0.0f, 0.0f, 1.0f));
        // Slopes push the car with the square of the tilt, its sign kept: a roll of 0.2 gives 0.04
        // × 800 = 32 units of speed per second. The threshold stops a car on nearly level ground
        // from creeping. The next CollidingUpdate takes up the push.
        if (std::fabs(roll) > 0.05f)
            ApplyInstanateousForce((forward ^ up) * (std::copysign(roll * roll, roll) * 800.0f * dt));
        // A positive pitch means the nose is down, so this pulls the car downhill, forward or
        // backward.
        if (std::fabs(pitch) > 0.1f)
            ApplyInstanateousForce(forward * (std::copysign(pitch * pitch, pitch) * 800.0f * dt));
    }

    CObjectComponent_SkeletalMesh* mesh = ChassisMesh.Get();
    if (!mesh)
        return;
    CEulerRotation pose(0.0f, ChassisPitch, roll);
    // The bounce shows only while a wheel touches; in the air the mesh keeps the position it last
    // had. Adding the amplitude to the offset keeps the lift between about 0 and half the
    // amplitude, so the body hardly dips below its rest height.
    if (WheelContact)
    {
        mesh->SetPosition(C3DVector(0.0f, 0.0f, 0.25f * (BounceAmplitude + BounceOffset)));
        pose.Pitch += 0.003f * BounceOffset;
        pose.Roll += 0.003f * BounceAmplitude * std::sin(13.0f * clockBefore);
    }
    ChassisRotation = CQuaternion(pose);
    mesh->SetRotation(ChassisRotation);
}

void CObjectComponent_WheeledVehiclePhysics::ProcessSteering(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    // RotationSpeed divides by dt.
    if (!MovementEnabled || !owner || dt <= 0.0f)
        return;
    const float s = CurrentVelocity.GetMagnitude2D();
    const CEulerRotation current = owner->GetRotation().ToEuler();
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // The response is read at the present yaw rate, then turned round in reverse so that the car's
    // nose swings the way a reversing car's does.
    float gain = SteeringResponseCurve.GetValue(std::fabs(YawRate));
    if ((CurrentVelocity | forward) < 0.0f)
        gain = -gain;
    if (SteeringAllowed && (AirborneSteering || IsOnGround() || WheelContact))
    {
        // Drift steering strengthens the turn in proportion to speed above 300, so at 600 it is
        // doubled.
        const float k = DriftSteering && s > 300.0f ? s / 300.0f : 1.0f;
        // At full response, steering 0.333 adds 0.6 × 0.333 × 100, about 20 radians a second per
        // second: 0.33 in a frame of 1/60 s. The damping below then takes back 0.10 of it.
        YawRate += gain * Steering * SteeringSpeedCurve.GetValue(s) * 100.0f * k * dt;
    }
    const float yaw = current.Yaw + dt * YawRate;
    // The yaw rate dies away at 2π a second and is held to one turn a second. Each sign has its
    // own branch so that the decay stops at zero instead of tipping over to the other side.
    if (YawRate > 0.0f)
        YawRate = Clamp(YawRate - 2.0f * PI * dt, 0.0f, 2.0f * PI);
    else
        YawRate = Clamp(YawRate + 2.0f * PI * dt, -2.0f * PI, 0.0f);
    TurnTowardRotation(CQuaternion(CEulerRotation(yaw, current.Pitch, current.Roll)));
    RotationSpeed = (yaw - current.Yaw) / dt;
}

void CObjectComponent_WheeledVehiclePhysics::CollidingUpdate(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || dt <= 0.0f)
        return;
    CPhysicsWorldBase* world = SteppingWorld();
    if (!world)
        return;

    AdvanceModeTime(dt);
    // The ground state is earned anew each step, by a correction below that points upward enough.
    SetOnGround(false);
    const C3DVector p0 = owner->GetPosition();
    // OnCollision and the landing bounce need the speed from before the move, because
    // CurrentVelocity will have lost whatever the obstacles blocked.
    PreviousPosition = p0;
    PreviousVelocity = CurrentVelocity;
    const C3DVector v = CurrentVelocity;

    const CResourceObject_PhysicsMaterial* ground = GroundMaterial.Get();
    const float traction = ground ? ground->Traction : 1.0f;
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // The heading is where the car is turning to, while forward is where it faces now. The
    // difference is what lets the grip term below swing the velocity round.
    C3DVector heading = TargetRotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    heading.Z = 0.0f;
    heading = heading.GetUnitOrZero();
    const float wheelAngle = WheelAngleCurve.GetValue(Steering);
    const C3DVector vUnit = v.GetUnitOrZero();
    const C3DVector vFlat(v.X, v.Y, 0.0f);
    const float flatSpeed = vFlat.GetMagnitude();
    const C3DVector flatUnit = vFlat.GetUnitOrZero();
    const float c = Clamp(heading | flatUnit, -1.0f, 1.0f);
    const float f2 = v.X * forward.X + v.Y * forward.Y;
    const float f3 = v | forward;
    // Both factors are capped so that grip never exceeds traction × TireGrip: at a speed of 200
    // with steering at 0.5, k is 0.5 × 1 = 0.5.
    const float k = std::min(std::min(SteeringGripCurve.GetValue(std::fabs(Steering)), 1.0f) *
                                 SpeedGripCurve.GetValue(std::fabs(f2)),
                             1.0f);
    const float grip = traction * TireGrip * k;
    const float desired = MovementEnabled ? (DesiredVelocity | heading) : 0.0f;

    float u = 0.0f;
    C3DVector drag;
    if (ThrottleSet)
    {
        u = Throttle;
        // A throttle that was set to nearly nothing brakes the car by 50 a second against its
        // travel.
        if (std::fabs(u) <= 0.001f)
            drag = vUnit * -50.0f;
    }
    else if (desired > 0.0f && desired > f3 + 0.0001f)
    {
        // Full throttle until the speed along the nose reaches the desired one. A desired speed of
        // 0 takes neither branch, so the car coasts with no throttle and no drag.
        u = 1.0f;
    }
    else if (desired < 0.0f && desired < f3 - 0.0001f)
    {
        u = -1.0f;
    }

    // The size of the cosine makes straight reversing count as aligned. Rolling backward under
    // forward throttle keeps the sign instead, which gives up to four times the usual sliding and
    // so brakes hard before the car pulls away.
    float x = std::fabs(c);
    if (f3 < 0.0f)
    {
        if (u > 0.01f)
            x = c;
        else if (std::fabs(u) < 0.01f)
            x = 0.0f;
    }
    // No sliding in the air. On the ground, with traction 1, TireGrip 5 and no extra grip, the
    // strength is 50, so a sliding of 4 takes off 200 a second.
    const float sliding = WheelContact ? 1.0f - SlideCurve.GetValue(x) : 0.0f;
    const float slideStrength = traction * (TireGrip + ExtraGrip) * 10.0f;

    ThrottleHistory.push_back(u);
    SpeedHistory.push_back(f2);
    float throttleSum = 0.0f;
    for (float value : ThrottleHistory)
        throttleSum += value;
    float speedSum = 0.0f;
    // Summed as sizes, so the average speed of a car in reverse counts as positive, whereas the
    // average throttle keeps its sign.
    for (float value : SpeedHistory)
        speedSum += std::fabs(value);
    AverageThrottle = throttleSum / static_cast<float>(ThrottleHistory.size());
    AverageSpeed = speedSum / static_cast<float>(SpeedHistory.size());

    // Falling speed gathers in DesiredVelocity.Z from step to step and is cleared when the car
    // stands on the ground.
    if (AffectedByGravity)
        DesiredVelocity -= world->AccelerationDueToGravity * dt;

    C3DVector drive;
    if (MovementEnabled && WheelContact)
    {
        // Forward throttle while rolling backward reads the curve at standstill, 20 with the
        // default keys, since a negative speed has no place on it.
        const float along = (u < 0.0f || f3 >= 0.0f) ? f3 : 0.0f;
        drive = heading.RotateZ(wheelAngle) * (u * AccelerationCurve.GetValue(along));
    }

    // A downward speed is dropped here because DesiredVelocity.Z, added below, already holds the
    // whole fall; keeping both would count it twice.
    C3DVector velocity(v.X, v.Y, std::max(v.Z, 0.0f));
    // The first term trades sideways speed for heading. With heading and nose along X and a
    // velocity of (80, 60), it is (80, 0) - (80, 60) = (0, -60): at grip 5 and a step of 0.02 s
    // the sideways 60 loses 6. The other terms are sliding, drive and drag.
    velocity += (((heading * f2) - (vUnit * flatSpeed)) * grip - vUnit * (sliding * slideStrength) + drive + drag) * dt;
    for (const C3DVector& impulse : GetInstantaneousForces())
        velocity += impulse;
    // The impulses were added as plain changes of speed, not scaled by dt, so they must be cleared
    // or they would act again next step.
    ClearInstantaneousForces();
    velocity.Z += DesiredVelocity.Z;
    C3DVector p = p0 + velocity * dt;

    // The sweep box: the first primitive's box widened to its diagonal, centred on its bottom.
    C3DVector extents(50.0f, 50.0f, 55.0f);
    C3DVector offset = RelativeTranslation + C3DVector(0.0f, 0.0f, -0.5f * GetBounds().Size.Z);
    C3DBox box;
    if (GetFirstBoxPrimitiveBounds(box))
    {
        // Half the diagonal covers the car at any yaw, so the box needn't turn with it: a 100 by
        // 60 body gives about 58 on both axes.
        const float half = 0.5f * std::sqrt(box.Size.X * box.Size.X + box.Size.Y * box.Size.Y);
        extents = C3DVector(half, half, 0.5f * box.Size.Z);
        offset = RelativeTranslation + C3DVector(0.0f, 0.0f, box.Min.Z);
    }
    // A car reversing toward something must find it as well as one driving forward.
    const float radius = C3DVector(extents.X, extents.Y, 0.0f).GetMagnitude() + std::fabs(desired) * dt;

    CGameComponent_PhysicsSystem* system = GetPhysicsSystem();
    CPhysicsElementBase* ownElement = GetPhysicsElement();
    Contacts.clear();
    auto inContacts = [this](const CObjectComponent_Physics* component) {
        for (const CCollisionRecord& record : Contacts)
            if (record.OtherComponent == component)
                return true;
        return false;
    };
    // A pass after one that only lifted the car searches where that one did: its neighbours, kept on the pad over
    // the passes, serve again rather than another walk of the world's grid.
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    std::optional<CSpatialSearchResults<CPhysicsElementBase>> near;
    C3DVector searched;
    // Each pass sweeps the whole move from the start again, corrected by the passes before it, so
    // that sliding off one obstacle into another is noticed. It ends when nothing is hit, the move
    // is used up or nine passes have run.
    for (int pass = 0; pass < 9; ++pass)
    {
        const C3DVector delta = p - p0;
        if (delta.IsZero())
            break;
        C3DVector correction;
        // Above any hit time within the sweep, so the first hit is always taken, even one at the
        // very end.
        float best = 1.1f;
        CObjectComponent_Physics* lastHit = nullptr;
        C3DVector normal;
        const C3DVector centre = p + offset;
        if (!near || centre.X != searched.X || centre.Y != searched.Y)
        {
            // The results live on the scratch pad, so they must be gone before the pad is wound
            // back to the marker.
            near.reset();
            pad.PopFromMarker(marker);
            world->GetElementsInRadius(centre, radius, near.emplace(pad));
            searched = centre;
        }
        auto visit = [&](CPhysicsElementBase* element, CObjectComponent_Physics* other) {
            // Mostly other cars in a pack: their class spares the walk up the class records.
            const bool car = &other->GetClass() == &Class_CObjectComponent_WheeledVehiclePhysics;
            if (!car && other->GetClass().IsA(Class_CObjectComponent_HeightmapPhysics) && other->GetOwner())
            {
                const auto* terrain = static_cast<const CObjectComponent_HeightmapPhysics*>(other);
                // How deep the bottom point of the box lies under the terrain at the car's own
                // position.
                const float pen = terrain->GetHeight(p) - (p.Z + offset.Z);
                if (pen <= 0.0f)
                    return;
                const float rise = pen + p.Z - p0.Z;
                if (rise > 0.0f)
                {
                    // Climbing turns the move along the slope but keeps its length. A move of (10,
                    // 0) with a rise of 2 becomes about (9.8, 2.0), plus 0.1 of clearance, so
                    // hills cost forward speed. Any fall is left out of the length, or landing
                    // would shoot the car along the ground.
                    const C3DVector up = C3DVector(delta.X, delta.Y, rise).GetUnitOrZero();
                    const float length = C3DVector(delta.X, delta.Y, std::max(delta.Z, 0.0f)).GetMagnitude();
                    correction = up * length - delta + C3DVector(0.0f, 0.0f, 0.1f);
                }
                else
                {
                    // When the ground still lies below the starting height, the car is simply
                    // lifted out, with a margin between 0.0005 and 0.025 to keep it from touching
                    // again.
                    correction = C3DVector(0.0f, 0.0f, pen + Clamp(0.1f * pen, 0.0005f, 0.025f));
                }
                // Terrain is pushed against in pass after pass, but it is to be reported once a
                // step.
                if (!inContacts(other))
                {
                    normal = terrain->GetNormal(p);
                    AddCollisionRecord(Contacts, other, normal);
                }
                else
                {
                    normal = C3DVector(0.0f, 0.0f, 1.0f);
                }
                // No later hit in this pass can be earlier than 0, so the ground is settled first
                // and other obstacles wait for the next pass.
                best = 0.0f;
                lastHit = other;
                return;
            }
            if (car)
            {
                // Cars never push each other in the passes: the resolver settles the pair after the frame.
                if (element->IsBlocking() && system && ownElement)
                    system->ResolveCollision(*ownElement, *element, &CVehicleCollisionResolver::Get());
                return;
            }
            CPhysicsRay_SweptBox ray(p0 + offset, p + offset, extents, CPhysicsRayBase::DefaultFlags);
            CRayCastResult hit;
            if (!element->RayCast(ray, hit) || hit.HitTime >= best)
                return;
            // Zones are reported but never hold the car back; OnCollision applies their slowing.
            if (!element->IsBlocking())
            {
                AddCollisionRecord(Contacts, other, hit.HitNormal);
                return;
            }
            const C3DVector& n = hit.HitNormal;
            // Takes back the part of the move that goes into the surface, plus a tenth for
            // clearance, and leaves the part along it. A move of 10 into a wall hit at 0.4 is
            // pushed back by (0.6 + 0.1) × 10 = 7, ending at 3.
            correction = n * (-(1.0f - hit.HitTime + 0.1f) * (delta | n));
            // A hit without any motion into the surface yields no push; undoing the whole move is
            // the way out that can't go deeper. Very small pushes are stretched to 0.005 just
            // below so that a pass makes headway.
            if (correction.GetMagnitude() < 1e-8f)
                correction = -delta;
            const float length = correction.GetMagnitude();
            if (length < 0.005f && length > 0.0f)
                correction = correction * (0.005f / length);
            normal = n;
            best = hit.HitTime;
            lastHit = other;
        };
        for (const CSpatialSearchResult<CPhysicsElementBase>& found : near->Results)
        {
            CPhysicsElementBase* element = found.Element;
            CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
            if (other && other != this)
                visit(element, other);
        }
        // Just the obstacle that decided the pass is reported; hits that were beaten by an earlier
        // one aren't contacts.
        if (lastHit && !inContacts(lastHit))
            AddCollisionRecord(Contacts, lastHit, normal);
        p += correction;
        const float length = correction.GetMagnitude();
        // A push counts as ground when it points more than about 17 degrees above level, so walls
        // don't let the car stand on them.
        if (length > 0.0f && correction.Z / length > 0.3f)
            SetOnGround(true);
        if (!lastHit)
            break;
    }
    near.reset();
    pad.PopFromMarker(marker);

    // Speed is what the car really covered, so a blocked move costs speed without any separate
    // impact rule.
    CurrentVelocity = (p - p0) / dt;
    owner->SetPositionAndRotation(p, TargetRotation);
    if (AffectedByGravity && IsOnGround())
    {
        // Landing sets the bounce to a fifth of the falling speed, capped at half the droop, which
        // is one wheel radius: a fall at 100 asks for 20.
        if (PreviousVelocity.Z < 0.0f && !Wheels.empty())
            BounceTarget = std::min(std::fabs(0.2f * PreviousVelocity.Z), -0.5f * Wheels[0]->LowestOffset);
        DesiredVelocity.Z = 0.0f;
    }
    UpdatePhysicsState();
    // Comes last because handlers may remove the car or its owner, and because OnCollision reads
    // the finished velocity.
    ProcessCollisions(Contacts);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Contacts, effects, sounds and network state
// ---------------------------------------------------------------------------------------------------------------------

// What only the contacts, effects, sounds and network steps use.
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/components/ObjectComponent_LensBlob.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/network/GameComponent_Network.h"

#include <cstdlib>

namespace VehicleContacts
{
// The property names the sound graphs read, interned on first use.
struct CAudioNames
{
    // This one goes to the impact graph through ImpactProperties; gear and revs go to the engine's
    // source, skid and volume to the road noise.
    CIndexedString ImpactType{CString("ImpactType"), CIndexedString::NoNumber};
    CIndexedString Gear{CString("gear"), CIndexedString::NoNumber};
    CIndexedString Revs{CString("revs"), CIndexedString::NoNumber};
    CIndexedString Skid{CString("skid"), CIndexedString::NoNumber};
    CIndexedString Volume{CString("volume"), CIndexedString::NoNumber};
};

const CAudioNames& AudioNames()
{
    static const CAudioNames names;
    return names;
}

void PrepareImpactProperties(CManagedPropertyMap<CIndexedString>& properties)
{
    const CProperty_String none;
    properties.SetProperty(AudioNames().ImpactType, &none);
}

C3DVector Normalised(const C3DVector& v)
{
    // Vectors shorter than 0.0001 become zero rather than a direction made of rounding noise.
    const float squared = v.X * v.X + v.Y * v.Y + v.Z * v.Z;
    return squared < 1e-8f ? C3DVector() : v * (1.0f / std::sqrt(squared));
}

float Length(const C3DVector& v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

// A speed as the whole number a sound graph takes; huge values are held where an int still holds them.
int WholeSpeed(float speed)
{
    // Written as a negated test so that NaN gives 0 as well; converting NaN to int is undefined.
    if (!(speed > 0.0f))
        return 0;
    return static_cast<int>(std::min(speed, 1.0e9f));
}
} // namespace VehicleContacts

void CObjectComponent_WheeledVehiclePhysics::OnCollision(CObjectComponent_Physics& other, const C3DVector& normal)
{
    // Both ends live through the sounds, the spray's new object and the listeners.
    CSmartPointer<CObjectComponent_Physics> self(this);
    CSmartPointer<CObjectComponent_Physics> held(&other);
    const C3DVector& velocity = CurrentVelocity;
    CResourceObject_PhysicsMaterial* material = other.GetPhysicsMaterial();
    const CPhysicsElementBase* element = other.GetPhysicsElement();
    if (element && element->IsBlocking())
    {
        // Sounds and knock-back belong to the first touch. Without this test, resting against
        // something would repeat them every frame.
        if (!IsTouching(other))
        {
            if (other.GetClass().IsA(Class_CObjectComponent_HeightmapPhysics))
            {
                // Landings count from a falling speed of 100 and are passed on at half, up to 100:
                // a fall at 150 plays at 75.
                if (velocity.Z < -100.0f)
                    PlayImpactSound("wheel", std::min(VehicleContacts::WholeSpeed(-velocity.Z) / 2, 100));
                if (!material)
                    material = GroundMaterial.Get();
            }
            else
            {
                const float relative = VehicleContacts::Length(velocity - other.GetCurrentVelocity());
                if (relative > 100.0f)
                    PlayImpactSound("chassis", VehicleContacts::WholeSpeed(relative));
                // Scenery throws the car back by three quarters of its speed before the move, at
                // most 200, which is reached at about 267. Pairs of cars are left to the collision
                // resolver, which would otherwise have this push added to its own.
                if (!other.GetClass().IsA(Class_CObjectComponent_WheeledVehiclePhysics))
                    ApplyInstanateousForce(normal *
                                           std::min(0.75f * VehicleContacts::Length(PreviousVelocity), 200.0f));
            }
        }
    }
    else if (material)
    {
        // A surface zone slows what crosses it by its curve at the crossing speed.
        const float speed = VehicleContacts::Length(velocity);
        const float slowing = material->DecelerationCurve.GetValue(speed);
        // The contact carries no time step, so the game's frame time is used; without a game the
        // step is 0 and the zone doesn't slow the car. The speed test below also guards the
        // division.
        const float step = CGameFramework::Game.Get() ? CGameFramework::Game->FrameTime : 0.0f;
        if (slowing != 0.0f && speed > 0.0f)
            ApplyInstanateousForce(velocity * (-slowing * step / speed));
    }
    // Spray needs a speed above 100, the square root of 10000. Each contact winds the timer up
    // again, so it lasts MinDuration beyond the last one.
    if (material && !material->ImpactParticles.empty() &&
        velocity.X * velocity.X + velocity.Y * velocity.Y + velocity.Z * velocity.Z > 10000.0f)
        GetSprayData(*material).Timer = material->MinDuration;
    CObjectComponent_BipedPhysics::OnCollision(other, normal);
}

void CObjectComponent_WheeledVehiclePhysics::PlayImpactSound(const char* impactType, int velocity)
{
    CAudioSamplerPlaybackNode* root = ImpactSFX ? ImpactSFX->GetRootNode() : nullptr;
    CWorldObjectBase* owner = GetOwner();
    if (!root || !owner)
        return;
    // Starts at neutral pitch and volume; the graph then picks the sample from the impact type and
    // speed. If it leaves AudioData empty, nothing is played.
    CAudioSamplePlaybackData chosen;
    chosen.PitchScale = 1.0f;
    chosen.Volume = 1.0f;
    chosen.Priority = 1;
    const CProperty_String type{CString(impactType)};
    ImpactProperties.SetProperty(VehicleContacts::AudioNames().ImpactType, &type);
    root->Process(chosen, 0, velocity, ImpactProperties);
    auto* audio = CGameFramework::StaticGetGameComponent<CGameComponent_AudioSystem>(Class_CGameComponent_AudioSystem);
    if (audio && chosen.AudioData)
        audio->PlaySound(chosen.AudioData.Get(), owner->GetPosition(),
                         static_cast<unsigned>(std::max(chosen.Priority, 0)), chosen.PitchScale, chosen.Volume,
                         CString());
}

CObjectComponent_WheeledVehiclePhysics::CSprayData&
CObjectComponent_WheeledVehiclePhysics::GetSprayData(CResourceObject_PhysicsMaterial& material)
{
    // One emitter per material, found again on later contacts. Use the returned reference at once,
    // as a later call can add to Sprays.
    for (CSprayData& spray : Sprays)
        if (spray.Material.Get() == &material)
            return spray;
    CSprayData spray;
    spray.Material = &material;
    // The second effect of the material when it has two, else its only one.
    const int count = static_cast<int>(material.ImpactParticles.size());
    // A single effect gives index 0, two or more give index 1. The material must have at least
    // one, which OnCollision checks before calling.
    if (CResourceObject_ParticleSystem* system = material.GetImpactParticles(std::min(count - 1, 1)))
    {
        CSmartPointer<CWorldObjectBase> emitter(CParticleUtil::CreateParticleSystemWorldObject(*system));
        spray.Emitter = emitter;
        auto* particles = static_cast<CObjectComponent_ParticleSystem*>(
            emitter->GetObjectComponent(Class_CObjectComponent_ParticleSystem));
        spray.ParticleSystem = particles;
        if (CWorld* world = GetWorld())
            world->AddObject(*emitter, true);
        // The emitter starts silent; UpdateSprays lets it run while the timer is above zero.
        if (particles)
            particles->PauseEmitters(true);
    }
    // Stored even when no effect could be made, so a material without one isn't tried again on
    // every contact.
    Sprays.push_back(spray);
    return Sprays.back();
}

void CObjectComponent_WheeledVehiclePhysics::UpdateSprays(float dt)
{
    CSmartPointer<CWorldObjectBase> owner(GetOwner());
    if (!owner)
        return;
    const C3DVector& velocity = CurrentVelocity;
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    const C3DVector place = owner->GetPosition() + forward * 100.0f;
    CQuaternion turn = owner->GetRotation();
    // A car at rest has no direction of travel, so the spray keeps the car's own facing. When
    // moving, a rise gives a negative pitch, matching the chassis.
    if (std::fabs(velocity.X) + std::fabs(velocity.Y) + std::fabs(velocity.Z) >= 3e-8f)
    {
        const float horizontal = std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
        turn = CQuaternion(CEulerRotation(std::atan2(velocity.Y, velocity.X), std::atan2(-velocity.Z, horizontal), 0));
    }
    CObjectComponent_LensBlob* blob = nullptr;
    if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
        if (players->GetPlayerFromWorldObject(*owner))
            blob = static_cast<CObjectComponent_LensBlob*>(owner->GetObjectComponent(Class_CObjectComponent_LensBlob));
    // Held weakly because moving the emitters can call code that removes the blob's component.
    CWeakPointer<CObjectComponent_LensBlob> heldBlob(blob);
    // By index with the length read again: moving an emitter calls out.
    for (size_t i = 0; i < Sprays.size(); ++i)
    {
        CSmartPointer<CWorldObjectBase> emitter(Sprays[i].Emitter.Get());
        if (emitter)
            emitter->SetPositionAndRotation(place, turn);
        // Moving the emitter may have shortened the list, so the index is tested again before the
        // entry is touched.
        if (i >= Sprays.size())
            break;
        CSprayData& spray = Sprays[i];
        CObjectComponent_ParticleSystem* particles = spray.ParticleSystem.Get();
        if (!particles)
            continue;
        // Tested before the countdown, so the frame in which the timer runs out still sprays.
        particles->PauseEmitters(spray.Timer <= 0.0f);
        spray.Timer -= dt;
        CResourceObject_PhysicsMaterial* material = spray.Material.Get();
        // A one in five chance per frame, so the rate follows the frame rate: about 12 blobs a
        // second at 60 frames.
        if (spray.Timer > 0.0f && heldBlob && material && rand() % 100 < 20)
            heldBlob->AddBlob(material->MaterialType);
    }
}

void CObjectComponent_WheeledVehiclePhysics::UpdateSounds(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const C3DVector& velocity = CurrentVelocity;
    C3DVector flat = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    flat.Z = 0.0f;
    flat = VehicleContacts::Normalised(flat);
    if (CObjectComponent_AudioSource* engine = EngineSound.Get())
    {
        const float top = GetTopSpeed();
        const float forwardSpeed = velocity.X * flat.X + velocity.Y * flat.Y + velocity.Z * flat.Z;
        float gear = GearCurve.GetValue(top > 0.0f ? forwardSpeed / top : 0.0f);
        // A gear that isn't finite would make the int conversions below undefined.
        if (!std::isfinite(gear))
            gear = 0.0f;
        GearTimer += dt;
        // The shown gear catches up only every two seconds, and the gap in between drives the
        // pitch. A gear of 1.8 with 1 shown gives 0.8 + 0.85 = 1.65; right on the shown gear it is
        // 0.85.
        if (GearTimer > 2.0f)
        {
            ShownGear = static_cast<int>(gear);
            GearTimer = 0.0f;
        }
        const float revs = std::clamp(RevsCurve.GetValue(gear - static_cast<float>(ShownGear)) + 0.85f, 0.5f, 3.0f);
        const CProperty_Int gearProperty(static_cast<int>(gear));
        const CProperty_Float revsProperty(revs);
        engine->SetPlaybackProperty(VehicleContacts::AudioNames().Gear, &gearProperty);
        engine->SetPlaybackProperty(VehicleContacts::AudioNames().Revs, &revsProperty);
    }
    if (CObjectComponent_AudioSource* road = RoadNoise.Get())
    {
        const C3DVector direction = VehicleContacts::Normalised(velocity);
        // 1 when travelling straight ahead, 0 when sliding sideways or backward.
        const float along = std::clamp(flat.X * direction.X + flat.Y * direction.Y + flat.Z * direction.Z, 0.0f, 1.0f);
        const float horizontal = std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
        // Bounce adds up to 1. Rolling adds 0.25 when straight and 2.25 when fully sideways,
        // growing until a speed of 50. With no wheel down there is silence.
        const float volume = WheelContact ? std::min(BounceAmplitude / 20.0f, 1.0f) +
                                                std::min(horizontal, 50.0f) / 50.0f *
                                                    (2.0f * (1.0f - along * along) + 0.25f)
                                          : 0.0f;
        const CProperty_Float skid(2.0f - along * along);
        const CProperty_Float volumeProperty(volume);
        road->SetPlaybackProperty(VehicleContacts::AudioNames().Skid, &skid);
        road->SetPlaybackProperty(VehicleContacts::AudioNames().Volume, &volumeProperty);
        // The graph gets the full value, which can exceed 1, but the source's own volume is held
        // to its range.
        road->SetVolume(std::clamp(volume, 0.0f, 1.0f));
    }
}

void CObjectComponent_WheeledVehiclePhysics::NetworkUpdate(float)
{
    CWorldObjectBase* owner = GetOwner();
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // An object that is not replicated has no handle to name in the header.
    if (!owner || !network || owner->GetNetworkHandle() == -1)
        return;
    const unsigned int handle = static_cast<unsigned int>(owner->GetNetworkHandle());
    if (IsNetworkServer())
    {
        // After the header the body starts at byte 8: position, rotation from 20, velocity from
        // 36, steering from 48, ending at 52. The receiver must read the same offsets, so change
        // both together.
        unsigned char data[CObjectComponent_Physics::PhysicsStateSize];
        const CGameComponent_Network::CNetworkMessageHeader header(
            CGameComponent_Network::NetworkMessageID_PhysicsState, handle);
        std::copy(header.Bytes, header.Bytes + CGameComponent_Network::HeaderSize, data);
        NetworkBytes::PutVector(data + 8, owner->GetPosition());
        NetworkBytes::PutQuaternion(data + 20, owner->GetRotation());
        NetworkBytes::PutVector(data + 36, CurrentVelocity);
        NetworkBytes::PutFloat(data + 48, Steering);
        network->ServerSendMessage(data, sizeof(data), CGameComponent_Network::TargetAllClients);
    }
    else if (IsNetworkClient() && SendsControls)
    {
        unsigned char data[CGameComponent_Network::ThrottleSteeringSize];
        const CGameComponent_Network::CNetworkMessageHeader header(
            CGameComponent_Network::NetworkMessageID_ThrottleSteering, handle);
        std::copy(header.Bytes, header.Bytes + CGameComponent_Network::HeaderSize, data);
        NetworkBytes::PutFloat(data + 8, Throttle);
        NetworkBytes::PutFloat(data + 12, Steering);
        network->ClientSendMessage(data, sizeof(data), CGameComponent_Network::TargetHost);
    }
}

void CObjectComponent_WheeledVehiclePhysics::ClientMovement(float dt)
{
    CSmartPointer<CWorldObjectBase> owner(GetOwner());
    // Clients don't work out a velocity of their own; taking the commanded one keeps the wheels,
    // chassis and sounds alive.
    CurrentVelocity = DesiredVelocity;
    if (!owner || !(dt > 0.0f))
        return;
    if (!HasNetworkPosition)
    {
        // Dead reckoning on the last commanded velocity until the host's state arrives.
        if (HasSteering)
        {
            // ProcessSteering doesn't run on clients, so the turn follows YawRate as it stands,
            // with no damping.
            const CEulerRotation now = owner->GetRotation().ToEuler();
            TurnTowardRotation(CQuaternion(CEulerRotation(now.Yaw + dt * YawRate, now.Pitch, now.Roll)));
            RotationSpeed = YawRate;
        }
        owner->SetPositionAndRotation(owner->GetPosition() + DesiredVelocity * dt,
                                      HasTargetRotation ? TargetRotation : owner->GetRotation());
        return;
    }
    const C3DVector position = owner->GetPosition();
    const C3DVector delta = NetworkPosition - position;
    // The eased share of the way is held to the whole way: the settling step on activation is 2 s long.
    const float share = std::min(5.0f * dt, 1.0f);
    // A car more than 1000 away is placed at once, since easing over such a distance would look
    // like flying. Nearer, it covers a share of the gap each frame: 5 / 60, a twelfth, at 60
    // frames a second.
    const C3DVector placed = delta.X * delta.X + delta.Y * delta.Y + delta.Z * delta.Z > 1000000.0f
                                 ? NetworkPosition
                                 : position + delta * share;
    const CEulerRotation now = owner->GetRotation().ToEuler();
    const CEulerRotation target = (HasTargetRotation ? TargetRotation : owner->GetRotation()).ToEuler();
    // Rotation is eased by the same share, angle by angle, even in a frame where the position
    // jumps.
    const CEulerRotation turn(target.Yaw - now.Yaw, target.Pitch - now.Pitch, target.Roll - now.Roll);
    owner->SetPositionAndRotation(placed, CQuaternion(CEulerRotation(now.Yaw + share * turn.Yaw,
                                                                     now.Pitch + share * turn.Pitch,
                                                                     now.Roll + share * turn.Roll)));
}
