#pragma once
// While it lives, the key controls' repeat times read a clock the test sets.

#include "framework/input/InputControl_Key.h"

class CFakeKeyClock
{
public:
    explicit CFakeKeyClock(double start)
    {
        Seconds = start;
        CInputControl_Key::SetClock(Read);
    }
    ~CFakeKeyClock() { CInputControl_Key::SetClock(nullptr); }

    CFakeKeyClock(const CFakeKeyClock&) = delete;
    CFakeKeyClock& operator=(const CFakeKeyClock&) = delete;

    static double Read() { return Seconds; }

    static inline double Seconds = 0.0;
};
