#pragma once
// The static facade of the rendering device: what the framework calls of it once per frame and at teardown.

class CTexture;

class CClientRenderer
{
public:
    // Starts the device on the current context; a second call does nothing.
    static void CreateClientRenderer();
    // Releases the device objects before the window goes. Safe to call with no context, and more than once.
    static void ReleaseClientRenderer();
    static bool IsClientRendererInitialized();
    // Forgets the GL bindings the draw path caches. Nothing before start-up.
    static void ResetRenderer();
    // Called by a dying texture: no texture unit refers to it any more.
    static void NotifyTextureDestroyed(CTexture& texture);

    // Zeroes the per-frame counters.
    static void ResetRenderStats();
    // The counters since the last reset: [0] draw calls, [1] primitives.
    static const unsigned int* GetRenderStats();
    // Called by the draw calls.
    static void AddRenderStats(unsigned int drawCalls, unsigned int primitives);
};
