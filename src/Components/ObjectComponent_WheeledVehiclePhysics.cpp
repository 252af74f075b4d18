#include "Components/ObjectComponent_WheeledVehiclePhysics.h"

#include "Components/VehicleCollisionResolver.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_AudioSource.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/memory/MemScratchPad.h"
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

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WheeledVehiclePhysics, &Class_CObjectComponent_BipedPhysics,
                              return new CObjectComponent_WheeledVehiclePhysics();)

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Data and wheels
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
CIndexedString Named(const char* name) { return CIndexedString(CString(name), CIndexedString::NoNumber); }

void SetKeys(CDistribution<float>& curve, std::initializer_list<CKeyframe<float> > keys)
{
    curve.Keyframes.assign(keys.begin(), keys.end());
}

// The owner's component of that name when it is a T.
template <class T>
T* ComponentNamed(const CWorldObjectBase& owner, const char* name)
{
    return dynamic_cast<T*>(owner.GetObjectComponentByName(Named(name)));
}

float Clamp(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Moves value toward target by at most step.
float Approach(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}
} // namespace

CObjectComponent_WheeledVehiclePhysics::CWheelInfo::CWheelInfo(const C3DVector& mountPosition, float radius)
    : MountPosition(mountPosition), Radius(radius), LowestOffset(-2.0f * radius)
{
}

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
    Wheels.push_back(new CWheelInfo(C3DVector(50.0f, 50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(-40.0f, 50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(50.0f, -50.0f, 0.0f), WheelRadius));
    Wheels.push_back(new CWheelInfo(C3DVector(-40.0f, -50.0f, 0.0f), WheelRadius));

    SetKeys(AccelerationCurve, {{0.0f, 20.0f}, {100.0f, 150.0f}, {200.0f, 100.0f}, {300.0f, 50.0f}, {400.0f, 1.0f}});
    SetKeys(SteeringResponseCurve, {{0.0f, 0.6f}, {1.8849558f, 0.1f}});
    SetKeys(SteeringSpeedCurve, {{0.0f, 0.0f}, {30.0f, 1.0f}});
    SetKeys(SlideCurve, {{-1.0f, -3.0f}, {0.258819f, 0.0f}, {0.9961947f, 1.0f}, {1.0f, 1.0f}});
    SetKeys(SteeringGripCurve, {{0.0f, 2.0f}, {0.2f, 1.0f}, {0.5f, 0.5f}});
    SetKeys(SpeedGripCurve, {{0.0f, 0.0f}, {50.0f, 1.0f}, {200.0f, 1.0f}, {900.0f, 0.1f}});
    SetKeys(WheelAngleCurve, {{-1.0f, -PI / 4.0f}, {0.0f, 0.0f}, {1.0f, PI / 4.0f}});
    SetKeys(GearCurve, {{0.0f, 0.0f}, {0.15f, 1.0f}, {0.35f, 2.0f}, {0.65f, 3.0f}, {1.05f, 4.0f}});
    SetKeys(RevsCurve, {{-0.8f, -0.35f}, {0.0f, 0.0f}, {0.8f, 0.8f}, {1.5f, 1.15f}});

    ReserveCollisionLists(Contacts);
}

CObjectComponent_WheeledVehiclePhysics::~CObjectComponent_WheeledVehiclePhysics()
{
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
            AccelerationCurve.ReadFromXML(*child);
        }
        else if (child->hasTagName("ImpactSFX"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            ImpactSFX = path.empty() ? nullptr
                                     : dynamic_cast<CResourceObject_AudioSamplePlayer*>(
                                           CResourceObject::ResourceManager.GetResource(
                                               CFile(path), Class_CResourceObject_AudioSamplePlayer, false));
        }
        else if (child->hasTagName("Properties"))
        {
            TireGrip = child->getFloatAttribute("TireGrip", TireGrip);
        }
        else if (child->hasTagName("Wheel"))
        {
            const int index = child->getIntAttribute("index", 0);
            if (index < 0 || index >= static_cast<int>(Wheels.size()))
                continue;
            Wheels[index]->MountPosition = C3DVector(child->getFloatAttribute("x", 0.0f),
                                                     child->getFloatAttribute("y", 0.0f),
                                                     child->getFloatAttribute("z", 0.0f));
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
    return AccelerationCurve.Keyframes.empty() ? DefaultTopSpeed : AccelerationCurve.Keyframes.back().Time;
}

void CObjectComponent_WheeledVehiclePhysics::SetGroundMaterial(CResourceObject_PhysicsMaterial* material)
{
    GroundMaterial = material;
}

float CObjectComponent_WheeledVehiclePhysics::GetWheelbase() const
{
    return Wheels.size() < 2 ? 0.0f : Wheels[0]->MountPosition.X - Wheels[1]->MountPosition.X;
}

void CObjectComponent_WheeledVehiclePhysics::OnOwnerActivated()
{
    CObjectComponent_BipedPhysics::OnOwnerActivated();
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (players && players->GetPlayerFromWorldObject(*owner))
    {
        const CPhysicsWorldBase* world = GetPhysicsWorld();
        GroundMaterial = world ? world->PhysicsMaterial.Get() : nullptr;
        RoadNoise = ComponentNamed<CObjectComponent_AudioSource>(*owner, "roadnoise");
    }
    EngineSound = ComponentNamed<CObjectComponent_AudioSource>(*owner, "engineaudio");
    if (auto* brain = static_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain)))
    {
        const CIndexedString key = Named("DesiredSpeed");
        if (brain->GetProperty<CProperty_Float>(key))
        {
            const CProperty_Float speed(GetTopSpeed());
            brain->SetProperty(key, &speed);
        }
    }
    Update(2.0f);
}

void CObjectComponent_WheeledVehiclePhysics::OnBeginPlay()
{
    CObjectComponent_BipedPhysics::OnBeginPlay();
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
    ThrottleSet = false;
}

void CObjectComponent_WheeledVehiclePhysics::SetThrottle(float throttle)
{
    Throttle = throttle;
    ThrottleSet = true;
}

void CObjectComponent_WheeledVehiclePhysics::UpdateWheel(float dt, CWheelInfo& wheel, int index)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (!wheel.WheelMesh)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "wheelmesh%d", index);
        wheel.WheelMesh = ComponentNamed<CObjectComponent_SkeletalMesh>(*owner, name);
    }
    wheel.WorldPosition = owner->GetPosition() + owner->GetRotation().RotateVector(wheel.MountPosition);
    CollideWheel(dt, wheel);
    CObjectComponent_SkeletalMesh* mesh = wheel.WheelMesh.Get();
    if (!mesh)
        return;
    mesh->SetPosition(C3DVector(wheel.MountPosition.X, wheel.MountPosition.Y, wheel.Height));

    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    const float speed = std::min((CurrentVelocity | forward) + ExtraWheelSpinSpeed, 800.0f);
    const float step = std::min(speed / 100.0f * 2.0f * PI * dt, PI / 10.0f);
    wheel.Spin += step;
    if (wheel.Spin > 2.0f * PI)
        wheel.Spin -= 2.0f * PI;
    const float yaw = wheel.MountPosition.X > 0.0f ? WheelSteerAngle : 0.0f;
    mesh->SetRotation(CQuaternion(CEulerRotation(yaw, wheel.Spin, 0.0f)));
}

void CObjectComponent_WheeledVehiclePhysics::CollideWheel(float dt, CWheelInfo& wheel)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || dt <= 0.0f || !owner->GetWorld())
        return;
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (!world)
        return;
    wheel.VerticalSpeed -= dt * world->AccelerationDueToGravity.GetMagnitude();

    const float probe = 200.0f;
    const C3DVector top = wheel.WorldPosition;
    const C3DVector bottom = top - C3DVector(0.0f, 0.0f, probe);
    const C3DVector extents(wheel.Radius, wheel.Radius, wheel.Radius);
    float f = 1.0f;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        world->GetElementsInRadius(bottom, wheel.Radius, results);
        for (const CSpatialSearchResult<CPhysicsElementBase>& found : results.Results)
        {
            CPhysicsElementBase* element = found.Element;
            CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
            if (!other || other == this)
                continue;
            if (other->GetClass().IsA(Class_CObjectComponent_HeightmapPhysics) && other->GetOwner())
            {
                const auto* terrain = static_cast<const CObjectComponent_HeightmapPhysics*>(other);
                f = std::min(f, (top.Z - (terrain->GetHeight(top) + wheel.Radius)) / probe);
                continue;
            }
            CPhysicsRay_SweptBox ray(top, bottom, extents, CPhysicsRayBase::DefaultFlags);
            CRayCastResult hit;
            if (element->RayCast(ray, hit) && hit.HitTime < f && element->IsBlocking())
                f = hit.HitTime;
        }
    }
    pad.PopFromMarker(marker);

    const float ground = wheel.MountPosition.Z - probe * f;
    wheel.Height += dt * wheel.VerticalSpeed;
    if (wheel.Height < ground)
    {
        wheel.Height = ground;
        WheelContact = true;
        wheel.VerticalSpeed = 0.0f;
    }
    wheel.Height = std::max(wheel.Height, wheel.MountPosition.Z + wheel.LowestOffset);
    wheel.Height = std::min(wheel.Height, wheel.MountPosition.Z);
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

    const CPhysicsElementBase* element = GetPhysicsElement();
    const bool blocking = element && element->IsBlocking();
    if (!IsNetworkClient())
    {
        if (blocking)
        {
            if (HasSteering)
                ProcessSteering(dt);
            CollidingUpdate(dt);
        }
    }
    else if (blocking)
    {
        ClientMovement(dt);
    }
    if (GetOwner() != owner)
        return;

    const float clockBefore = BounceClock;
    UpdateBounce(dt);
    if (!ChassisMesh)
        ChassisMesh = ComponentNamed<CObjectComponent_SkeletalMesh>(*owner, "chassismesh");
    if (SprayEffects && !Sprays.empty())
        UpdateSprays(dt);
    WheelSteerAngle = Approach(WheelSteerAngle, PI / 2.0f * Steering, 5.0f * dt);
    WheelContact = false;
    for (size_t i = 0; i < Wheels.size(); ++i)
        UpdateWheel(dt, *Wheels[i], static_cast<int>(i));
    UpdateChassis(dt, clockBefore);
    UpdateSounds(dt);
}

void CObjectComponent_WheeledVehiclePhysics::UpdateBounce(float dt)
{
    BounceOffset = BounceAmplitude * std::sin(10.0f * BounceClock);
    BounceClock += dt;
    if (BounceTarget > BounceAmplitude)
    {
        BounceAmplitude = std::min(BounceAmplitude + 100.0f * dt, BounceTarget);
    }
    else
    {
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
    const float pitch = level ? 0.0f : -std::atan((h[0] - h[1]) / wheelbase);
    ChassisPitch = Clamp(Approach(ChassisPitch, pitch, PI / 2.0f * dt), -PI / 4.0f, PI / 4.0f);
    float roll = level ? 0.0f : Clamp(std::tan((h[0] - h[2]) / wheelbase), -PI / 4.0f, PI / 4.0f);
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
        if (std::fabs(roll) > 0.05f)
            ApplyInstanateousForce((forward ^ up) * (std::copysign(roll * roll, roll) * 800.0f * dt));
        if (std::fabs(pitch) > 0.1f)
            ApplyInstanateousForce(forward * (std::copysign(pitch * pitch, pitch) * 800.0f * dt));
    }

    CObjectComponent_SkeletalMesh* mesh = ChassisMesh.Get();
    if (!mesh)
        return;
    CEulerRotation pose(0.0f, ChassisPitch, roll);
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
    float gain = SteeringResponseCurve.GetValue(std::fabs(YawRate));
    if ((CurrentVelocity | forward) < 0.0f)
        gain = -gain;
    if (SteeringAllowed && (AirborneSteering || IsOnGround() || WheelContact))
    {
        const float k = DriftSteering && s > 300.0f ? s / 300.0f : 1.0f;
        YawRate += gain * Steering * SteeringSpeedCurve.GetValue(s) * 100.0f * k * dt;
    }
    const float yaw = current.Yaw + dt * YawRate;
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
    CWorld* level = owner->GetWorld();
    if (!level || !level->GetGame())
        return;
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (!world)
        return;

    AdvanceModeTime(dt);
    SetOnGround(false);
    const C3DVector p0 = owner->GetPosition();
    PreviousPosition = p0;
    PreviousVelocity = CurrentVelocity;
    const C3DVector v = CurrentVelocity;

    const CResourceObject_PhysicsMaterial* ground = GroundMaterial.Get();
    const float traction = ground ? ground->Traction : 1.0f;
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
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
        if (std::fabs(u) <= 0.001f)
            drag = vUnit * -50.0f;
    }
    else if (desired > 0.0f && desired > f3 + 0.0001f)
    {
        u = 1.0f;
    }
    else if (desired < 0.0f && desired < f3 - 0.0001f)
    {
        u = -1.0f;
    }

    float x = std::fabs(c);
    if (f3 < 0.0f)
    {
        if (u > 0.01f)
            x = c;
        else if (std::fabs(u) < 0.01f)
            x = 0.0f;
    }
    const float sliding = WheelContact ? 1.0f - SlideCurve.GetValue(x) : 0.0f;
    const float slideStrength = traction * (TireGrip + ExtraGrip) * 10.0f;

    ThrottleHistory.push_back(u);
    SpeedHistory.push_back(f2);
    float throttleSum = 0.0f;
    for (float value : ThrottleHistory)
        throttleSum += value;
    float speedSum = 0.0f;
    for (float value : SpeedHistory)
        speedSum += std::fabs(value);
    AverageThrottle = throttleSum / static_cast<float>(ThrottleHistory.size());
    AverageSpeed = speedSum / static_cast<float>(SpeedHistory.size());

    if (AffectedByGravity)
        DesiredVelocity -= world->AccelerationDueToGravity * dt;

    C3DVector drive;
    if (MovementEnabled && WheelContact)
    {
        const float along = (u < 0.0f || f3 >= 0.0f) ? f3 : 0.0f;
        drive = heading.RotateZ(wheelAngle) * (u * AccelerationCurve.GetValue(along));
    }

    C3DVector velocity(v.X, v.Y, std::max(v.Z, 0.0f));
    velocity += (((heading * f2) - (vUnit * flatSpeed)) * grip - vUnit * (sliding * slideStrength) + drive + drag) * dt;
    for (const C3DVector& impulse : GetInstantaneousForces())
        velocity += impulse;
    ClearInstantaneousForces();
    velocity.Z += DesiredVelocity.Z;
    C3DVector p = p0 + velocity * dt;

    // The sweep box: the first primitive's box widened to its diagonal, centred on its bottom.
    C3DVector extents(50.0f, 50.0f, 55.0f);
    C3DVector offset = RelativeTranslation + C3DVector(0.0f, 0.0f, -0.5f * GetBounds().Size.Z);
    C3DBox box;
    if (GetFirstBoxPrimitiveBounds(box))
    {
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
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    for (int pass = 0; pass < 9; ++pass)
    {
        const C3DVector delta = p - p0;
        if (delta.IsZero())
            break;
        C3DVector correction;
        float best = 1.1f;
        CObjectComponent_Physics* lastHit = nullptr;
        C3DVector normal;
        const unsigned int marker = pad.GetMarker();
        {
            CSpatialSearchResults<CPhysicsElementBase> results(pad);
            world->GetElementsInRadius(p + offset, radius, results);
            for (const CSpatialSearchResult<CPhysicsElementBase>& found : results.Results)
            {
                CPhysicsElementBase* element = found.Element;
                CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
                if (!other || other == this)
                    continue;
                if (other->GetClass().IsA(Class_CObjectComponent_HeightmapPhysics) && other->GetOwner())
                {
                    const auto* terrain = static_cast<const CObjectComponent_HeightmapPhysics*>(other);
                    const float pen = terrain->GetHeight(p) - (p.Z + offset.Z);
                    if (pen <= 0.0f)
                        continue;
                    const float rise = pen + p.Z - p0.Z;
                    if (rise > 0.0f)
                    {
                        const C3DVector up = C3DVector(delta.X, delta.Y, rise).GetUnitOrZero();
                        const float length = C3DVector(delta.X, delta.Y, std::max(delta.Z, 0.0f)).GetMagnitude();
                        correction = up * length - delta + C3DVector(0.0f, 0.0f, 0.1f);
                    }
                    else
                    {
                        correction = C3DVector(0.0f, 0.0f, pen + Clamp(0.1f * pen, 0.0005f, 0.025f));
                    }
                    if (!inContacts(other))
                    {
                        normal = terrain->GetNormal(p);
                        AddCollisionRecord(Contacts, other, normal);
                    }
                    else
                    {
                        normal = C3DVector(0.0f, 0.0f, 1.0f);
                    }
                    best = 0.0f;
                    lastHit = other;
                    continue;
                }
                if (&other->GetClass() == &Class_CObjectComponent_WheeledVehiclePhysics)
                {
                    // Cars never push each other in the passes: the resolver settles the pair after the frame.
                    if (element->IsBlocking() && system && ownElement)
                        system->ResolveCollision(*ownElement, *element, &CVehicleCollisionResolver::Get());
                    continue;
                }
                CPhysicsRay_SweptBox ray(p0 + offset, p + offset, extents, CPhysicsRayBase::DefaultFlags);
                CRayCastResult hit;
                if (!element->RayCast(ray, hit) || hit.HitTime >= best)
                    continue;
                if (!element->IsBlocking())
                {
                    AddCollisionRecord(Contacts, other, hit.HitNormal);
                    continue;
                }
                const C3DVector& n = hit.HitNormal;
                correction = n * (-(1.0f - hit.HitTime + 0.1f) * (delta | n));
                if (correction.GetMagnitude() < 1e-8f)
                    correction = -delta;
                const float length = correction.GetMagnitude();
                if (length < 0.005f && length > 0.0f)
                    correction = correction * (0.005f / length);
                normal = n;
                best = hit.HitTime;
                lastHit = other;
            }
        }
        pad.PopFromMarker(marker);
        if (lastHit && !inContacts(lastHit))
            AddCollisionRecord(Contacts, lastHit, normal);
        p += correction;
        const float length = correction.GetMagnitude();
        if (length > 0.0f && correction.Z / length > 0.3f)
            SetOnGround(true);
        if (!lastHit)
            break;
    }

    CurrentVelocity = (p - p0) / dt;
    owner->SetPositionAndRotation(p, TargetRotation);
    if (AffectedByGravity && IsOnGround())
    {
        if (PreviousVelocity.Z < 0.0f && !Wheels.empty())
            BounceTarget = std::min(std::fabs(0.2f * PreviousVelocity.Z), -0.5f * Wheels[0]->LowestOffset);
        DesiredVelocity.Z = 0.0f;
    }
    UpdatePhysicsState();
    ProcessCollisions(Contacts);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Contacts, effects, sounds and network state
// ---------------------------------------------------------------------------------------------------------------------

void CObjectComponent_WheeledVehiclePhysics::OnCollision(CObjectComponent_Physics& other, const C3DVector& normal)
{
    CObjectComponent_BipedPhysics::OnCollision(other, normal);
}

void CObjectComponent_WheeledVehiclePhysics::NetworkUpdate(float)
{
}

void CObjectComponent_WheeledVehiclePhysics::ClientMovement(float)
{
}

void CObjectComponent_WheeledVehiclePhysics::UpdateSprays(float)
{
}

void CObjectComponent_WheeledVehiclePhysics::UpdateSounds(float)
{
}

void CObjectComponent_WheeledVehiclePhysics::PlayImpactSound(const char*, int)
{
}

CObjectComponent_WheeledVehiclePhysics::CSprayData&
CObjectComponent_WheeledVehiclePhysics::GetSprayData(CResourceObject_PhysicsMaterial& material)
{
    for (CSprayData& spray : Sprays)
        if (spray.Material.Get() == &material)
            return spray;
    Sprays.emplace_back();
    Sprays.back().Material = &material;
    return Sprays.back();
}

bool CObjectComponent_WheeledVehiclePhysics::ApplyThrottleSteeringMessage(CWorldObjectBase&, const unsigned char*,
                                                                          unsigned int)
{
    return false;
}
