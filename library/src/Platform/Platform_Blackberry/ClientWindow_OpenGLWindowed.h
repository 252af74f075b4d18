#pragma once
// The platform's client window: a window covering the display with an OpenGL ES 2 context, made through the host's
// screen service. It follows the display's orientation, presents at the display's refresh (at 60 Hz where the swap
// waits for none) and tells the renderer each time it has made a context current. One window per process.
//
// [SECTION] CClientWindow_OpenGLWindowed
// [SECTION] EGL helpers

#include "Platform/Platform_Blackberry/ClientWindow.h"

#include <EGL/egl.h>

#include <chrono>
#include <vector>

class CHostWindow;
class CRenderTargetOpenGL;
struct CHostDisplayDescription;
struct CHostScreenContext;
struct CHostScreenWindow;

// [SECTION] CClientWindow_OpenGLWindowed

class CClientWindow_OpenGLWindowed : public CClientWindow
{
public:
    explicit CClientWindow_OpenGLWindowed(const PixelFormat& format);
    ~CClientWindow_OpenGLWindowed() override;

    void SetTitle(const CString&) override {}
    void SetFullscreen() override {}
    void CenterWindow(int, int) override {}
    void SetViewport(int x, int y, int width, int height) override;
    CWindowViewport GetViewport() const override { return Viewport; }
    void SetDesiredAspectRatio(float ratio) override { DesiredAspectRatio = ratio; }
    float GetActualAspectRatio() const override;
    void SwapBuffers() override;
    // The interval stays 1.
    bool SetSwapInterval(int) override { return false; }
    int GetSwapInterval() override;
    void SystemRequestedShutdown() override;
    bool Update() override;
    bool PollForWindowContextCreation() override;
    bool IsExclusiveFullscreen() const override { return false; }
    bool HasFocus() const override { return true; }
    bool MakeActive() override;
    bool MakeInactive() override { return !IsActive(); }
    bool IsActive() const override { return true; }
    bool RenderTargetsSupported() override;
    bool SetPixelFormat(const PixelFormat& format) override;
    // The viewport and the drawing surface take the window's new size.
    void UpdateWindowPosition(int x, int y, int width, int height, int) override;
    void Repaint() override {}
    void* GetNativeHandle() const override;

    PixelFormat GetPixelFormat();
    void ReleaseRenderTarget();
    void UpdateBorderSize() {}
    bool FillInPixelFormatDetails(int, PixelFormat&, const std::vector<CString>&) { return false; }

    // Whether construction got as far as a current context.
    bool HasContext() const { return ContextCurrent; }
    bool HasSurface() const { return Surface != nullptr; }
    const CRenderTargetOpenGL* GetRenderTarget() const { return RenderTarget; }

    // Class-wide handles: the screen context, the screen window, its display and the context (its host window).
    static CHostScreenContext* screen_ctx;
    static CHostScreenWindow* screen_win;
    static const CHostDisplayDescription* screen_disp;
    static CHostWindow* RenderContext;

private:
    void CreateNativeWindow();
    void RecreateContext();

    CRenderTargetOpenGL* RenderTarget = nullptr;
    // Whether the display is open.
    bool Display = false;
    // The surface drawn into: the context's host window once made.
    CHostWindow* Surface = nullptr;
    bool ContextCreated = true;
    bool ContextCurrent = false;
    CWindowViewport Viewport;
    float DesiredAspectRatio = 0.0f;
    std::chrono::steady_clock::time_point NextPresent;
};

// [SECTION] EGL helpers

// EGL renderable-type bits.
enum RENDERING_API
{
    GL_ES_1 = EGL_OPENGL_ES_BIT,
    VG = EGL_OPENVG_BIT,
    GL_ES_2 = EGL_OPENGL_ES2_BIT,
};

// The first config of the display with the host's surface kind, the api, 8-bit red, green and blue in a 32-bit
// buffer (and depth for OpenGL ES); null with a message on the standard error stream when there is none.
EGLConfig bbutil_choose_config(EGLDisplay display, RENDERING_API api);
// Prints "name: text" of EGL's last error (or of the given one) to the standard error stream.
void bbutil_egl_perror(const char* name);
void bbutil_egl_perror(const char* name, EGLint error);
