#pragma once
// A proportional-integral-derivative controller that turns an angle error into a command within its output range.

class CPIDController
{
public:
    CPIDController() = default;
    CPIDController(float proportionalGain, float integralTime, float derivativeTime, float integralWindow,
                   float minimumOutput, float maximumOutput)
        : ProportionalGain(proportionalGain), IntegralTime(integralTime), DerivativeTime(derivativeTime),
          IntegralWindow(integralWindow), MaximumOutput(maximumOutput), MinimumOutput(minimumOutput)
    {
    }

    // A step shorter than 1e-6 answers 0 and changes nothing. A clamped answer leaves the integral alone, and errors
    // at least as large as the window are not summed, so a long swing does not wind the integral up.
    float Update(float input, float dt);

    float Error = 0.0f;
    float Integral = 0.0f;
    float ErrorChange = 0.0f;
    float ProportionalGain = 1.0f;
    float IntegralTime = 1.0f;
    float DerivativeTime = 0.0f;
    float PreviousError = 0.0f;
    float IntegralWindow = 0.0f;
    float MaximumOutput = 1.0f;
    float MinimumOutput = -1.0f;
};
