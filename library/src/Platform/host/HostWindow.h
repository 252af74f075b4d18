#pragma once
// The host's window: an SDL window with an OpenGL ES 2.0 context. Without a display (DISPLAY and WAYLAND_DISPLAY
// unset), or when the default video driver does not open, it uses SDL's offscreen driver, which renders on Mesa's
// software rasteriser: pixels are real and read back with glReadPixels. On a display the context is made through EGL,
// which is what the GLES2 library the GL table calls reaches (SDL would make a GLX one on X11). Main thread only.

#include <memory>
#include <vector>

struct SDL_Window;

class CHostWindow
{
public:
    // Opens the window and makes its context current; null (with a log line) when no window or context could be made.
    static std::unique_ptr<CHostWindow> Create(int width, int height, const char* title);
    // Destroys the context and the window. The video driver stays loaded for the process.
    ~CHostWindow();

    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    // Makes the context current on the calling thread.
    bool MakeCurrent();
    void SwapBuffers();
    // Destroys the context and makes a new one, current: every GL object of the old one is gone.
    bool RecreateContext();

    // The largest side a window may take.
    static const int MaxSide = 16384;
    // The window takes that size (the user's resize, or one asked for): its drawing surface follows on a display;
    // the offscreen driver's surface keeps its first size, so a larger window draws only what fits in it.
    void Resize(int width, int height);

    // The generation of the current context (see CHostGLContext); 0 when there is none.
    unsigned int GetContextGeneration() const { return Generation; }
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    SDL_Window* GetSDLWindow() const { return Window; }

    // The video driver SDL runs on ("offscreen", "x11", ...).
    static const char* GetVideoDriverName();
    // Opens SDL's video (once per process); false with a log line when no driver opens.
    static bool OpenVideo();

    // RGBA bytes of a rectangle of the colour buffer in GL window coordinates (bottom row first).
    static std::vector<unsigned char> ReadPixels(int x, int y, int width, int height);

private:
    CHostWindow() = default;
    bool CreateContext();
    void DestroyContext();

    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    unsigned int Generation = 0;
    int Width = 0;
    int Height = 0;
};
