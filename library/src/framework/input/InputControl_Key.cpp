#include "framework/input/InputControl_Key.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

namespace
{
CInputControl_Key::ClockFunction Clock = TimeGetSeconds;
bool HaveStart = false;
double StartSeconds = 0.0;
} // namespace

float CInputControl_Key::GetRepeatClockSeconds()
{
    const double now = Clock();
    if (!HaveStart)
    {
        StartSeconds = now;
        HaveStart = true;
    }
    return static_cast<float>(now - StartSeconds);
}

CInputControl_Key::ClockFunction CInputControl_Key::SetClock(ClockFunction clock)
{
    ClockFunction old = Clock;
    Clock = clock ? clock : TimeGetSeconds;
    HaveStart = false;
    return old;
}

void CInputControl_Key::UpdateKeyState(bool down)
{
    const float now = GetRepeatClockSeconds();
    if (!Down)
    {
        Repeat = false;
        RepeatTime = now + FirstRepeatDelay;
    }
    else if (!down)
    {
        Repeat = false;
        RepeatTime = 0.0f;
    }
    else if (RepeatTime > 0.0f)
    {
        // Held, waiting for the first repeat. Once it comes the time turns negative, and a negative time keeps the
        // key repeating until it is released.
        Repeat = now > RepeatTime;
        if (Repeat)
            RepeatTime = -now;
    }
    PriorDown = Down;
    Down = down;
}
