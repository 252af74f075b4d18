#pragma once
// The aircraft's player input: the device's tilt (gravity vector) and the controller's analog X axis become the
// flight model's control values, averaged over the last three frames to calm the sensor's jitter.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_AircraftInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int SampleCount = 3;

    explicit CObjectComponent_AircraftInput(const CIndexedString& name);

    // Replaces the player input's update: only the tilt steers, and only while the controller is connected.
    void Update(float dt) override;
    // Consumes nothing.
    bool OnInputEvent(const CInputEvent& event) override;

private:
    // {a, b, c} of each of the last frames: pitch from tilt, roll from tilt, analog X.
    float ControlSamples[SampleCount][3] = {};
    unsigned int SampleIndex = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AircraftInput)
