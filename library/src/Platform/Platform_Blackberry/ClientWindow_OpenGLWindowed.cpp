#include "Platform/Platform_Blackberry/ClientWindow_OpenGLWindowed.h"

#include "Platform/Platform_Blackberry/PlatformMain.h"

#include "Platform/host/HostGL.h"
#include "Platform/host/HostScreen.h"
#include "Platform/host/HostWindow.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderReport.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/core/LogOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

// [SECTION] Class-wide state
// [SECTION] Construction and the context
// [SECTION] Window operations
// [SECTION] EGL helpers

// [SECTION] Class-wide state

CHostScreenContext* CClientWindow_OpenGLWindowed::screen_ctx = nullptr;
CHostScreenWindow* CClientWindow_OpenGLWindowed::screen_win = nullptr;
const CHostDisplayDescription* CClientWindow_OpenGLWindowed::screen_disp = nullptr;
CHostWindow* CClientWindow_OpenGLWindowed::RenderContext = nullptr;

namespace
{
bool GAppShouldQuit = false;

const int ScreenFormatRGBX8888 = 9;
const int ScreenUsageOpenGLES2AndRotation = 0x220;

// Whether a buffer of that size must turn to match the display mode at that orientation; false with the message for
// an angle the display cannot have.
bool ShouldSwapBufferSides(int orientation, unsigned int modeWidth, unsigned int modeHeight, int width, int height,
                           bool& swap)
{
    const bool landscapeMode = modeWidth > modeHeight;
    const bool portraitMode = modeWidth < modeHeight;
    switch (orientation)
    {
    case 0:
    case 180:
        swap = (landscapeMode && width < height) || (portraitMode && width > height);
        return true;
    case 90:
    case 270:
        swap = (landscapeMode && width > height) || (portraitMode && width < height);
        return true;
    default:
        std::fprintf(stderr, "Navigator returned an unexpected orientation angle.\n");
        return false;
    }
}
} // namespace

// [SECTION] Construction and the context

CClientWindow_OpenGLWindowed::CClientWindow_OpenGLWindowed(const PixelFormat& format)
{
    // One window per process: a new one starts without an earlier one's quit request.
    GAppShouldQuit = false;
    CreateNativeWindow();
    RecreateContext();
    // Without a current context there is nothing to tell the renderer, and the application stops its start-up.
    if (!ContextCurrent)
        return;
    CClientRenderer::NotifyContextCreated();
    SetPixelFormat(format);
}

CClientWindow_OpenGLWindowed::~CClientWindow_OpenGLWindowed()
{
    ReleaseRenderTarget();
    MakeInactive();
    if (Display)
    {
        Surface = nullptr;
        // The context and its window go together; the renderer's names of it are forgotten from now on.
        delete RenderContext;
        RenderContext = nullptr;
        delete screen_win;
        screen_win = nullptr;
        screen_disp = nullptr;
        Display = false;
    }
    ContextCurrent = false;
}

void CClientWindow_OpenGLWindowed::CreateNativeWindow()
{
    screen_ctx = CHostScreen::GetContext();
}

void CClientWindow_OpenGLWindowed::RecreateContext()
{
    if (RenderContext != nullptr)
    {
        ReleaseRenderTarget();
        MakeInactive();
        // Only one context lives at a time.
        Surface = nullptr;
        ContextCurrent = false;
        delete RenderContext;
        RenderContext = nullptr;
    }

    Display = CHostScreen::OpenDisplay();
    if (!Display)
    {
        bbutil_egl_perror("eglGetDisplay");
        return;
    }
    CHostScreen::AskForConfig();

    const CHostDisplayDescription& display = CHostScreen::GetDisplay();
    // The host makes a context together with the window it draws into; it becomes the surface further down.
    RenderContext = CHostWindow::Create(display.Width, display.Height, "Hollow Pine").release();
    if (RenderContext == nullptr)
    {
        bbutil_egl_perror("eglCreateContext");
        return;
    }
    CLogOutput::Printf("Window %d x %d on the %s video driver\n", display.Width, display.Height,
                       CHostWindow::GetVideoDriverName());

    delete screen_win;
    screen_win = new CHostScreenWindow();
    screen_win->Group = "maingroup";
    screen_win->BufferSize[0] = display.BufferWidth;
    screen_win->BufferSize[1] = display.BufferHeight;
    screen_win->Format = ScreenFormatRGBX8888;
    screen_win->Usage = ScreenUsageOpenGLES2AndRotation;
    screen_disp = &display;
    const int displayWidth = display.Width;
    const int displayHeight = display.Height;
    const int orientation = CHostScreen::GetOrientation();

    int size[2] = {screen_win->BufferSize[0], screen_win->BufferSize[1]};
    bool swap = false;
    if (!ShouldSwapBufferSides(orientation, display.ModeWidth, display.ModeHeight, size[0], size[1], swap))
        return;
    if (swap)
        std::swap(size[0], size[1]);
    screen_win->BufferSize[0] = screen_win->Size[0] = size[0];
    screen_win->BufferSize[1] = screen_win->Size[1] = size[1];
    // Recorded, not applied: the host window keeps the display's size.
    screen_win->Rotation = orientation;
    screen_win->BufferCount = 2;

    Surface = RenderContext;
    if (!Surface->MakeCurrent())
    {
        bbutil_egl_perror("eglMakeCurrent");
        return;
    }
    ContextCurrent = true;
    if (!CHostScreen::SetSwapInterval(1) && CHostScreen::PacesSwaps())
    {
        bbutil_egl_perror("eglSwapInterval");
        return;
    }

    CClientRenderer::NotifyContextCreated();
    ContextCreated = true;
    SetViewport(0, 0, displayWidth, displayHeight);
}

void CClientWindow_OpenGLWindowed::ReleaseRenderTarget()
{
    if (RenderContext != nullptr)
        MakeActive();
    delete RenderTarget;
    RenderTarget = nullptr;
}

// [SECTION] Window operations

void CClientWindow_OpenGLWindowed::SetViewport(int x, int y, int width, int height)
{
    const float oldWidth = Viewport.Right - Viewport.Left + 1.0f;
    const float oldHeight = Viewport.Bottom - Viewport.Top + 1.0f;
    Viewport.Left = static_cast<float>(x);
    Viewport.Top = static_cast<float>(y);
    Viewport.Right = static_cast<float>(x + width - 1);
    Viewport.Bottom = static_cast<float>(y + height - 1);
    if (RenderTarget != nullptr && oldWidth == static_cast<float>(width) && oldHeight == static_cast<float>(height))
        return;
    if (RenderContext != nullptr)
        MakeActive();
    delete RenderTarget;
    RenderTarget = static_cast<CRenderTargetOpenGL*>(ClientRenderTargets::CreateRenderTarget(
        C2DVector(static_cast<float>(width), static_cast<float>(height)), ANTIALIAS_None, 15, 1));
}

void CClientWindow_OpenGLWindowed::UpdateWindowPosition(int x, int y, int width, int height, int)
{
    if (width <= 0 || height <= 0)
        return;
    if (Surface != nullptr)
        Surface->Resize(width, height);
    SetViewport(x, y, width, height);
}

float CClientWindow_OpenGLWindowed::GetActualAspectRatio() const
{
    if (DesiredAspectRatio > 0.0001f)
        return DesiredAspectRatio;
    const float height = Viewport.Bottom - Viewport.Top;
    // A viewport without height has no ratio; 0 rather than a division by zero.
    if (height == 0.0f)
        return 0.0f;
    return (Viewport.Right - Viewport.Left) / height;
}

void CClientWindow_OpenGLWindowed::SwapBuffers()
{
    // Names that objects let go of away from the context (a loader thread dropping a resource) are deleted here, once
    // a frame, in the context they belong to.
    CHostGLContext::DeleteQueuedNames();
    if (RenderTarget != nullptr)
        RenderTarget->SwapBuffers();
    if (Surface != nullptr)
    {
        // The picture the event script asks for is the one about to be shown.
        WritePendingCaptures(Surface->GetWidth(), Surface->GetHeight());
        Surface->SwapBuffers();
    }
    // A swap that waits for no refresh returns at once: the offscreen driver, and displays without vertical sync (a
    // virtual X server, a driver that refused the interval). Keep the display's 60 Hz, so game time passes as it
    // would on screen instead of a few microseconds a frame. On a display the cadence is a millisecond short of the
    // refresh: where the swap does wait, the pause never holds a present past the refresh it would have made.
    using Clock = std::chrono::steady_clock;
    const Clock::duration period =
        CHostScreen::PacesSwaps() ? std::chrono::microseconds(15667) : std::chrono::microseconds(16667);
    const Clock::time_point now = Clock::now();
    if (NextPresent > now)
        std::this_thread::sleep_until(NextPresent);
    // A late frame starts a new cadence rather than rushing to catch up.
    NextPresent = std::max(NextPresent, now) + period;
}

int CClientWindow_OpenGLWindowed::GetSwapInterval()
{
    MakeActive();
    return 0;
}

void CClientWindow_OpenGLWindowed::SystemRequestedShutdown()
{
    GAppShouldQuit = true;
}

bool CClientWindow_OpenGLWindowed::Update()
{
    return GAppShouldQuit;
}

bool CClientWindow_OpenGLWindowed::PollForWindowContextCreation()
{
    const bool created = ContextCreated;
    ContextCreated = false;
    return created;
}

bool CClientWindow_OpenGLWindowed::MakeActive()
{
    RENDER_CHECK(RenderContext != nullptr, "RenderContext != NULL");
    if (RenderContext == nullptr || Surface == nullptr)
        return false;
    return Surface->MakeCurrent();
}

bool CClientWindow_OpenGLWindowed::RenderTargetsSupported()
{
    MakeActive();
    // The device lists no framebuffer-object extension.
    static const char* const wanted[] = {"WGL_EXT_framebuffer_object", "WGL_ARB_framebuffer_object",
                                         "GL_EXT_framebuffer_object", "GL_ARB_framebuffer_object"};
    const std::vector<CString> extensions;
    for (const char* name : wanted)
        for (const CString& extension : extensions)
            if (extension == name)
                return true;
    return false;
}

bool CClientWindow_OpenGLWindowed::SetPixelFormat(const PixelFormat&)
{
    MakeActive();
    return false;
}

PixelFormat CClientWindow_OpenGLWindowed::GetPixelFormat()
{
    MakeActive();
    return PixelFormat(8, 8, 24, 8);
}

void* CClientWindow_OpenGLWindowed::GetNativeHandle() const
{
    return screen_ctx;
}

// [SECTION] EGL helpers

namespace
{
const char* const EGLErrorTexts[16] = {
    "function succeeded",
    "EGL is not initialized, or could not be initialized, for the specified display",
    "cannot access a requested resource",
    "failed to allocate resources for the requested operation",
    "an unrecognized attribute or attribute value was passed in an attribute list",
    "an EGLConfig argument does not name a valid EGLConfig",
    "an EGLContext argument does not name a valid EGLContext",
    "the current surface of the calling thread is no longer valid",
    "an EGLDisplay argument does not name a valid EGLDisplay",
    "arguments are inconsistent",
    "an EGLNativePixmapType argument does not refer to a valid native pixmap",
    "an EGLNativeWindowType argument does not refer to a valid native window",
    "one or more argument values are invalid",
    "an EGLSurface argument does not name a valid surface configured for rendering",
    "a power management event has occurred",
    "unknown error code",
};

EGLint ConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute)
{
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}
} // namespace

void bbutil_egl_perror(const char* name, EGLint error)
{
    const EGLint row = error >= 0x3000 && error <= 0x300E ? error - 0x3000 : 15;
    std::fprintf(stderr, "%s: %s\n", name, EGLErrorTexts[row]);
}

void bbutil_egl_perror(const char* name)
{
    bbutil_egl_perror(name, eglGetError());
}

EGLConfig bbutil_choose_config(EGLDisplay display, RENDERING_API api)
{
    EGLint count = 0;
    if (eglGetConfigs(display, nullptr, 0, &count) != EGL_TRUE)
    {
        bbutil_egl_perror("eglGetConfigs");
        return nullptr;
    }
    if (count <= 0)
    {
        std::fprintf(stderr, "eglGetConfigs: could not find a configuration\n");
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (eglGetConfigs(display, configs.data(), count, &count) != EGL_TRUE)
    {
        bbutil_egl_perror("eglGetConfigs");
        return nullptr;
    }
    const EGLint surfaceBit = CHostScreen::GetSurfaceTypeBit();
    EGLConfig chosen = nullptr;
    for (EGLint i = 0; i < count && i < static_cast<EGLint>(configs.size()); ++i)
    {
        EGLConfig config = configs[static_cast<size_t>(i)];
        if ((ConfigAttrib(display, config, EGL_SURFACE_TYPE) & surfaceBit) == 0)
            continue;
        if ((ConfigAttrib(display, config, EGL_RENDERABLE_TYPE) & api) == 0)
            continue;
        if ((api & (EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT)) != 0 && ConfigAttrib(display, config, EGL_DEPTH_SIZE) == 0)
            continue;
        if (ConfigAttrib(display, config, EGL_RED_SIZE) != 8 || ConfigAttrib(display, config, EGL_GREEN_SIZE) != 8 ||
            ConfigAttrib(display, config, EGL_BLUE_SIZE) != 8 || ConfigAttrib(display, config, EGL_BUFFER_SIZE) != 32)
            continue;
        chosen = config;
        break;
    }
    if (chosen == nullptr)
        std::fprintf(stderr, "bbutil_choose_config: could not find a matching configuration\n");
    return chosen;
}
