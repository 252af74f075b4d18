#pragma once
// The static facade of the rendering device: what the framework calls of it once per frame and at teardown.

class CClientRenderer
{
public:
    // Releases the device objects before the window goes. Safe to call with no context, and more than once.
    static void ReleaseClientRenderer();
    // Zeroes the per-frame counters.
    static void ResetRenderStats();
    // The counters since the last reset: [0] draw calls, [1] primitives.
    static const unsigned int* GetRenderStats();
    // Called by the draw calls.
    static void AddRenderStats(unsigned int drawCalls, unsigned int primitives);
};
