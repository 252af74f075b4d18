#include "Platform/host/HostWindow.h"

#include "Platform/host/HostGL.h"
#include "framework/core/LogOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace
{
bool VideoOpen = false;

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

void AskForGLES2();

bool OpenWithDriver(const char* driver)
{
    if (driver != nullptr)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    // The GL table calls the GLES2 library, which reaches contexts made through EGL only: on X11 SDL would otherwise
    // make a GLX context, current where none of those calls go, and every frame would stay one flat colour. (Wayland
    // and the offscreen driver use EGL anyway.) Asked before the GL library loads, since SDL chooses then.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    AskForGLES2();
    // The GL library stays loaded for the process: unloading it with the last window would drop the driver's own
    // allocations unreachable, and every closed window would show up as a leak.
    if (SDL_GL_LoadLibrary(nullptr) != 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

bool OpenVideo()
{
    if (VideoOpen)
        return true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool defaultDriver = (chosen == nullptr || *chosen == 0) && HasDisplay();
    if (defaultDriver || (chosen != nullptr && *chosen != 0))
        VideoOpen = OpenWithDriver(nullptr);
    if (!VideoOpen)
        VideoOpen = OpenWithDriver("offscreen");
    if (!VideoOpen)
        CLogOutput::Printf("ERROR: no video driver opened: %s\n", SDL_GetError());
    return VideoOpen;
}

void AskForGLES2()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}


// Past an 8K display's worth of pixels every frame takes hundreds of megabytes and seconds in a software renderer.
const long long MostWindowPixels = 7680ll * 4320ll;

// Whether the context can draw a frame of that size; says why not.
bool FitsTheGL(int width, int height)
{
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    GHostGL.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GHostGL.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    const int widest = std::min(viewport[0], renderbuffer);
    const int tallest = std::min(viewport[1], renderbuffer);
    if (width <= widest && height <= tallest)
        return true;
    CLogOutput::Printf("ERROR: a window of %d x %d is beyond what the GL draws (at most %d x %d)\n", width, height,
                       widest, tallest);
    return false;
}
} // namespace

std::unique_ptr<CHostWindow> CHostWindow::Create(int width, int height, const char* title)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (static_cast<long long>(width) * height > MostWindowPixels)
    {
        CLogOutput::Printf("ERROR: a window of %d x %d is too large: at most %lld pixels (7680 x 4320)\n", width,
                           height, MostWindowPixels);
        return nullptr;
    }
    if (!OpenVideo())
        return nullptr;
    AskForGLES2();
    std::unique_ptr<CHostWindow> window(new CHostWindow());
    window->Width = width;
    window->Height = height;
    window->Window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window->Window == nullptr)
    {
        CLogOutput::Printf("ERROR: window not created: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!window->CreateContext() || !FitsTheGL(width, height))
        return nullptr;
    return window;
}

CHostWindow::~CHostWindow()
{
    DestroyContext();
    if (Window != nullptr)
        SDL_DestroyWindow(Window);
}

bool CHostWindow::CreateContext()
{
    Context = SDL_GL_CreateContext(Window);
    if (Context == nullptr)
    {
        CLogOutput::Printf("ERROR: GL context not created: %s\n", SDL_GetError());
        return false;
    }
    Generation = CHostGLContext::BeginGeneration();
    CHostGLContext::SetCurrentGeneration(Generation);
    return true;
}

void CHostWindow::DestroyContext()
{
    if (Context == nullptr)
        return;
    if (CHostGLContext::GetCurrentGeneration() == Generation)
        SDL_GL_MakeCurrent(Window, nullptr);
    SDL_GL_DeleteContext(Context);
    CHostGLContext::EndGeneration(Generation);
    Context = nullptr;
    Generation = 0;
}

bool CHostWindow::MakeCurrent()
{
    if (Context == nullptr || SDL_GL_MakeCurrent(Window, Context) != 0)
        return false;
    CHostGLContext::SetCurrentGeneration(Generation);
    return true;
}

void CHostWindow::SwapBuffers()
{
    if (Context != nullptr)
        SDL_GL_SwapWindow(Window);
}

void CHostWindow::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    Width = width;
    Height = height;
    int now[2] = {0, 0};
    SDL_GetWindowSize(Window, &now[0], &now[1]);
    // A size asked for by the program (an event script's) reaches SDL; the user's has already.
    if (now[0] != width || now[1] != height)
        SDL_SetWindowSize(Window, width, height);
}

bool CHostWindow::RecreateContext()
{
    DestroyContext();
    AskForGLES2();
    return CreateContext();
}

bool CHostWindow::OpenVideo()
{
    return ::OpenVideo();
}

const char* CHostWindow::GetVideoDriverName()
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

std::vector<unsigned char> CHostWindow::ReadPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    GHostGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GHostGL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
