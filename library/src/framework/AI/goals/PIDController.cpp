/*
 * Computes one controller step per call, carrying the error sum and the previous error over to the
 * next.
 */
#include "framework/AI/goals/PIDController.h"

#include <cmath>

float CPIDController::Update(float input, float dt)
{
    // Negated so that a dt that is not a number also stops here.
    if (!(dt >= 1e-6f))
        return 0.0f;
    // This minus cancels the one before the gain: with gain 2 alone, input 0.5 gives 1.
    const float error = -input;
    ErrorChange = error - PreviousError;
    Error = error;
    PreviousError = error;
    // The integral term uses the sum from before this step.
    const float out = -ProportionalGain * (error + dt * Integral / IntegralTime + DerivativeTime * ErrorChange / dt);
    if (out < MinimumOutput)
        return MinimumOutput;
    if (out > MaximumOutput)
        return MaximumOutput;
    if (std::fabs(error) < IntegralWindow)
        Integral += error;
    return out;
}
