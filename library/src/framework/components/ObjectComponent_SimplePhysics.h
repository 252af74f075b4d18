#pragma once
// The simple mover: eases the owner's horizontal speed toward the commanded one, applies gravity and queued forces,
// turns toward the target rotation and, when it collides with the world, sweeps a box along the move in three
// passes, stepping up small ledges, sliding along or backing away from solid elements, recording touch-only ones,
// bouncing, and playing a sound when a new touch happens fast enough.
// A body at rest under gravity sleeps: once a few steps in a row have left everything a step reads as it was, the
// sweep stops until something it reads changes (its place, turn, velocities, forces, touches, or where the bodies it
// touches are), and then the step runs again that same frame.

#include "framework/components/ObjectComponent_Physics.h"

class CResourceObject_AudioSamplePlayer;

// When set, the sweep draws its hits.
extern bool GDrawDebugCollisions;

class CObjectComponent_SimplePhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SimplePhysics(const CIndexedString& name);
    ~CObjectComponent_SimplePhysics() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void GetDebugText(std::vector<CString>& lines) const override;
    void Update(float dt) override;
    void ResetPhysics() override;
    // x and y are replaced; z adds up under gravity.
    void SetVelocity(const C3DVector& velocity) override;
    // The collision sound, then the base contact.
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal) override;
    C3DVector GetPredictedPosition(float t) override;

    // One movement step.
    void CollidingUpdate(float dt);
    // Whether the body sleeps: its steps would change nothing.
    bool IsResting() const { return Resting; }
    // Steps in a row that changed nothing before the body sleeps.
    static const int StepsToRest = 4;
    // Added once to the velocity at the next full step.
    void ApplyInstanateousForce(const C3DVector& force) { InstantaneousForces.push_back(force); }
    const std::vector<C3DVector>& GetInstantaneousForces() const { return InstantaneousForces; }

    float GetSpeed() const { return Speed; }
    bool GetCollideWithWorld() const { return CollideWithWorld; }
    void SetCollideWithWorld(bool collide) { CollideWithWorld = collide; }
    float GetBounciness() const { return Bounciness; }
    float GetSlidiness() const { return Slidiness; }
    float GetAcceleration() const { return Acceleration; }
    float GetDeceleration() const { return Deceleration; }
    float GetMaxSpeed() const { return MaxSpeed; }
    bool GetUseTrueAcceleration() const { return UseTrueAcceleration; }
    CResourceObject_AudioSamplePlayer* GetCollisionAudioEffect() const;
    void SetCollisionAudioEffect(CResourceObject_AudioSamplePlayer* effect);

protected:
    bool KeepsToSurfaces() const override { return true; }
    void OnSlide(const C3DVector& move, const C3DVector& normal, float time, const C3DVector& p,
                 C3DVector& adjustment) override;

private:
    bool CollideWithWorld = false;
    float Bounciness = 0.0f;
    float Slidiness = 1.0f;
    float Acceleration = 1000.0f;
    float Deceleration = 1000.0f;
    bool UseTrueAcceleration = false;
    float MaxSpeed = 10000.0f;
    float Speed = 0.0f;
    std::vector<C3DVector> InstantaneousForces;
    CSmartPointer<CResourceObject_AudioSamplePlayer> CollisionAudioEffect;
    // Reused each update, so a warm step allocates nothing.
    std::vector<CCollisionRecord> Collisions;

    // What a step reads and writes, taken before a step: a step that leaves all of it as it found it would do the
    // same again until one of these changes. A sleeping body compares the live state with it each frame.
    struct STouchedPlace
    {
        const CObjectComponent_Physics* Component = nullptr;
        C3DVector Position;
        CQuaternion Rotation;
    };
    struct SRestState
    {
        C3DVector Position;
        CQuaternion Rotation;
        CQuaternion TargetRotation;
        C3DVector CurrentVelocity;
        C3DVector DesiredVelocity;
        C3DVector Gravity;
        float Speed = 0.0f;
        std::vector<C3DVector> Forces;
        std::vector<CCollisionRecord> Collisions;
        std::vector<STouchedPlace> Touched;
    };
    // Whether the body may sleep at all: under gravity, colliding, heard by no listener, and touching only bodies
    // whose collision calls do nothing but keep the touch.
    bool MayRest() const;
    void CaptureRestState(CPhysicsWorldBase& world);
    bool MatchesRestState(CPhysicsWorldBase& world) const;
    SRestState RestState;
    int QuietSteps = 0;
    bool Resting = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SimplePhysics)
