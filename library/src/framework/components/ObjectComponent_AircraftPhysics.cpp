/*
 * Turns stick inputs into flight without forces: the aircraft moves along its nose at FlightSpeed.
 * ApplyControlInput stores shaped inputs, and Update spends the frame in short steps that read
 * them. Heading and pitch live in Attitude, while RollAngle and BankAngle are kept apart and
 * joined to it only for the displayed rotation, which is smoothed over five steps and also sets
 * the velocity. Each step sweeps the bounds along its path, moves the owner and then processes the
 * collisions found; OnCollision lifts an aircraft that ended up below a heightmap.
 */
#include "framework/components/ObjectComponent_AircraftPhysics.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 6.28318530717959f;

// Rotation by angle about the x axis.
CQuaternion RotationX(float angle)
{
    return CQuaternion(std::sin(0.5f * angle), 0.0f, 0.0f, std::cos(0.5f * angle));
}

CQuaternion RotationY(float angle)
{
    return CQuaternion(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle));
}

CQuaternion RotationZ(float angle)
{
    return CQuaternion(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
}

CQuaternion FromEuler(float yaw, float pitch, float roll)
{
    return CQuaternion(CEulerRotation(yaw, pitch, roll));
}

// Normalised unless its length is 0 or already 1.
CQuaternion NormalisedQuaternion(const CQuaternion& q)
{
    const float squared = q | q;
    if (squared == 0.0f || squared == 1.0f)
        return q;
    return q * (1.0f / std::sqrt(squared));
}

// Softens small deflections and keeps the sign. The power is taken of the magnitude because
// std::pow gives NaN for a negative base with a fractional exponent. An input of 0.5 becomes about
// 0.40.
float Shape(float x)
{
    const float magnitude = std::pow(std::fabs(x), 1.33f);
    return x < 0.0f ? -magnitude : magnitude;
}

// 0 within d of the centre, else the rest of the range rescaled to reach 1 at full deflection.
float DeadZone(float x, float d)
{
    if (x > d)
        return std::min((x - d) / (1.0f - d), 1.0f);
    if (x < -d)
        return std::max((x + d) / (1.0f - d), -1.0f);
    return 0.0f;
}
} // namespace

CObjectComponent_AircraftPhysics::CObjectComponent_AircraftPhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
    ReserveCollisionLists(Collisions);
}

void CObjectComponent_AircraftPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
}

void CObjectComponent_AircraftPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    // Must follow the base class's read, so the flight starts from the velocity and rotation in
    // force after loading.
    DesiredVelocity = CurrentVelocity;
    if (CWorldObjectBase* owner = GetOwner())
        TargetRotation = owner->GetRotation();
    Attitude = TargetRotation;
}

void CObjectComponent_AircraftPhysics::ApplyControlInput(float pitch, float roll, float turn, float)
{
    // Shaping comes before the dead zone, so turn and pitch stay 0 up to a raw deflection of about
    // 0.1. A raw 0.5 is shaped to 0.398 and leaves as (0.398 - 0.05) / 0.95, about 0.37. Roll is
    // not shaped.
    Inputs.Yaw = DeadZone(Shape(turn), 0.05f);
    Inputs.Pitch = DeadZone(Shape(pitch), 0.05f);
    Inputs.Roll = DeadZone(roll, 0.15f);
}

void CObjectComponent_AircraftPhysics::UpdateRollState(float h)
{
    const CEulerRotation e = Attitude.ToEuler();
    // Near the vertical the conversion has no roll of its own to keep: level. Otherwise an inverted aircraft stays so.
    float levelRoll = std::fabs(e.Roll) <= 1.5707964f ? 0.0f : Pi;
    if (std::fabs(std::sin(e.Pitch)) >= 0.9999f)
        levelRoll = 0.0f;
    // Attitude is rebuilt without free roll each step, because the roll is held in RollAngle; a
    // half turn is the one roll it may keep.
    Attitude = FromEuler(e.Yaw, e.Pitch, levelRoll);
    const float p = std::fabs(e.Pitch);

    // These limits apply after the dead zones: 0.1 of roll is a raw deflection of 0.235, and 0.15
    // of yaw or pitch a raw one of about 0.29.
    const bool rolling = std::fabs(Inputs.Roll) > 0.1f;
    const bool steering = std::fabs(Inputs.Yaw) > 0.15f || std::fabs(Inputs.Pitch) > 0.15f;
    const bool steep = p > 1.308997f;
    // State 1 is rolling by input, 2 holds the roll with the stick at rest, 3 steers with the roll
    // held, 4 prepares levelling and 5 levels. State 0 is level flight. Levelling starts when
    // steering ends or the pitch passes 75 degrees, so a roll that is never followed by either is
    // kept.
    switch (RollState)
    {
    case 1:
        if (!rolling)
            RollState = steering ? 3 : 2;
        break;
    case 2:
        if (rolling)
            RollState = 1;
        else if (steep)
            RollState = 4;
        else if (steering)
            RollState = 3;
        break;
    case 3:
        if (rolling)
            RollState = 1;
        else if (steep || !steering)
            RollState = 4;
        break;
    case 4:
        if (rolling)
            RollState = 1;
        else
        {
            // The start roll is captured once, as state 5 computes each angle from it and not from
            // the previous angle.
            LevelStartRoll = RollAngle;
            LevelTimer = 0.0f;
            RollState = 5;
        }
        break;
    case 5:
    {
        // Half a second along a smoothstep from the starting roll to level, whatever the roll input does.
        LevelTimer += h;
        float k = 0.0f;
        if (LevelTimer >= 0.5f)
            k = 1.0f;
        else if (LevelTimer > 0.0f)
        {
            // At 0.25 s u is 0.5 and k is 0.75 - 0.25 = 0.5, so half of the starting roll is left.
            const float u = 2.0f * LevelTimer;
            k = std::min(1.0f, std::max(0.0f, 3.0f * u * u - 2.0f * u * u * u));
        }
        RollAngle = LevelStartRoll * (1.0f - k);
        if (std::fabs(RollAngle) <= 0.00017453294f)
            RollState = 0;
        break;
    }
    default:
        if (std::fabs(RollAngle) > 0.0017453294f)
            RollState = 1;
        break;
    }
}

// Takes the target before the start, the reverse of the ray's constructor. Records are appended;
// the caller empties the list.
void CObjectComponent_AircraftPhysics::CheckCollisions(const C3DVector& target, const C3DVector& start,
                                                       std::vector<CCollisionRecord>& records)
{
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (!world)
        return;
    const C3DVector half = GetBounds().Size * 0.5f;
    CPhysicsRay_SweptBox ray(start, target, half,
                             CPhysicsRayBase::Flag_BlockingElements | CPhysicsRayBase::Flag_NonBlockingElements |
                                 CPhysicsRayBase::Flag_CameraBlockers | CPhysicsRayBase::Flag_TwoSidedTriangles |
                                 CPhysicsRayBase::Flag_PathBuildingBlockers);
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    // The results use scratch memory, so the inner block ends their life before the pad is popped
    // back to the marker.
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        world->RayCast(ray, results);
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : results.Results)
        {
            CObjectComponent_Physics* other = hit.Element ? hit.Element->GetOwnerComponent() : nullptr;
            if (other && other != this)
                records.push_back(CCollisionRecord{other, hit.Normal});
        }
    }
    pad.PopFromMarker(marker);
}

void CObjectComponent_AircraftPhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // Listeners told of a step's collisions may delete the aircraft or its owner.
    CWeakPointer<CObjectComponent_AircraftPhysics> self(this);
    // The small limit ends the loop on the rounding remainder that repeated subtraction can leave.
    for (unsigned int steps = 0; dt > 1e-6f; ++steps)
    {
        if (steps == MaxSteps)
        {
            CLogOutput::Printf("WARNING: CObjectComponent_AircraftPhysics: %g s of the update dropped after %u steps.\n",
                               static_cast<double>(dt), MaxSteps);
            break;
        }
        const float h = std::min(dt, MaxStep);
        // Read before this step changes the attitude; it decides below how the turn is applied.
        const float pitchA = Attitude.ToEuler().Pitch;
        PreviousPosition = owner->GetPosition();
        UpdateRollState(h);

        // The bank follows 1.45 times the turn input at up to 3 pi / 2 a second and lands on it exactly.
        const float e = 1.45f * Inputs.Yaw - BankAngle;
        // With yaw 1, bank 0 and h 1/60, e is 1.45 and r about 0.054, so the bank grows by 0.0785.
        // An e of 0 divides to infinity, which clamps to 1, and the addition is skipped.
        const float r = std::min(1.0f, std::max(0.0f, h * 4.712389f / std::fabs(e)));
        if (e != 0.0f)
            BankAngle += e * r;

        // Roll and turn increments are per step, whatever its length.
        RollAngle += Inputs.Roll / 15.0f;
        if (RollAngle > TwoPi)
            RollAngle = std::fmod(RollAngle, TwoPi);
        else if (RollAngle < -TwoPi)
            RollAngle = -std::fmod(-RollAngle, TwoPi);
        // Kept within half a turn either way so that levelling takes the short way round: 3.3
        // becomes about -2.98.
        if (RollAngle > Pi)
            RollAngle -= TwoPi;
        else if (RollAngle < -Pi)
            RollAngle += TwoPi;

        // Attitude carries no free roll, so the stick's yaw and pitch are turned by the roll here.
        // Rolled by 90 degrees, a pull on the stick comes out as yaw.
        const CEulerRotation turn = (RotationX(-RollAngle) * FromEuler(Inputs.Yaw / 15.0f, Inputs.Pitch / 20.0f, 0.0f))
                                        .ToEuler();
        if (std::fabs(RollAngle) <= 0.017453292f && std::fabs(pitchA) <= 0.7853982f)
            // Wings level and no steeper than 45 degrees: yaw about the world's vertical, pitch about the own lateral
            // axis.
            Attitude = RotationZ(turn.Yaw) * Attitude * RotationY(-turn.Pitch);
        else
            Attitude = Attitude * FromEuler(turn.Yaw, turn.Pitch, 0.0f);

        // Shifts from the oldest end, so no entry is overwritten before it is copied.
        for (int i = 4; i > 0; --i)
            OrientationHistory[i] = OrientationHistory[i - 1];
        OrientationHistory[0] = NormalisedQuaternion(Attitude * RotationX(-(BankAngle + RollAngle)));
        // The older entries weigh more, so the display trails the attitude.
        TargetRotation = CQuaternion::Slerp(OrientationHistory[0], OrientationHistory[1], 0.5f);
        // For small differences the weights from newest to oldest are about 1/16, 1/16, 1/8, 1/4
        // and 1/2.
        for (int i = 2; i < 5; ++i)
            TargetRotation = CQuaternion::Slerp(TargetRotation, OrientationHistory[i], 0.5f);
        TargetRotation = NormalisedQuaternion(TargetRotation);

        C3DVector f = TargetRotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
        const float squared = f | f;
        // A degenerate direction gives zero velocity instead of a division by almost 0.
        f = squared < 1e-8f ? C3DVector() : f * (1.0f / std::sqrt(squared));
        DesiredVelocity = CurrentVelocity = f * FlightSpeed;
        const C3DVector target = PreviousPosition + DesiredVelocity * h;

        Collisions.clear();
        // The sweep only collects contacts: the owner still moves the whole way to the target, and
        // the responses then see its new position.
        CheckCollisions(target, PreviousPosition, Collisions);
        owner->SetRotation(TargetRotation);
        owner->SetPosition(target);
        ProcessCollisions(Collisions);
        // The weak pointer is tested first because GetOwner may not be called on a deleted
        // aircraft. A changed owner also ends the update.
        if (!self.Get() || GetOwner() != owner)
            return;
        dt -= h;
    }
}

void CObjectComponent_AircraftPhysics::OnCollision(CObjectComponent_Physics& other, const C3DVector& normal)
{
    CObjectComponent_Physics::OnCollision(other, normal);
    CWorldObjectBase* owner = GetOwner();
    CPhysicsElementBase* ground = other.GetPhysicsElement();
    if (!owner || !ground || !other.GetClass().IsA(Class_CObjectComponent_HeightmapPhysics))
        return;
    const C3DVector at = owner->GetPosition();
    CRayCastResult result;
    result.HitTime = 1.0f;
    // The ray starts 2000 above the aircraft, so ground is found even when the aircraft is already
    // beneath it.
    if (!ground->RayCast(C3DVector(at.X, at.Y, at.Z + 2000.0f), C3DVector(at.X, at.Y, at.Z - 1000.0f), result))
        return;
    // HitTime is the fraction of the 3000 long ray. At Z 100 with a hit at 0.6 the ground is at
    // 2100 - 1800 = 300, so the aircraft is set to 300 plus GroundClearance.
    const float height = (at.Z + 2000.0f) - 3000.0f * result.HitTime;
    if (at.Z < height)
        owner->SetPosition(C3DVector(at.X, at.Y, height + GroundClearance));
}
