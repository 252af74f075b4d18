#pragma once
// The screen service of the host: the display the client window covers (size, mode, the buffer size a new window
// starts with), the window's recorded properties, and the GL configuration the window asks for. The display is
// 1024 x 600 unless HOLLOWPINE_DISPLAY_SIZE=WxH says otherwise; tests set a description of their own. Main thread
// only.

#include <EGL/egl.h>

#include <string>

struct CHostDisplayDescription
{
    int Width = 1024;
    int Height = 600;
    unsigned int ModeWidth = 1024;
    unsigned int ModeHeight = 600;
    // What a new window's buffers start at.
    int BufferWidth = 1024;
    int BufferHeight = 600;
};

// The properties the window sets on its screen window; the rotation is recorded, not applied.
struct CHostScreenWindow
{
    std::string Group;
    int Format = 0;
    int Usage = 0;
    int BufferSize[2] = {0, 0};
    int Size[2] = {0, 0};
    int Rotation = 0;
    int BufferCount = 0;
};

// The application's connection to the screen service.
struct CHostScreenContext
{
};

class CHostScreen
{
public:
    // The application's screen context: one per process.
    static CHostScreenContext* GetContext();
    // The display the window goes on: a test's description, or the environment's size.
    static const CHostDisplayDescription& GetDisplay();
    // Replaces the display (tests); null goes back to the environment's.
    static void SetDisplay(const CHostDisplayDescription* description);
    // "WxH" with both sides positive; false leaves width and height alone.
    static bool ParseDisplaySize(const char* text, int& width, int& height);

    // The window's initial rotation in degrees from ORIENTATION; 0 when it is not set.
    static int GetOrientation();

    // Opens the video driver; false with a log line when none opens.
    static bool OpenDisplay();
    // Asks for the configuration the window wants: 8-bit red, green and blue in a 32-bit buffer, a depth buffer and
    // OpenGL ES 2.
    static void AskForConfig();
    // The EGL display the host's contexts live on (the current context's, else the default one).
    static EGLDisplay GetEGLDisplay();
    // The EGL surface kind the host draws into: EGL_PBUFFER_BIT on the offscreen driver, else EGL_WINDOW_BIT.
    static EGLint GetSurfaceTypeBit();
    // Whether a display may pace buffer swaps (vertical sync); false on the offscreen driver, where nothing waits for a
    // refresh.
    static bool PacesSwaps();
    // Swap interval of the current context; whether the driver took it.
    static bool SetSwapInterval(int interval);
};
