#pragma once
// Makes a world object drive like a car: a throttle and a steering value turn into motion over terrain and
// obstacles. The heading is a yaw that the steering turns at a yaw rate; tire grip pulls the velocity toward the
// heading, a sliding friction slows a sideways slide and an acceleration curve over speed drives it. The new position
// is swept against the physics world in up to nine correction passes. Four wheels are kept on the ground, a chassis
// mesh tilts and bounces, wheel meshes spin and steer, an engine and a road-noise sound follow the drive, special
// surfaces throw spray, and the car is kept in step between a network host and its clients.
//
// A car is driven by throttle (a player, or the host for a remote player: SetThrottle) or by velocity (the AI, or a
// client: SetVelocity), whichever was given last. Pushes from outside the driving step (turbo, mines, impacts) queue
// as the biped's instantaneous forces and act whole at the next step.
//
// [SECTION] Data and wheels
// [SECTION] Driving step
// [SECTION] Contacts, effects, sounds and network state

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/Distribution.h"
#include "framework/core/FixedFIFOList.h"
#include "framework/core/Property.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_AudioSource;
class CObjectComponent_ParticleSystem;
class CObjectComponent_SkeletalMesh;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_PhysicsMaterial;
class CWorldObjectBase;

class CObjectComponent_WheeledVehiclePhysics : public CObjectComponent_BipedPhysics
{
public:
    DECLARE_OBJECT_CLASS()

    // [SECTION] Data and wheels

    class CWheelInfo
    {
    public:
        CWheelInfo(const C3DVector& mountPosition, float radius);

        // The wheel centre in the car's frame with the suspension fully compressed.
        C3DVector MountPosition;
        float Radius = 20.0f;
        // The mount position placed by the owner, refreshed every wheel update.
        C3DVector WorldPosition;
        // Negative is down.
        float VerticalSpeed = 0.0f;
        // How far below the mount height the wheel may hang.
        float LowestOffset = -40.0f;
        // The wheel centre's Z in the car's frame.
        float Height = 0.0f;
        // Rolling angle, within 0..2 pi while it turns forward.
        float Spin = 0.0f;
        CWeakPointer<CObjectComponent_SkeletalMesh> WheelMesh;
    };

    // Spray thrown while the car crosses a surface material.
    class CSprayData
    {
    public:
        CWeakPointer<CResourceObject_PhysicsMaterial> Material;
        CWeakPointer<CObjectComponent_ParticleSystem> ParticleSystem;
        // Owned; it is in the world too.
        CSmartPointer<CWorldObjectBase> Emitter;
        float Timer = 0.0f;
    };

    static constexpr int NumWheels = 4;
    static constexpr float WheelRadius = 20.0f;
    // The drive acceleration curve's top speed when a data file leaves it without keys.
    static constexpr float DefaultTopSpeed = 400.0f;
    // The car's own network message: the throttle and steering a client sends to the host.
    static constexpr unsigned char NetworkMessageID_ThrottleSteering = 13;
    static constexpr unsigned int ThrottleSteeringSize = 16;

    // Named from the biped's class record, as the class factory makes it.
    CObjectComponent_WheeledVehiclePhysics();
    explicit CObjectComponent_WheeledVehiclePhysics(const CIndexedString& name);
    ~CObjectComponent_WheeledVehiclePhysics() override;

    // The biped's settings, then "AccelerationCurve", "ImpactSFX" ("resource"), "Properties" ("TireGrip") and
    // "Wheel" ("index" 0..3 with "x", "y", "z"; other indexes are ignored).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The movement, bounce, sprays, wheels, chassis pose and sounds of one frame.
    void Update(float dt) override;
    // The host sends the car's state to every client, a client its throttle and steering to the host (unless the
    // player handed the car to its driver on the host).
    void NetworkUpdate(float dt) override;
    // Finds the sound components (and, for a player's car, the ground material), gives an AI brain its top speed,
    // then settles onto the ground with one Update(2.0).
    void OnOwnerActivated() override;
    // Starts the engine and road noise.
    void OnBeginPlay() override;
    // The biped's velocity; the car is then driven toward it.
    void SetVelocity(const C3DVector& velocity) override;
    // -1 reverse or brake, 0 none, 1 full; the car is then driven by throttle.
    void SetThrottle(float throttle) override;
    // Impact sounds, bounces off obstacles, slowing surfaces and spray triggers, then the listeners.
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal) override;

    // While off there is no drive force and no steering: races hold the cars before the start.
    void EnableMovement(bool enable) { MovementEnabled = enable; }
    bool IsMovementEnabled() const { return MovementEnabled; }
    // The input of the acceleration curve's last key.
    float GetTopSpeed() const;
    // Added to the yaw rate at once.
    void ApplyInstanateousAngularForce(float force) { YawRate += force; }

    // Steering, drive and the collision sweep of one step.
    void ProcessSteering(float dt);
    void CollidingUpdate(float dt);
    // Places every wheel's mount in the world and settles each wheel on what its probe meets below it.
    void CollideWheels(float dt);
    // The wheel's mesh follows its height, spin and steering.
    void UpdateWheel(float dt, CWheelInfo& wheel, int index);
    // The spray record of a material, made on first use.
    CSprayData& GetSprayData(CResourceObject_PhysicsMaterial& material);

    // [SECTION] Driving step helpers: one piece of Update each.
    void UpdateBounce(float dt);
    // clockBefore: the bounce clock before this frame advanced it.
    void UpdateChassis(float dt, float clockBefore);

    // [SECTION] Contacts, effects, sounds and network state
    // A network client's movement: dead reckoning until the host's state arrives, then easing toward it.
    void ClientMovement(float dt);
    // The emitters follow the car while their timers run.
    void UpdateSprays(float dt);
    // The engine's "gear" and "revs" and the road noise's "skid" and "volume".
    void UpdateSounds(float dt);
    // Chooses a sample from the ImpactSFX graph for the type ("wheel" or "chassis") and velocity and plays it at the
    // owner.
    void PlayImpactSound(const char* impactType, int velocity);

    // State, for the input, the AI, the races and tests.
    const std::vector<CWheelInfo*>& GetWheels() const { return Wheels; }
    // X of wheel 0 minus X of wheel 1.
    float GetWheelbase() const;
    float GetTireGrip() const { return TireGrip; }
    void SetTireGrip(float grip) { TireGrip = grip; }
    float GetExtraGrip() const { return ExtraGrip; }
    void SetExtraGrip(float grip) { ExtraGrip = grip; }
    float GetExtraWheelSpinSpeed() const { return ExtraWheelSpinSpeed; }
    void SetExtraWheelSpinSpeed(float speed) { ExtraWheelSpinSpeed = speed; }
    float GetYawRate() const { return YawRate; }
    float GetThrottleValue() const { return Throttle; }
    bool IsThrottleSet() const { return ThrottleSet; }
    bool HasWheelContact() const { return WheelContact; }
    bool IsSteeringAllowed() const { return SteeringAllowed; }
    void SetSteeringAllowed(bool allowed) { SteeringAllowed = allowed; }
    bool GetAirborneSteering() const { return AirborneSteering; }
    void SetAirborneSteering(bool allowed) { AirborneSteering = allowed; }
    bool GetDriftSteering() const { return DriftSteering; }
    void SetDriftSteering(bool drift) { DriftSteering = drift; }
    // Off while the car's driver on the host drives it: the player's idle controls would hold it back there.
    bool GetSendsControls() const { return SendsControls; }
    void SetSendsControls(bool sends) { SendsControls = sends; }
    bool GetSprayEffects() const { return SprayEffects; }
    void SetSprayEffects(bool on) { SprayEffects = on; }
    float GetAverageThrottle() const { return AverageThrottle; }
    float GetAverageSpeed() const { return AverageSpeed; }
    float GetBounceAmplitude() const { return BounceAmplitude; }
    float GetBounceTarget() const { return BounceTarget; }
    float GetBounceOffset() const { return BounceOffset; }
    float GetBounceClock() const { return BounceClock; }
    float GetChassisPitch() const { return ChassisPitch; }
    const CQuaternion& GetChassisRotation() const { return ChassisRotation; }
    float GetWheelSteerAngle() const { return WheelSteerAngle; }
    int GetShownGear() const { return ShownGear; }
    float GetGearTimer() const { return GearTimer; }
    const std::vector<CCollisionRecord>& GetContacts() const { return Contacts; }
    const std::vector<CSprayData>& GetSprays() const { return Sprays; }
    CResourceObject_AudioSamplePlayer* GetImpactSFX() const { return ImpactSFX.Get(); }
    CResourceObject_PhysicsMaterial* GetGroundMaterial() const { return GroundMaterial.Get(); }
    void SetGroundMaterial(CResourceObject_PhysicsMaterial* material);
    CObjectComponent_SkeletalMesh* GetChassisMesh() const { return ChassisMesh.Get(); }
    CObjectComponent_AudioSource* GetEngineSound() const { return EngineSound.Get(); }
    CObjectComponent_AudioSource* GetRoadNoise() const { return RoadNoise.Get(); }

    CDistribution<float> AccelerationCurve;
    CDistribution<float> SteeringResponseCurve;
    CDistribution<float> SteeringSpeedCurve;
    CDistribution<float> SlideCurve;
    CDistribution<float> SteeringGripCurve;
    CDistribution<float> SpeedGripCurve;
    CDistribution<float> WheelAngleCurve;
    CDistribution<float> GearCurve;
    CDistribution<float> RevsCurve;

private:
    std::vector<CWheelInfo*> Wheels;
    CQuaternion ChassisRotation;
    float ChassisPitch = 0.0f;
    float BounceAmplitude = 0.0f;
    float BounceTarget = 0.0f;
    float BounceClock = 0.0f;
    float BounceOffset = 0.0f;
    bool MovementEnabled = true;
    bool SteeringAllowed = true;
    float YawRate = 0.0f;
    float Throttle = 0.0f;
    bool ThrottleSet = false;
    bool WheelContact = false;
    bool SprayEffects = false;
    bool AirborneSteering = false;
    float ExtraGrip = 0.0f;
    float ExtraWheelSpinSpeed = 0.0f;
    float WheelSteerAngle = 0.0f;
    CWeakPointer<CObjectComponent_SkeletalMesh> ChassisMesh;
    CWeakPointer<CObjectComponent_AudioSource> EngineSound;
    CWeakPointer<CObjectComponent_AudioSource> RoadNoise;
    std::vector<CSprayData> Sprays;
    CFixedFIFOList<float> ThrottleHistory;
    CFixedFIFOList<float> SpeedHistory;
    std::vector<CCollisionRecord> Contacts;
    float AverageThrottle = 0.0f;
    float AverageSpeed = 0.0f;
    float TireGrip = 3.0f;
    int ShownGear = 0;
    float GearTimer = 0.0f;
    bool DriftSteering = false;
    bool SendsControls = true;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ImpactSFX;
    // What the impact sound graph reads, kept: impacts come many a second.
    CManagedPropertyMap<CIndexedString> ImpactProperties;
    CWeakPointer<CResourceObject_PhysicsMaterial> GroundMaterial;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WheeledVehiclePhysics)
