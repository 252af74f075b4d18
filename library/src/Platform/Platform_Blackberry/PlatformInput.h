#pragma once
// The platform half of the game's input: turns what the entry recorded between frames (touch slots, typed text,
// gesture counters, orientation) into control values and input events. No instance; main thread only.

#include "framework/input/ControlMap.h"
#include "framework/input/InputEvent.h"

#include <vector>

class CPlatformInput
{
public:
    // The window's viewport in pixels, inclusive: right = x + width - 1.
    struct SViewport
    {
        float Left;
        float Top;
        float Right;
        float Bottom;
    };
    typedef SViewport (*ViewportFunction)();

    // Fills the controls and appends one event per key control that changed or repeats; always true.
    static bool GetInput(CControlMap& controls, std::vector<CInputEvent>& events);

    // Shows and hides the system keyboard; the desktop has its own, so nothing is shown.
    static void BeginTextInput();
    static void EndTextInput();

    // No on-screen buttons or thumbsticks on this platform.
    static void SetVirtualThumbstick(int, float, float, float) {}
    static bool GetVirtualThumbstick(int, float&, float&, float&) { return false; }
    static void SetVirtualButton(int, EGameInputControl, float, float, float) {}
    static bool GetVirtualButton(int, EGameInputControl&, float&, float&, float&) { return false; }
    static void ClearVirtualButtons() {}
    static int GetNumVirtualThumbsticks() { return 0; }
    static int GetNumVirtualButtons() { return 0; }
    static void ConnectExternalDevices() {}

    // Where the viewport comes from; null gives the full 1024 x 600 screen. Returns the old source.
    static ViewportFunction SetViewportSource(ViewportFunction source);
    // Forgets the roll readings averaged so far.
    static void ResetRollSmoothing();
};

void InitAndroidKeyMap();
