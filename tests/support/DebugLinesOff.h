#pragma once
// The debug-lines switch lives for the process: a test that runs the demo and presses F6 starts with it off and leaves
// it as it found it for later tests in the same process.

#include "framework/AI/AIDebugFlags.h"

struct CDebugLinesOff
{
    const bool Before = GDrawDebugLines;
    CDebugLinesOff() { GDrawDebugLines = false; }
    ~CDebugLinesOff() { GDrawDebugLines = Before; }
    CDebugLinesOff(const CDebugLinesOff&) = delete;
    CDebugLinesOff& operator=(const CDebugLinesOff&) = delete;
};
