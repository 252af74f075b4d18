#pragma once
// A key control: down now, down before the latest update, and auto-repeat while held.

#include "framework/input/InputControlBase.h"

class CInputControl_Key : public CInputControlBase
{
public:
    // The clock of the repeat times, in seconds; tests replace it.
    typedef double (*ClockFunction)();

    explicit CInputControl_Key(const CString& name) : CInputControlBase(name) {}

    // Clears both down states; the repeat state stays.
    void Reset() override
    {
        Down = false;
        PriorDown = false;
    }
    bool GetKeyPressed() const override { return Down && !PriorDown; }
    bool GetKeyReleased() const override { return PriorDown && !Down; }
    bool GetHeld() const override { return Down; }
    virtual bool GetRepeat() const { return Repeat; }

    // The one rule every device moves a key by. Pressed and released hold for the one update at which the key went
    // down or up; repeat turns on at the first update more than 0.3 s after the press and stays on until the release.
    void UpdateKeyState(bool down);

    // Seconds since the first reading, small enough for a float to resolve the repeat delays.
    static float GetRepeatClockSeconds();
    // Null restores the platform clock. Returns the old one.
    static ClockFunction SetClock(ClockFunction clock);

    static constexpr float FirstRepeatDelay = 0.3f;

private:
    // Positive: when the held key starts repeating; negative: it repeats; 0: released.
    float RepeatTime = 0.0f;
    bool PriorDown = false;
    bool Down = false;
    bool Repeat = false;
};
