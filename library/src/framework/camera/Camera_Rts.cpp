/*
 * Update derives a goal point from the focus object, takes a limited step toward or away from it,
 * eases the height and then hands over to the player camera. Without a focus only that last call
 * runs.
 */
#include "framework/camera/Camera_Rts.h"

#include "framework/camera/FollowCameraXml.h"
#include "framework/core/WorldObjectBase.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

void CCamera_Rts::ReadFromXML(const CXmlElement& element)
{
    CPlayerCamera::ReadFromXML(element);
    FollowCameraXml::Read(element, MinDistance, MaxDistance, Height, Speed);
}

void CCamera_Rts::WriteToXML(CXmlElement& element, bool full) const
{
    CPlayerCamera::WriteToXML(element, full);
    FollowCameraXml::Write(element, MinDistance, MaxDistance, Height, Speed);
}

void CCamera_Rts::Update(float dt)
{
    if (CWorldObjectBase* focus = GetFocusObject())
    {
        C3DVector c = GetPosition();
        const C3DVector f = focus->GetPosition();
        const C3DVector d = f - c;
        const float l = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
        // On the focus or on the goal the directions are undefined: no step then, only the height easing.
        C3DVector g(f.X, f.Y, f.Z + Height);
        if (l > 0.0f)
        {
            // With d = (300, 0, -400), l is 500, so a MinDistance of 400 moves the goal back by
            // 240 along X.
            g.X -= d.X / l * MinDistance;
            g.Y -= d.Y / l * MinDistance;
        }
        const C3DVector e = g - c;
        const float len3 = std::sqrt(e.X * e.X + e.Y * e.Y + e.Z * e.Z);
        const float lenXY = std::sqrt(e.X * e.X + e.Y * e.Y);
        if (l > 0.0f && len3 > 0.0f)
        {
            const C3DVector u = e * (1.0f / len3);
            // Between the two limits no step is taken. At a ground distance of 705 with a maximum
            // of 700, the step is 5 rather than the full Speed of 10, so it cannot overshoot the
            // limit.
            if (lenXY > MaxDistance)
                c = c + u * std::min(Speed, lenXY - MaxDistance);
            else if (lenXY < MinDistance)
                c = c - u * std::min(Speed, MinDistance - lenXY);
        }
        if (std::fabs(g.Z - c.Z) > 0.1f)
            c.Z += (g.Z - c.Z) * 0.3f;
        SetPosition(c);
    }
    CPlayerCamera::Update(dt);
}
