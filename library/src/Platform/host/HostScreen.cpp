/*
 * Answers which display the window covers and which GL set-up it asks for, from environment
 * variables, SDL and EGL. GetDisplay prefers the description set through SetDisplay and otherwise
 * parses the environment afresh on each call. The video driver's name decides both the surface
 * kind and whether swaps are paced. AskForConfig only stores attributes that SDL reads when it
 * makes a window and its context, so it has to run before both.
 */
#include "Platform/host/HostScreen.h"

#include "Platform/host/HostWindow.h"
#include "framework/core/LogOutput.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Borrowed, not copied: the description must stay alive until SetDisplay is given another one or
// null.
const CHostDisplayDescription* TestDisplay = nullptr;

CHostDisplayDescription ReadEnvironmentDisplay()
{
    CHostDisplayDescription display;
    const char* text = std::getenv("HOLLOWPINE_DISPLAY_SIZE");
    if (text == nullptr || *text == 0)
        return display;
    int width = 0;
    int height = 0;
    if (!CHostScreen::ParseDisplaySize(text, width, height))
    {
        CLogOutput::OutputString(CString("WARNING: HOLLOWPINE_DISPLAY_SIZE is not WxH: '") + CString(text) +
                                 "', using 1024x600\n");
        return display;
    }
    display.Width = display.BufferWidth = width;
    display.Height = display.BufferHeight = height;
    display.ModeWidth = static_cast<unsigned int>(width);
    display.ModeHeight = static_cast<unsigned int>(height);
    return display;
}

bool IsOffscreen()
{
    return std::strcmp(CHostWindow::GetVideoDriverName(), "offscreen") == 0;
}
} // namespace

CHostScreenContext* CHostScreen::GetContext()
{
    static CHostScreenContext context;
    return &context;
}

const CHostDisplayDescription& CHostScreen::GetDisplay()
{
    if (TestDisplay != nullptr)
        return *TestDisplay;
    // Read at each window's making, so the environment of that moment counts.
    static CHostDisplayDescription environment;
    // Each call overwrites the one static, so a reference handed out earlier shows the new values
    // too.
    environment = ReadEnvironmentDisplay();
    return environment;
}

void CHostScreen::SetDisplay(const CHostDisplayDescription* description)
{
    TestDisplay = description;
}

bool CHostScreen::ParseDisplaySize(const char* text, int& width, int& height)
{
    if (text == nullptr)
        return false;
    // Sides past 16384 are no display GL could make a surface for.
    const long limit = 16384;
    char* end = nullptr;
    errno = 0;
    const long w = std::strtol(text, &end, 10);
    // For "800x600" the first conversion stops at the x; no digits, another separator or a side
    // outside 1 to 16384 is refused.
    if (end == text || (*end != 'x' && *end != 'X') || errno != 0 || w <= 0 || w > limit)
        return false;
    const char* second = end + 1;
    const long h = std::strtol(second, &end, 10);
    // The second side must end the text, so "800x600 " fails. Both results are written only after
    // this test, which leaves the caller's values alone on failure.
    if (end == second || *end != 0 || errno != 0 || h <= 0 || h > limit)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int CHostScreen::GetOrientation()
{
    const char* text = std::getenv("ORIENTATION");
    if (text == nullptr)
        return 0;
    const long degrees = std::strtol(text, nullptr, 10);
    // Text without leading digits converts to 0. "90" gives 90, while "400" is out of range and
    // gives -1.
    return degrees >= -360 && degrees <= 360 ? static_cast<int>(degrees) : -1;
}

bool CHostScreen::OpenDisplay()
{
    return CHostWindow::OpenVideo();
}

void CHostScreen::AskForConfig()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

EGLDisplay CHostScreen::GetEGLDisplay()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        return display;
    // A desktop driver that made its context without EGL: the default display, where one exists.
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // Only the default display needs initialising here; the display of a current context already
    // is.
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return EGL_NO_DISPLAY;
    return display;
}

EGLint CHostScreen::GetSurfaceTypeBit()
{
    return IsOffscreen() ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT;
}

bool CHostScreen::PacesSwaps()
{
    return !IsOffscreen();
}

bool CHostScreen::SetSwapInterval(int interval)
{
    // SDL returns 0 when the driver takes the interval and a negative number when it does not.
    return SDL_GL_SetSwapInterval(interval) == 0;
}
