#include "Platform/Platform_Blackberry/ClientWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
class CClientWindow_Headless : public CClientWindow
{
public:
    void SetTitle(const CString&) override {}
    void SetFullscreen() override {}
    void CenterWindow(int, int) override {}
    void SetDesiredAspectRatio(float) override {}
    // No display paces a headless run, so presenting keeps the device's 60 Hz refresh: game time then passes as it
    // would on screen, instead of a few microseconds a frame.
    void SwapBuffers() override
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        if (NextPresent > now)
            std::this_thread::sleep_until(NextPresent);
        // A late frame starts a new cadence rather than rushing to catch up.
        NextPresent = std::max(NextPresent, now) + std::chrono::microseconds(16667);
    }
    void SetSwapInterval(int) override {}
    void SystemRequestedShutdown() override { QuitRequested = true; }
    bool Update() override { return QuitRequested; }
    bool PollForWindowContextCreation() override { return false; }
    bool IsExclusiveFullscreen() const override { return false; }
    bool HasFocus() const override { return true; }
    void MakeActive() override {}

private:
    bool QuitRequested = false;
    std::chrono::steady_clock::time_point NextPresent;
};

CClientWindow* CreateHeadlessWindow(bool)
{
    return new CClientWindow_Headless();
}

CClientWindow::CreateFunction WindowFactory = CreateHeadlessWindow;
} // namespace

CClientWindow* CClientWindow::CreateClientWindow(bool fullscreen)
{
    return WindowFactory(fullscreen);
}

CClientWindow::CreateFunction CClientWindow::SetCreateFunction(CreateFunction create)
{
    CreateFunction old = WindowFactory;
    WindowFactory = create ? create : CreateHeadlessWindow;
    return old;
}
