/*
 * Steers the owner's aircraft physics from the controller's gravity and analog controls. Each
 * update turns the present readings into three values between -1 and 1, stores them in a small
 * ring of samples and passes the ring's mean to the flight model. Without an aircraft component or
 * a connected controller, an update neither stores a sample nor applies any input.
 */
#include "Components/ObjectComponent_AircraftInput.h"

#include "framework/components/ObjectComponent_AircraftPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputControl_Float.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AircraftInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_AircraftInput(
                                  Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)

namespace
{
float FloatValue(const CControlMap& controls, EGameInputControl control)
{
    // A control that is missing or isn't a float control fails the cast and reads as 0, which is
    // neutral.
    const auto* value = dynamic_cast<const CInputControl_Float*>(controls.GetControl(control));
    return value ? value->Value : 0.0f;
}

float Clamp1(float value)
{
    return std::min(1.0f, std::max(-1.0f, value));
}
} // namespace

CObjectComponent_AircraftInput::CObjectComponent_AircraftInput(const CIndexedString& name)
    : CObjectComponent_PlayerInput(name)
{
}

bool CObjectComponent_AircraftInput::OnInputEvent(const CInputEvent&)
{
    return false;
}

void CObjectComponent_AircraftInput::Update(float)
{
    CWorldObjectBase* owner = GetOwner();
    // The lookup is by the aircraft physics' class record, which is what the static cast relies
    // on.
    auto* aircraft = owner ? static_cast<CObjectComponent_AircraftPhysics*>(
                                 owner->GetObjectComponent(Class_CObjectComponent_AircraftPhysics))
                           : nullptr;
    if (!aircraft)
        return;
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const CInputControlBase* connected = controls.GetControl(EGameInputControl_Controller_Connected);
    if (!connected || !connected->GetHeld())
        return;
    const float gx = FloatValue(controls, EGameInputControl_Controller_Gravity_XAxis);
    const float gy = FloatValue(controls, EGameInputControl_Controller_Gravity_YAxis);
    const float gz = FloatValue(controls, EGameInputControl_Controller_Gravity_ZAxis);
    // A tilt of 45 degrees from rest is full deflection.
    const float quarterPi = 0.78539816f;
    float* sample = ControlSamples[SampleIndex];
    // At rest gravity lies along negative Y, so both angles are 0. With gy = -0.866 and gz = -0.5
    // the angle is 30 degrees, which gives about 0.67; past 45 degrees the clamp holds the value
    // at 1.
    sample[0] = Clamp1(std::atan2(-gz, -gy) / quarterPi);
    sample[1] = Clamp1(std::atan2(-gx, -gy) / quarterPi);
    sample[2] = Clamp1(FloatValue(controls, EGameInputControl_Controller_Analog_XAxis));
    // The index runs 0, 1, 2, 0, so each new sample overwrites the oldest. The mean doesn't depend
    // on the order of the samples.
    SampleIndex = (SampleIndex + 1) % SampleCount;
    float mean[3] = {0.0f, 0.0f, 0.0f};
    // The samples start at zero, so a sudden full deflection from rest comes through as 1/3, 2/3
    // and then 1 over three updates.
    for (const float* frame : ControlSamples)
        for (int k = 0; k < 3; ++k)
            mean[k] += frame[k] / static_cast<float>(SampleCount);
    // The argument order differs from the sample order: the analog value goes second and the roll
    // third.
    aircraft->ApplyControlInput(mean[0], mean[2], mean[1], 0.5f);
}
