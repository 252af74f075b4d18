#pragma once
// The biped mover: a walking character. It eases the horizontal speed toward the commanded one, lets gravity act
// along the world's gravity axis, sweeps a box along the move in up to nine passes (stepping up ledges, sliding along
// walls), tells whether it stands on something, keeps a two-state mode (on the ground, in the air) with the time
// spent in it, and lands with an animation after more than half a second in the air.

#include "framework/components/ObjectComponent_Physics.h"

class CEulerRotation;

class CObjectComponent_BipedPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    enum EPhysicsMode
    {
        PhysicsMode_OnGround = 0,
        PhysicsMode_InAir = 1
    };

    explicit CObjectComponent_BipedPhysics(const CIndexedString& name);
    ~CObjectComponent_BipedPhysics() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // Takes the world's gravity axis.
    void OnActivate() override;
    // A client, or a biped without gravity, replaces the whole velocity; otherwise the part along the gravity axis
    // adds up (jumps) and the other two are replaced.
    void SetVelocity(const C3DVector& velocity) override;
    // Keeps only the heading: the biped turns about its vertical axis alone.
    void TurnTowardRotation(const CQuaternion& rotation) override;

    // Added once to the velocity at the next full step.
    void ApplyInstanateousForce(const C3DVector& force) { InstantaneousForces.push_back(force); }
    const std::vector<C3DVector>& GetInstantaneousForces() const { return InstantaneousForces; }
    // Drops the queued pushes as a physics step does, keeping their memory.
    void ClearInstantaneousForces() { ReleaseForces(InstantaneousForces); }
    // The mode rule, run at the end of every update that reached the world.
    void UpdatePhysicsState();

    float GetWalkSpeed() const { return WalkSpeed; }
    float GetRunSpeed() const { return RunSpeed; }
    float GetJumpSpeed() const { return JumpSpeed; }
    float GetAcceleration() const { return Acceleration; }
    float GetDeceleration() const { return Deceleration; }
    bool IsOnGround() const { return OnGround; }
    bool IsPushable() const { return Pushable; }
    int GetPhysicsMode() const { return PhysicsMode; }
    // A change of mode starts its time again.
    void SetPhysicsMode(EPhysicsMode mode)
    {
        if (PhysicsMode != mode)
            ModeTime = 0.0f;
        PhysicsMode = mode;
    }
    float GetModeTime() const { return ModeTime; }
    int GetGravityAxis() const { return GravityAxis; }
    bool GetUseTrueAcceleration() const { return UseTrueAcceleration; }
    // The box a sweep uses: half extents, the centre's offset from the element origin and the height offset of the
    // radius query.
    void GetSweepShape(C3DVector& halfExtents, C3DVector& centreOffset, float& queryHeightOffset) const;

protected:
    // For movers built on the biped that run their own sweep.
    void SetOnGround(bool onGround) { OnGround = onGround; }
    void AdvanceModeTime(float dt) { ModeTime += dt; }
    // A biped standing exactly on a floor walks over it, as the simple mover slides.
    bool KeepsToSurfaces() const override { return true; }
    void OnSlide(const C3DVector& move, const C3DVector& normal, float time, const C3DVector& p,
                 C3DVector& adjustment) override;

private:
    float WalkSpeed = 100.0f;
    float RunSpeed = 200.0f;
    float JumpSpeed = 500.0f;
    float Acceleration = 20.0f;
    float Deceleration = 20.0f;
    bool OnGround = false;
    bool Pushable = false;
    std::vector<C3DVector> InstantaneousForces;
    int PhysicsMode = PhysicsMode_OnGround;
    float ModeTime = 0.0f;
    int GravityAxis = 0;
    bool UseTrueAcceleration = false;
    bool BlockedLastPass = false;
    // Reused each update, so a warm step allocates nothing.
    std::vector<CCollisionRecord> Collisions;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BipedPhysics)
