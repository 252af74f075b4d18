#pragma once
// Shared pieces of the framework tests: a component that records what the framework calls, a window that records
// what the application asks of it, and a viewport that renders known pixels.

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class CRecordingComponent : public CGameComponent
{
public:
    explicit CRecordingComponent(const char* name, std::vector<std::string>* journal = nullptr,
                                 bool updateWhenPaused = false)
        : CGameComponent(CIndexedString(name, CIndexedString::NoNumber)), Journal(journal),
          WhenPaused(updateWhenPaused)
    {
    }
    // The journal must outlive the component, since destruction writes a last entry to it.
    ~CRecordingComponent() override { Record("~"); }

    void Update(float dt) override
    {
        Updates.push_back(dt);
        Record("Update");
        // The hook runs after the entry is recorded, so whatever it sets off is journalled after
        // this update.
        if (OnUpdate)
            OnUpdate();
    }
    void PostWorldUpdate(float dt) override
    {
        PostUpdates.push_back(dt);
        Record("PostWorldUpdate");
    }
    void OnAppShutdownRequested() override
    {
        CGameComponent::OnAppShutdownRequested();
        Record("OnAppShutdownRequested");
        if (OnShutdown)
            OnShutdown();
    }
    void OnBeginPlay() override { Record("OnBeginPlay"); }
    bool UpdateWhenPaused() const override { return WhenPaused; }

    void Record(const char* what)
    {
        // A component named A writes A:Update; without a journal only the two lists of time steps
        // are kept.
        if (Journal)
            Journal->push_back(std::string(GetName().GetString().c_str()) + ":" + what);
    }

    std::vector<float> Updates;
    std::vector<float> PostUpdates;
    std::vector<std::string>* Journal;
    bool WhenPaused;
    std::function<void()> OnUpdate;
    std::function<void()> OnShutdown;
};

// Kept apart from the window so that a test can still read it after the window is deleted. Focus
// and Exclusive go the other way: the window reads them at each query, so a test can change them
// mid-run.
struct CWindowLog
{
    std::vector<std::string> Calls;
    int Swaps = 0;
    bool Focus = true;
    bool Exclusive = false;
    // Runs at each swap, after it is counted.
    std::function<void()> OnSwap;
};

class CRecordingWindow : public CClientWindow
{
public:
    explicit CRecordingWindow(CWindowLog& log) : Log(log) {}

    void SetTitle(const CString& title) override { Log.Calls.push_back(std::string("SetTitle ") + title.c_str()); }
    void SetFullscreen() override { Log.Calls.push_back("SetFullscreen"); }
    void CenterWindow(int width, int height) override
    {
        Log.Calls.push_back("CenterWindow " + std::to_string(width) + "x" + std::to_string(height));
    }
    void SetDesiredAspectRatio(float ratio) override
    {
        char text[64];
        // Seven decimals pin the ratio for an exact text comparison: 16/9 as a float gives
        // SetDesiredAspectRatio 1.7777778.
        snprintf(text, sizeof(text), "SetDesiredAspectRatio %.7f", ratio);
        Log.Calls.push_back(text);
    }
    void SetViewport(int, int, int, int) override {}
    CWindowViewport GetViewport() const override { return CWindowViewport(); }
    float GetActualAspectRatio() const override { return 0.0f; }
    void SwapBuffers() override
    {
        ++Log.Swaps;
        if (Log.OnSwap)
            Log.OnSwap();
    }
    bool SetSwapInterval(int interval) override
    {
        Log.Calls.push_back("SetSwapInterval " + std::to_string(interval));
        return false;
    }
    int GetSwapInterval() override { return 0; }
    // Takes effect at the next Update, which returns true from then on, as nothing resets the
    // flag.
    void SystemRequestedShutdown() override { Quit = true; }
    bool Update() override { return Quit; }
    bool PollForWindowContextCreation() override { return false; }
    bool IsExclusiveFullscreen() const override { return Log.Exclusive; }
    bool HasFocus() const override { return Log.Focus; }
    bool MakeActive() override { return true; }
    bool MakeInactive() override { return false; }
    bool IsActive() const override { return true; }
    bool RenderTargetsSupported() override { return false; }
    bool SetPixelFormat(const PixelFormat&) override { return false; }
    void UpdateWindowPosition(int, int, int, int, int) override {}
    void Repaint() override {}
    void* GetNativeHandle() const override { return nullptr; }

    // The window every CreateClientWindow call makes while a test runs; restores the platform's on destruction.
    struct CScopedFactory
    {
        explicit CScopedFactory(CWindowLog* log)
        {
            // Set before the creation function is swapped, because Create dereferences it. A null
            // log installs CreateNone instead, so creation gives no window.
            Current() = log;
            Previous = CClientWindow::SetCreateFunction(log ? Create : CreateNone);
        }
        ~CScopedFactory()
        {
            CClientWindow::SetCreateFunction(Previous);
            // Cleared, not put back to an earlier log, so these scopes must not be nested.
            Current() = nullptr;
        }
        static CWindowLog*& Current()
        {
            // Shared through a static because Create receives only a bool and has no other way to
            // find the log.
            static CWindowLog* log = nullptr;
            return log;
        }
        static CClientWindow* Create(bool) { return new CRecordingWindow(*Current()); }
        static CClientWindow* CreateNone(bool) { return nullptr; }
        CClientWindow::CreateFunction Previous;
    };

private:
    CWindowLog& Log;
    bool Quit = false;
};

// A render target that hands out a fixed image, bottom row first, as the device reads back.
class CFixedRenderTarget : public CRenderTarget
{
public:
    CFixedRenderTarget(unsigned int width, unsigned int height, std::vector<unsigned char> pixels)
        : Width(width), Height(height), Pixels(std::move(pixels))
    {
    }
    void CopyToTexture(CResourceObject_Texture& texture) const override
    {
        // Each call fills a new buffer, so Pixels stays intact for the next capture. Pixels must
        // hold Width * Height * 4 bytes for this format: 3 x 2 needs 24.
        CImageData level(static_cast<unsigned int>(Pixels.size()), new unsigned char[Pixels.size()]);
        std::copy(Pixels.begin(), Pixels.end(), level.Data);
        texture.SetImageData(level, Width, Height, PF_RGBA8888, true);
    }
    void SwapBuffers() override {}
    void GetSurfaceColorData(const C2DBounds&, std::vector<CColor>&) override {}
    void GetSurfaceRenderIDData(const C2DBounds&, std::vector<unsigned int>&) override {}
    bool Activate(ESurfaceType) const override { return true; }
    void CopyFromTexture(CResourceObject_Texture&) override {}
    unsigned int GetWidth() const override { return Width; }
    unsigned int GetHeight() const override { return Height; }

    unsigned int Width;
    unsigned int Height;
    std::vector<unsigned char> Pixels;
};

class CTestViewport : public CViewport
{
public:
    explicit CTestViewport(CRenderTarget* target = nullptr) : Target(target) {}
    void Render(bool) override
    {
        // One entry per render, holding the flag as it stood then, so the list's size also counts
        // the renders.
        RenderHackSeen.push_back(GRenderHack);
        // Fixed amounts keep totals predictable: three renders add 6 and 90.
        CClientRenderer::AddRenderStats(2, 30);
    }
    CRenderTarget* GetRenderTarget() const override { return Target.Get(); }

    CSmartPointer<CRenderTarget> Target;
    std::vector<bool> RenderHackSeen;
};
