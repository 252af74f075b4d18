#pragma once
// The client window the application draws into. Until the device window exists, CreateClientWindow gives a headless
// window that draws nothing: it never loses focus, presents at 60 frames a second and ends the loop once shut-down
// is requested.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

class CClientWindow : public CSharedObject
{
public:
    typedef CClientWindow* (*CreateFunction)(bool fullscreen);

    ~CClientWindow() override = default;

    virtual void SetTitle(const CString& title) = 0;
    virtual void SetFullscreen() = 0;
    // Sizes and centres a windowed window.
    virtual void CenterWindow(int width, int height) = 0;
    virtual void SetDesiredAspectRatio(float ratio) = 0;
    // Presents the frame.
    virtual void SwapBuffers() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    // Marks the program as asked to quit.
    virtual void SystemRequestedShutdown() = 0;
    // Pumps the window; true once the program has been asked to quit.
    virtual bool Update() = 0;
    // True once after a rendering context was created, then false.
    virtual bool PollForWindowContextCreation() = 0;
    virtual bool IsExclusiveFullscreen() const = 0;
    virtual bool HasFocus() const = 0;
    // Makes the window's rendering context current.
    virtual void MakeActive() = 0;

    // The platform's window; null when it cannot be made. The caller owns it.
    static CClientWindow* CreateClientWindow(bool fullscreen);
    // Replaces what CreateClientWindow makes (tests, tools); null restores the platform's window. Returns the old one.
    static CreateFunction SetCreateFunction(CreateFunction create);
};
