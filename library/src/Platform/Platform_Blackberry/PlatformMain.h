#pragma once
// The platform entry: builds the application for the demo game, initialises it and runs frames until it is asked to
// quit (the window's close, or an event script's "exit").
//
// Between frames the entry drains the platform's events into the input state below, which the platform input turns
// into game controls at the start of the next frame. Main thread only.

#include "framework/core/BaseString.h"

#include <cstddef>
#include <vector>

class CHostEventScript;
class QELApplication;

// A button (a key, a finger or the pointer) as the polls see it. Events arrive between frames and the platform input
// polls once a frame: a change of state that comes before a poll saw the last one waits for the next poll, so a press
// and its release within one frame reach the game as a press and then a release. Moves only change the position.
class CPolledButton
{
public:
    bool Down = false;
    int X = 0;
    int Y = 0;

    // What an event left: the state now, or after the states that wait.
    void Store(bool down, int x, int y);
    // After a poll read the button: the first state that waits is what the next poll sees.
    void Polled();

private:
    // Bounds what one frame's events can queue; a flood of clicks merges into the last ones.
    static const size_t MaxWaiting = 16;
    struct SState
    {
        bool Down;
        int X;
        int Y;
    };
    std::vector<SState> Waiting;
    bool Seen = true;
};

// One finger (or the pointer, id 0).
struct CTouchSlot : CPolledButton
{
    int TouchId = 0;
    bool InUse = false;  // claimed once, never given back
};

class CTouchInputTracker
{
public:
    static const int SlotCount = 4;

    CTouchInputTracker() : Slots(SlotCount) {}

    // The slot of that touch id, claiming a free one for a new id; null when all four hold other ids.
    CTouchSlot* FindSlot(int touchId);

    std::vector<CTouchSlot> Slots;
};

extern CTouchInputTracker TouchTracker;
// The characters typed since the last frame.
extern CString AsciiInputBuffer;
// Gesture counters: 2 when the gesture arrives, counted down once a frame by the platform input.
extern int BackspacePressed;
extern int MenuSwiped;
extern int BackGestureSwiped;
extern int FrameRateKeyPressed;
extern int DebugDrawKeyPressed;
// The keys held as controls, by their host codes: the arrows up, down, left, right, then W, A, S, D, the other
// letters in order, Enter and Space; HeldKeyControls names the control each drives.
const int HeldKeyCount = 32;
extern const int HeldKeySymbols[HeldKeyCount];
extern const int HeldKeyControls[HeldKeyCount];
extern CPolledButton HeldKeys[HeldKeyCount];
// Azimuth, pitch and roll in degrees, as the last orientation reading gave them.
extern float SensorVector[3];
// Files the event script asked the frame's picture to be captured into, oldest first; the loop takes them.
extern std::vector<CString> PendingCaptures;

// Copies the packed music files into the user data folder (files already there are kept), so the music player can
// open them.
void ExtractMusicFiles();
// Starts the platform's event sources; returns whether the orientation sensor is present (only when the script tilts).
bool RequestPlatformEvents(const CHostEventScript& script);
// Moves every pending platform event into the input state; exit and window (in)activity are acted on at once.
void DrainPlatformEvents(bool sensorPresent);

// Writes this frame's picture into every file the script asked for; the window calls it just before its swap, with
// the size of its colour buffer.
void WritePendingCaptures(int width, int height);

// Makes the application the entry runs; tests give their own.
typedef QELApplication* (*ApplicationFactory)(const CString& commandLine, const CString& appName);
QELApplication* MakeApplication(const CString& commandLine, const CString& appName);

// The entry's body: every argument but the program name is ignored, the game is always the demo's. Starts the
// application, copies the music out, drains events and runs frames until the application ends, cleans up and
// deletes it. A run driven by an event script writes into a folder of its own inside the user data folder ("scripted",
// emptied as it starts), and headless it stops some frames after the script's last line if no exit ended it. Returns
// 0; 1 for a run that could not start (no game, an unreadable script, no window, a display that did not answer a run
// without a script) or a script that never exited; 128 + the signal for a run stopped by a signal.
int RunPlatformEntry(ApplicationFactory factory, int argc, const char** argv);
// RunPlatformEntry with the real application.
int bb_main(int argc, const char** argv);
