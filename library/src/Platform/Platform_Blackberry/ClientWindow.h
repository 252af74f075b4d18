#pragma once
// The client window the application draws into: the one drawing surface of the program, with its GL context.
// CreateClientWindow makes the platform's window (ClientWindow_OpenGLWindowed.h); tests and tools may put a factory
// of their own in its place.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

// What the window asks of its surface: bits per colour channel, alpha, depth and stencil.
class PixelFormat
{
public:
    PixelFormat(int colorBits, int alphaBits, int depthBits, int stencilBits)
        : RedBits(colorBits), GreenBits(colorBits), BlueBits(colorBits), AlphaBits(alphaBits), DepthBits(depthBits),
          StencilBits(stencilBits)
    {
    }
    bool operator==(const PixelFormat& o) const
    {
        return RedBits == o.RedBits && GreenBits == o.GreenBits && BlueBits == o.BlueBits &&
               AlphaBits == o.AlphaBits && DepthBits == o.DepthBits && StencilBits == o.StencilBits &&
               Reserved[0] == o.Reserved[0] && Reserved[1] == o.Reserved[1] && Reserved[2] == o.Reserved[2] &&
               Reserved[3] == o.Reserved[3] && ReservedFlag == o.ReservedFlag;
    }
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    int RedBits;
    int GreenBits;
    int BlueBits;
    int AlphaBits;
    int DepthBits;
    int StencilBits;
    // Read by nothing.
    int Reserved[4] = {0, 0, 0, 0};
    bool ReservedFlag = false;
};

// Pixels, right and bottom inclusive.
struct CWindowViewport
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
};

class CClientWindow : public CSharedObject
{
public:
    typedef CClientWindow* (*CreateFunction)(bool fullscreen);

    ~CClientWindow() override = default;

    virtual void SetTitle(const CString& title) = 0;
    virtual void SetFullscreen() = 0;
    // Sizes and centres a windowed window.
    virtual void CenterWindow(int width, int height) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual CWindowViewport GetViewport() const = 0;
    virtual void SetDesiredAspectRatio(float ratio) = 0;
    virtual float GetActualAspectRatio() const = 0;
    // Presents the frame.
    virtual void SwapBuffers() = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    virtual int GetSwapInterval() = 0;
    // Marks the program as asked to quit.
    virtual void SystemRequestedShutdown() = 0;
    // Pumps the window; true once the program has been asked to quit.
    virtual bool Update() = 0;
    // True once after a rendering context was created, then false.
    virtual bool PollForWindowContextCreation() = 0;
    virtual bool IsExclusiveFullscreen() const = 0;
    virtual bool HasFocus() const = 0;
    // Makes the window's rendering context current; whether it is.
    virtual bool MakeActive() = 0;
    virtual bool MakeInactive() = 0;
    virtual bool IsActive() const = 0;
    virtual bool RenderTargetsSupported() = 0;
    virtual bool SetPixelFormat(const PixelFormat& format) = 0;
    virtual void UpdateWindowPosition(int x, int y, int width, int height, int flags) = 0;
    virtual void Repaint() = 0;
    virtual void* GetNativeHandle() const = 0;

    // The platform's window; null when it cannot be made. The caller owns it.
    static CClientWindow* CreateClientWindow(bool fullscreen);
    // Replaces what CreateClientWindow makes (tests, tools); null restores the platform's window. Returns the old one.
    static CreateFunction SetCreateFunction(CreateFunction create);
};
