#include "Platform/Platform_Blackberry/ClientWindow.h"

#include "Platform/Platform_Blackberry/ClientWindow_OpenGLWindowed.h"

namespace
{
// The platform's window, or none when it got no context: the application then stops its start-up.
CClientWindow* CreatePlatformWindow(bool)
{
    CClientWindow_OpenGLWindowed* window = new CClientWindow_OpenGLWindowed(PixelFormat(8, 8, 24, 8));
    if (window->HasContext())
        return window;
    delete window;
    return nullptr;
}

CClientWindow::CreateFunction WindowFactory = CreatePlatformWindow;
} // namespace

CClientWindow* CClientWindow::CreateClientWindow(bool fullscreen)
{
    return WindowFactory(fullscreen);
}

CClientWindow::CreateFunction CClientWindow::SetCreateFunction(CreateFunction create)
{
    CreateFunction old = WindowFactory;
    WindowFactory = create ? create : CreatePlatformWindow;
    return old;
}
