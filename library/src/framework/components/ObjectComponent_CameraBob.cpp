/*
 * Turns the ground distance covered since the last update into the strength of two sine waves and
 * writes them as the camera's view offset; the last position and the running time carry over
 * between updates.
 */
#include "framework/components/ObjectComponent_CameraBob.h"

#include "framework/camera/StandardCamera.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

CObjectComponent_CameraBob::~CObjectComponent_CameraBob() = default;

void CObjectComponent_CameraBob::Update(float dt)
{
    CStandardCamera* camera = dynamic_cast<CStandardCamera*>(GetOwner());
    if (!camera || !(dt > 0.0f))
        return;
    const C3DVector position = camera->GetPosition();
    float f = 0.0f;
    // BobTime is still 0 on the first update, when LastPosition holds no earlier camera position
    // to measure from.
    if (BobTime != 0.0f)
    {
        const float dx = position.X - LastPosition.X, dy = position.Y - LastPosition.Y;
        // Moving 10 units in 0.1 seconds is 100 units per second, so f is 0.5.
        f = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / dt / FullBobSpeed);
        if (!std::isfinite(f))
            f = 0.0f;
    }
    BobTime += dt;
    const double twoPi = 6.283185307179586;
    const float sway = Amplitude * static_cast<float>(std::sin(twoPi * BobTime / (2.0 * Period))) * f;
    const float bob = Amplitude * static_cast<float>(std::sin(twoPi * BobTime / Period)) * f;
    camera->SetViewPositionOffset(C3DVector(0.0f, sway, bob));
    LastPosition = position;
}

