#pragma once
// An event script: lines "<frame> <command> <arguments>" whose events are queued before that frame's events are
// drained (frames count from 1). Commands: "touch down|move|up <id> <x> <y>" (a position inside the display),
// "tilt <azimuth> <pitch> <roll>" (degrees, -360 to 360), "text <characters>" (the rest of the line), "back",
// "swipe-down", "inactive", "active", "capture <file.png>", "resize <width> <height>" (the window takes that size),
// "positions <width> <height>" (the touches on the lines after it in the file are placed on a display of that size and
// move to the same place on the window's size, so one script drives a smaller window the same way),
// "set <property.path> <value>" (a game property the game's scripts read: a whole number, or else the word as text),
// "exit", "wait <seconds> property <property.path> [<value>]" and "wait <seconds> widget <name>" (the script holds at
// that line, its later lines moving with it, until the property holds the value, or exists, or a shown screen has a
// widget of that name; at most that many seconds of game time, the frames that run meanwhile counted, then it says so
// with the frames it waited and goes on; ten times that real time and five minutes more end it too, on a machine whose
// frames barely move), and "step <seconds> [paced]": from that frame on every frame counts that much game time (0 to
// 0.1; 0 goes back to the clock), and the platform clock moves by exactly that much per frame, so a run's pictures
// show the same moments however fast the machine draws; "paced" also keeps every such frame from taking less real
// time than that, so that processes playing together over the network, each counting its own frames, keep the
// clock's pace and not that of whichever draws fastest. "hold <key> while <property.path> above|below <number>" is a
// standing rule: from that frame on the key (a name as "key" takes) is down on every frame whose property, a number as
// it was after the frame before, lies above or below the number, and up on the others; with several rules on one key
// it is down while any of them holds, and "hold <key> off" drops the key's rules and lets it up. The rules go on
// through frames spent waiting, so a script can drive closed loop on what the game publishes. Blank lines and lines
// starting with "#" are skipped; a line that cannot be read, or whose numbers are out of range, is reported with its
// number and skipped. A headless run driven by a script ends FramesAfterLastLine frames after the script's last line
// at the latest, with an error: a script whose "exit" was mistyped, or a file that is no script at all, would
// otherwise keep it going for ever.

#include "Platform/host/HostEventQueue.h"
#include "framework/core/BaseString.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CHostEventScript
{
public:
    // The environment variable naming the script file.
    static const char* const EnvironmentVariable;
    // How long a headless run goes on past the script's last line: ten seconds at the usual step of a thirtieth.
    static constexpr long FramesAfterLastLine = 300;

    // Reads the script text; what was read before is replaced.
    void Parse(const CString& text);
    // Reads the file; false (with an error line) when it cannot be read.
    bool Load(const CString& path);
    // Loads the file the environment names; true without a script.
    bool LoadFromEnvironment();
    // Whether a script file was read, whatever its lines held.
    bool IsLoaded() const { return Loaded; }

    // Whether a waited-for condition holds: "property" with a path and a value (empty: the property exists),
    // "widget" with a name, or "above" or "below" with a path and a number (the property, read as a number, lies
    // beyond it; false when it is missing or no number).
    using ConditionFunction = std::function<bool(const CString& kind, const CString& name, const CString& value)>;
    void SetCondition(ConditionFunction condition) { Condition = std::move(condition); }

    // Queues the events of every line up to that frame not queued yet, in frame and then file order. A frame spent
    // waiting moves every later line one frame on.
    void QueueFrame(long frame);
    // The orientation sensor exists only for a script that tilts.
    bool HasTilt() const { return Tilts; }
    bool IsEmpty() const { return Lines.empty() && Steps.empty(); }
    // The game time a frame counts: that of the last "step" line at or before it (frames spent waiting not counted), 0
    // (the clock's) without one.
    float FrameTime(long frame) const;
    // Whether that frame's step is paced.
    bool FramePaced(long frame) const;
    // Frames spent waiting so far.
    long GetHeldFrames() const { return Held; }
    // The frame the last line comes at, moved on by the frames spent waiting so far; 0 without lines.
    long GetLastLineFrame() const;
    // Whether a headless run on this script has gone on past its end: FramesAfterLastLine frames after the last line.
    bool IsOverdue(long frame) const { return Loaded && frame > GetLastLineFrame() + FramesAfterLastLine; }

private:
    struct SWait
    {
        float Seconds = 0.0f;
        CString Kind;
        CString Name;
        CString Value;
    };
    struct SLine
    {
        long Frame;
        CHostEvent Event;
        // Index into Waits plus one; 0 for an event line.
        size_t Wait = 0;
        // Index into Holds plus one; 0 for any other line.
        size_t Hold = 0;
    };
    struct SHold
    {
        int Symbol = 0;
        // "above" or "below"; empty for "off".
        CString Kind;
        CString Path;
        CString Value;
    };
    // True once the wait of that line is over (its condition held or its time ran out).
    bool WaitOver(const SWait& wait, long frame);
    bool ParseLine(const CString& line, int lineNumber);
    // Takes a hold line in; its rule stands from now on.
    void StartHold(const SHold& hold);
    // Presses or lets up each key the standing rules hold or no longer hold.
    void ApplyHolds();

    std::vector<SLine> Lines;
    struct SStep
    {
        long Frame;
        float Seconds;
        bool Paced;
    };
    // The "step" lines, in frame order.
    std::vector<SStep> Steps;
    // The step of that frame; null before the first.
    const SStep* StepOf(long frame) const;
    std::vector<SWait> Waits;
    std::vector<SHold> Holds;
    // The rules standing, in the order their lines came.
    std::vector<SHold> Rules;
    // The keys a rule has pressed and not let up yet.
    std::vector<int> HeldKeys;
    // The keys the rules hold this frame: kept, so a frame takes no block for it.
    std::vector<int> DownKeys;
    ConditionFunction Condition;
    size_t Next = 0;
    long Held = 0;
    bool Waiting = false;
    std::chrono::steady_clock::time_point WaitStart;
    std::chrono::steady_clock::time_point WaitLast;
    long WaitedFrames = 0;
    double WaitedSeconds = 0.0;
    bool Tilts = false;
    // The display size touch positions are given for, from a "positions" line; 0: the window's own.
    int PositionsWidth = 0;
    int PositionsHeight = 0;
    bool Loaded = false;
};
