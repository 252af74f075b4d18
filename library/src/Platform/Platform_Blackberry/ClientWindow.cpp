#include "Platform/Platform_Blackberry/ClientWindow.h"

namespace
{
class CClientWindow_Headless : public CClientWindow
{
public:
    void SetTitle(const CString&) override {}
    void SetFullscreen() override {}
    void CenterWindow(int, int) override {}
    void SetDesiredAspectRatio(float) override {}
    void SwapBuffers() override {}
    void SetSwapInterval(int) override {}
    void SystemRequestedShutdown() override { QuitRequested = true; }
    bool Update() override { return QuitRequested; }
    bool PollForWindowContextCreation() override { return false; }
    bool IsExclusiveFullscreen() const override { return false; }
    bool HasFocus() const override { return true; }
    void MakeActive() override {}

private:
    bool QuitRequested = false;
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
