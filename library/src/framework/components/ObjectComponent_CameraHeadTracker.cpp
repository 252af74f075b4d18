/*
 * Polls the controller's connected flag and pointer depth on each update and keeps the last usable
 * reading in HeadDistance.
 */
#include "framework/components/ObjectComponent_CameraHeadTracker.h"

#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"

#include <cmath>

// The class record is built by the central registration unit.

CObjectComponent_CameraHeadTracker::~CObjectComponent_CameraHeadTracker() = default;

void CObjectComponent_CameraHeadTracker::Update(float)
{
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const CInputControlBase* connected = controls.GetControl(EGameInputControl_Controller_Connected);
    // Without a connected controller the last distance stays, rather than falling back to the
    // initial 150.
    if (!connected || !connected->GetHeld())
        return;
    const auto* axis = dynamic_cast<const CInputControl_Float*>(controls.GetControl(EGameInputControl_Controller_Cursor_ZAxis));
    // The control is absent or of another type when the cast gives null.
    if (axis && axis->Value != 0.0f && std::isfinite(axis->Value))
        HeadDistance = axis->Value;
}
