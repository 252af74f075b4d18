#pragma once
// An event script: lines "<frame> <command> <arguments>" whose events are queued before that frame's events are
// drained (frames count from 1). Commands: "touch down|move|up <id> <x> <y>" (a position inside the display),
// "tilt <azimuth> <pitch> <roll>" (degrees, -360 to 360), "text <characters>" (the rest of the line), "back",
// "swipe-down", "inactive", "active", "capture <file.png>", "exit". Blank lines and lines starting with "#" are
// skipped; a line that cannot be read, or whose numbers are out of range, is reported with its number and skipped.

#include "Platform/host/HostEventQueue.h"
#include "framework/core/BaseString.h"

#include <cstddef>
#include <vector>

class CHostEventScript
{
public:
    // The environment variable naming the script file.
    static const char* const EnvironmentVariable;

    // Reads the script text; what was read before is replaced.
    void Parse(const CString& text);
    // Reads the file; false (with a warning) when it cannot be read.
    bool Load(const CString& path);
    // Loads the file the environment names; true without a script.
    bool LoadFromEnvironment();

    // Queues the events of every line up to that frame not queued yet, in frame and then file order.
    void QueueFrame(long frame);
    // The orientation sensor exists only for a script that tilts.
    bool HasTilt() const { return Tilts; }
    bool IsEmpty() const { return Lines.empty(); }

private:
    struct SLine
    {
        long Frame;
        CHostEvent Event;
    };
    bool ParseLine(const CString& line, int lineNumber);

    std::vector<SLine> Lines;
    size_t Next = 0;
    bool Tilts = false;
};
