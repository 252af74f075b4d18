/*
 * Steers a camera that trails its focus object. Each update turns the horizontal distance and the
 * height error into one velocity, which a physics component receives if the camera has one and
 * which otherwise moves the camera at once. The camera is aimed after the move is known, so the
 * view matches the new place.
 */
#include "framework/camera/Camera_ThirdPerson.h"

#include "framework/camera/FollowCameraXml.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

#include <cmath>

// The class record is built by the central registration unit.

void CCamera_ThirdPerson::ReadFromXML(const CXmlElement& element)
{
    CPlayerCamera::ReadFromXML(element);
    FollowCameraXml::Read(element, MinDistance, MaxDistance, Height, Speed);
}

void CCamera_ThirdPerson::WriteToXML(CXmlElement& element, bool full) const
{
    CPlayerCamera::WriteToXML(element, full);
    FollowCameraXml::Write(element, MinDistance, MaxDistance, Height, Speed);
}

void CCamera_ThirdPerson::Update(float dt)
{
    CWorldObjectBase* focus = GetFocusObject();
    if (focus && dt > 0.0f)
    {
        const C3DVector c = GetPosition();
        const C3DVector f = focus->GetPosition();
        const float dx = f.X - c.X, dy = f.Y - c.Y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        float dirX, dirY;
        if (dist > 0.0001f)
        {
            dirX = dx / dist;
            dirY = dy / dist;
        }
        else
        {
            // Straight above: back off along the ground part of the view, unnormalised on purpose.
            const C3DVector forward = GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
            dirX = forward.X;
            dirY = forward.Y;
        }
        // The climb rate equals the remaining height error, so it fades out near the goal: 300
        // units too low gives 300 units per second, 30 too low gives 30.
        C3DVector v(0.0f, 0.0f, f.Z + Height - c.Z);
        if (dist > MaxDistance || dist < MinDistance)
        {
            // Never overshoot the band edge within one step.
            const float gap = dist > MaxDistance ? dist - MaxDistance : MinDistance - dist;
            // With Speed 10 and dt 0.1 a full step is 1 unit; a gap of 0.5 lowers the speed to 5,
            // which ends exactly on the edge.
            const float spd = dt * Speed > gap ? gap / dt : Speed;
            const float sign = dist > MaxDistance ? 1.0f : -1.0f;
            v.X = sign * spd * dirX;
            v.Y = sign * spd * dirY;
        }
        if (auto* physics = static_cast<CObjectComponent_Physics*>(GetObjectComponent(Class_CObjectComponent_Physics)))
        {
            physics->SetVelocity(v);
            // The camera stands at the predicted place just long enough to aim from there, then
            // returns to c, leaving the actual move to the physics component.
            SetPosition(physics->GetPredictedPosition(dt));
            LookAtPosition(f);
            physics->TurnTowardRotation(GetRotation());
            SetPosition(c);
        }
        else
        {
            SetPosition(c + v * dt);
            LookAtPosition(f);
        }
    }
    // Bypasses CPlayerCamera::Update, which would aim again, at the focus plus its offset.
    CStandardCamera::Update(dt);
}
