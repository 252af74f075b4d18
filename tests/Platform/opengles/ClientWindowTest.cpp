// The client window on the host's screen service: its context and the renderer's notices, viewport and render target,
// orientation, presenting, the quit request, and the EGL helpers on the host's EGL display.

#include "Platform/Platform_Blackberry/ClientWindow_OpenGLWindowed.h"
#include "Platform/host/HostScreen.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "Platform/opengles/Texture.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Opens the client window on a display described by the fixture and checks what the window, the
// screen service and the renderer make of it. A test sets Display and ORIENTATION first and then
// calls Open, because the window takes both in while it is constructed. SetUp clears the
// environment variable and TearDown puts it back, so the tests don't depend on the shell that runs
// them. The tests after the fixture cover the display size text, its environment variable and the
// EGL helpers, without a client window.
class ClientWindowTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The text is copied because the pointer from getenv may not survive the unsetenv below. A
        // null SavedOrientation means the variable was not set, which differs from set but empty.
        if (const char* saved = std::getenv("ORIENTATION"))
            SavedOrientation.reset(new std::string(saved));
        unsetenv("ORIENTATION");
        CHostScreen::SetDisplay(&Display);
    }
    void TearDown() override
    {
        Window.reset();
        // CHostScreen holds the address of this fixture's Display, so it has to let go before the
        // fixture is destroyed. The window goes first, while its display is still there.
        CHostScreen::SetDisplay(nullptr);
        if (SavedOrientation)
            setenv("ORIENTATION", SavedOrientation->c_str(), 1);
        else
            unsetenv("ORIENTATION");
        CClientRenderer::ReleaseClientRenderer();
        GetWindow();
    }

    // Makes the window quietly (after the last one has gone: one window per process); what it printed to the standard
    // error stream.
    std::string Open()
    {
        // Handing the new window straight to reset would construct it before the old one is
        // destroyed, and two would exist for a moment.
        Window.reset();
        // Google Test allows one stderr capture at a time, so each start needs its matching
        // GetCapturedStderr before the next. What goes to standard output is dropped.
        testing::internal::CaptureStderr();
        CaptureStdoutOf([this] { Window.reset(new CClientWindow_OpenGLWindowed(PixelFormat(8, 8, 24, 8))); });
        return testing::internal::GetCapturedStderr();
    }

    // CHostScreen reads this object through its address, so a test can change the fields after
    // SetUp and the next Open sees them.
    CHostDisplayDescription Display;
    std::unique_ptr<CClientWindow_OpenGLWindowed> Window;
    std::unique_ptr<std::string> SavedOrientation;
};

TEST_F(ClientWindowTest, ContextIsMadeCurrentAndTheRendererToldTwice)
{
    CGLCallRecorder recorder;
    Open();
    ASSERT_TRUE(Window->HasContext());
    ASSERT_TRUE(Window->HasSurface());
    // Each notice remakes the default texture.
    EXPECT_EQ(recorder.Count("glGenTextures"), 2u);
    EXPECT_TRUE(CClientRenderer::GetDefaultTexture().HasGLTexture());
    EXPECT_EQ(CClientRenderer::GetDefaultTextureImage().size(), 1u);
    // The creation notice is handed out once: the first poll takes it and the second finds
    // nothing.
    EXPECT_TRUE(Window->PollForWindowContextCreation());
    EXPECT_FALSE(Window->PollForWindowContextCreation());
    EXPECT_TRUE(Window->MakeActive());
    EXPECT_EQ(Window->GetNativeHandle(), CHostScreen::GetContext());

    // The device's fixed answers.
    EXPECT_FALSE(Window->IsExclusiveFullscreen());
    EXPECT_TRUE(Window->HasFocus());
    EXPECT_TRUE(Window->IsActive());
    EXPECT_FALSE(Window->MakeInactive());
    EXPECT_FALSE(Window->RenderTargetsSupported());
    EXPECT_FALSE(Window->SetSwapInterval(0));
    EXPECT_EQ(Window->GetSwapInterval(), 0);
    EXPECT_FALSE(Window->SetPixelFormat(PixelFormat(8, 8, 24, 8)));
    EXPECT_TRUE(Window->GetPixelFormat() == PixelFormat(8, 8, 24, 8));
    EXPECT_TRUE(Window->GetPixelFormat() != PixelFormat(5, 0, 16, 0));

    // The GL context is the window's: what it clears reads back.
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    // The pixel lies near the far corner of 1024 by 600, so a smaller drawable would not pass.
    // Index 1 is green, and 1.0 is stored as 255.
    EXPECT_EQ(CHostWindow::ReadPixels(1000, 590, 1, 1)[1], 255);
}

TEST_F(ClientWindowTest, ViewportKeepsItsTargetForTheSameSize)
{
    Open();
    const CWindowViewport viewport = Window->GetViewport();
    // Right and Bottom are the last pixel inside, not one past it: 0 + 1024 - 1 = 1023.
    EXPECT_EQ(viewport.Right, 1023.0f);
    EXPECT_EQ(viewport.Bottom, 599.0f);
    const CRenderTargetOpenGL* target = Window->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 1024u);
    EXPECT_EQ(target->GetSurfaces(), 15u);

    Window->SetViewport(0, 0, 1024, 600);
    EXPECT_EQ(Window->GetRenderTarget(), target);
    // The ratio comes from the inclusive edges, 1023 / 599 or about 1.7078, not from 1024 / 600,
    // about 1.7067.
    EXPECT_FLOAT_EQ(Window->GetActualAspectRatio(), 1023.0f / 599.0f);
    // A wanted ratio this close to zero counts as none, so the viewport's own still applies; 1.5
    // replaces it.
    Window->SetDesiredAspectRatio(0.00005f);
    EXPECT_FLOAT_EQ(Window->GetActualAspectRatio(), 1023.0f / 599.0f);
    Window->SetDesiredAspectRatio(1.5f);
    EXPECT_FLOAT_EQ(Window->GetActualAspectRatio(), 1.5f);
    Window->SetDesiredAspectRatio(0.0f);

    // The position moves the edges: Left is 10 and Bottom is 20 + 200 - 1 = 219. The new size also
    // gives a render target of 300 by 200.
    Window->UpdateWindowPosition(10, 20, 300, 200, 0);
    ASSERT_NE(Window->GetRenderTarget(), nullptr);
    EXPECT_EQ(Window->GetRenderTarget()->GetWidth(), 300u);
    EXPECT_EQ(Window->GetRenderTarget()->GetHeight(), 200u);
    EXPECT_EQ(Window->GetViewport().Left, 10.0f);
    EXPECT_EQ(Window->GetViewport().Bottom, 219.0f);

    // A viewport one pixel high has no ratio rather than a division by zero.
    Window->SetViewport(0, 0, 10, 1);
    // Top and Bottom are both 0 here (0 + 1 - 1), so the height that would divide is zero.
    EXPECT_EQ(Window->GetActualAspectRatio(), 0.0f);
}

TEST_F(ClientWindowTest, OrientationTurnsTheBufferToTheDisplayMode)
{
    // A row holds the angle, the display mode, the buffer size before the window opens and the
    // size expected after. A null angle means the variable is unset.
    struct Case
    {
        const char* Orientation;
        unsigned int ModeWidth, ModeHeight;
        int BufferWidth, BufferHeight;
        int ExpectWidth, ExpectHeight;
    };
    // At 0 and 180 the buffer takes the mode's shape, and at 90 and 270 the opposite one. With a
    // 1024x600 mode, 90 turns a 1024x600 buffer to 600x1024, while 270 leaves one that is already
    // 600x1024. A square mode has no long side to follow, so the last row keeps its buffer.
    const Case cases[] = {
        {"90", 1024, 600, 1024, 600, 600, 1024}, {"270", 1024, 600, 600, 1024, 600, 1024},
        {"0", 1024, 600, 600, 1024, 1024, 600},  {nullptr, 1024, 600, 1024, 600, 1024, 600},
        {"180", 600, 1024, 1024, 600, 600, 1024}, {"90", 600, 1024, 600, 1024, 1024, 600},
        {"90", 800, 800, 1024, 600, 1024, 600},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Orientation ? c.Orientation : "unset") + " " + std::to_string(c.ModeWidth));
        // setenv can't take a null value, and without the unsetenv the null row would run with the
        // angle of the row before it.
        if (c.Orientation)
            setenv("ORIENTATION", c.Orientation, 1);
        else
            unsetenv("ORIENTATION");
        Display.ModeWidth = c.ModeWidth;
        Display.ModeHeight = c.ModeHeight;
        Display.BufferWidth = c.BufferWidth;
        Display.BufferHeight = c.BufferHeight;
        Open();
        ASSERT_TRUE(Window->HasSurface());
        // Fetched again in each pass, since Open replaces the window it belongs to.
        const CHostScreenWindow& screen = *CClientWindow_OpenGLWindowed::screen_win;
        EXPECT_EQ(screen.BufferSize[0], c.ExpectWidth);
        EXPECT_EQ(screen.BufferSize[1], c.ExpectHeight);
        EXPECT_EQ(screen.Size[0], c.ExpectWidth);
        EXPECT_EQ(screen.Rotation, c.Orientation ? std::atoi(c.Orientation) : 0);
        EXPECT_EQ(screen.BufferCount, 2);
        // The viewport is the display's, whatever the buffer.
        EXPECT_EQ(Window->GetViewport().Right, 1023.0f);
    }
}

TEST_F(ClientWindowTest, UnexpectedOrientationLeavesNoSurfaceAndNoWindow)
{
    // 45 is not a quarter turn. The constructor still yields an object, without surface or
    // context, and screen_win exists with no buffers; CreateClientWindow answers the same failure
    // with null.
    setenv("ORIENTATION", "45", 1);
    EXPECT_EQ(Open(), "Navigator returned an unexpected orientation angle.\n");
    EXPECT_FALSE(Window->HasSurface());
    EXPECT_FALSE(Window->HasContext());
    EXPECT_EQ(CClientWindow_OpenGLWindowed::screen_win->BufferCount, 0);
    // Only one window may exist, so this one has to go before CreateClientWindow tries to make its
    // own.
    Window.reset();

    testing::internal::CaptureStderr();
    std::unique_ptr<CClientWindow> made;
    CaptureStdoutOf([&made] { made.reset(CClientWindow::CreateClientWindow(false)); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(made, nullptr);
}

TEST_F(ClientWindowTest, PresentDeletesNamesLetGoOfAwayFromTheContext)
{
    Open();
    const unsigned int generation = CHostGLContext::GetCurrentGeneration();
    GLuint name = 0;
    GHostGL.GenTextures(1, &name);
    // glGenTextures only reserves a name, and glIsTexture is false until the first bind. Without
    // this line the last check would pass even if nothing were deleted.
    GHostGL.BindTexture(GL_TEXTURE_2D, name);
    // Let go of while another context is current: queued. Earlier tests in this process may have left names of
    // their own contexts in the queue.
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    const size_t queuedBefore = CHostGLContext::GetQueuedNameCount();
    CHostGLContext::ReleaseName(CHostGLContext::Name_Texture, generation, name);
    ASSERT_EQ(CHostGLContext::GetQueuedNameCount(), queuedBefore + 1);
    // The name can only be deleted in the context that owns it, so that context is made current
    // before the present that works through the queue.
    ASSERT_TRUE(Window->MakeActive());
    Window->SwapBuffers();
    // The present may also remove names that were queued earlier, so the count may end below where
    // it began: from n + 1 to n or less.
    EXPECT_LE(CHostGLContext::GetQueuedNameCount(), queuedBefore);
    // glIsTexture asks the current context, which is still the window's own here.
    EXPECT_FALSE(GHostGL.IsTexture(name));
}

TEST_F(ClientWindowTest, QuitRequestEndsTheLoop)
{
    Open();
    // False means carry on and true means leave the loop.
    EXPECT_FALSE(Window->Update());
    Window->SystemRequestedShutdown();
    EXPECT_TRUE(Window->Update());
    // A new window starts without the old request.
    Open();
    EXPECT_FALSE(Window->Update());
}

// Offscreen, or on a display whose swap does not wait (a virtual X server), presents keep the refresh's pace.
TEST_F(ClientWindowTest, WindowPresentsAtTheDisplayRefreshWhateverTheSwapWaitsFor)
{
    std::unique_ptr<CClientWindow> window;
    CaptureStdoutOf([&window] { window.reset(CClientWindow::CreateClientWindow(false)); });
    ASSERT_TRUE(window);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        window->SwapBuffers();
    // The first present goes at once, each later one a sixtieth of a second after the one before (on a display a
    // millisecond less, so a waiting swap never misses its refresh).
    const int period = CHostScreen::PacesSwaps() ? 15667 : 16667;
    // Four presents have three gaps between them, so at least 3 * 16667 = 50001 microseconds, or 3
    // * 15667 = 47001 when the display paces swaps. There is no upper limit, so a slow machine
    // can't fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(3 * period));
}

TEST(HostScreen, DisplaySizeReadsWidthByHeight)
{
    struct Case
    {
        const char* Text;
        bool Valid;
        int Width, Height;
    };
    // Either case of x is accepted. Zero, a sign, a missing side, a third number and a side as
    // large as 99999 are refused.
    const Case cases[] = {{"800x480", true, 800, 480}, {"1280X720", true, 1280, 720}, {"0x5", false, 0, 0},
                          {"800", false, 0, 0},        {"800x", false, 0, 0},         {"x480", false, 0, 0},
                          {"800x480x2", false, 0, 0},  {"-5x3", false, 0, 0},         {"99999x3", false, 0, 0},
                          {"", false, 0, 0}};
    for (const Case& c : cases)
    {
        int width = 0;
        int height = 0;
        EXPECT_EQ(CHostScreen::ParseDisplaySize(c.Text, width, height), c.Valid) << c.Text;
        // A refused text leaves both numbers at 0, even "800x", whose first half is readable.
        EXPECT_EQ(width, c.Width) << c.Text;
        EXPECT_EQ(height, c.Height) << c.Text;
    }
}

TEST(HostScreen, EnvironmentSetsTheDisplaySize)
{
    const char* saved = std::getenv("HOLLOWPINE_DISPLAY_SIZE");
    // The text is copied before the variable is changed, since the pointer from getenv may then go
    // stale. Afterwards saved only tells whether there was a value.
    const std::string restore = saved ? saved : "";
    unsetenv("HOLLOWPINE_DISPLAY_SIZE");
    EXPECT_EQ(CHostScreen::GetDisplay().Width, 1024);
    EXPECT_EQ(CHostScreen::GetDisplay().Height, 600);

    setenv("HOLLOWPINE_DISPLAY_SIZE", "800x480", 1);
    // The variable is read again on a later GetDisplay call, so the new size shows at once, and
    // the mode and buffer sizes follow it.
    const CHostDisplayDescription& display = CHostScreen::GetDisplay();
    EXPECT_EQ(display.Width, 800);
    EXPECT_EQ(display.ModeHeight, 480u);
    EXPECT_EQ(display.BufferWidth, 800);

    setenv("HOLLOWPINE_DISPLAY_SIZE", "wide", 1);
    // Text that can't be read falls back to the default width of 1024 and prints a warning that
    // quotes it.
    const std::string log = CaptureStdoutOf([] { EXPECT_EQ(CHostScreen::GetDisplay().Width, 1024); });
    EXPECT_NE(log.find("WARNING: HOLLOWPINE_DISPLAY_SIZE is not WxH: 'wide'"), std::string::npos);

    if (saved)
        setenv("HOLLOWPINE_DISPLAY_SIZE", restore.c_str(), 1);
    else
        unsetenv("HOLLOWPINE_DISPLAY_SIZE");
}

TEST(EGLHelpers, ErrorCodesPrintTheirText)
{
    struct Case
    {
        EGLint Code;
        const char* Printed;
    };
    // EGL's codes here run from 0x3000 to 0x300E. The last two rows lie on either side of that
    // range: as offsets from 0x3000 they are 17 and -1, which a table lookup has to catch.
    const Case cases[] = {{0x3000, "eglThing: function succeeded\n"},
                          {0x3003, "eglThing: failed to allocate resources for the requested operation\n"},
                          {0x300E, "eglThing: a power management event has occurred\n"},
                          {0x3011, "eglThing: unknown error code\n"},
                          {0x2FFF, "eglThing: unknown error code\n"}};
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        bbutil_egl_perror("eglThing", c.Code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Printed);
    }
}

// Adds nothing to GLTest. Being its own type gives these tests their own suite name and leaves
// Display and ORIENTATION untouched.
class EGLConfigTest : public GLTest
{
};

TEST_F(EGLConfigTest, ChooserFindsTheHostSurfaceConfig)
{
    const EGLDisplay display = CHostScreen::GetEGLDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    const EGLConfig config = bbutil_choose_config(display, GL_ES_2);
    ASSERT_NE(config, nullptr);
    const auto attribute = [display, config](EGLint name)
    {
        // Starting at 0 makes a failed query fail the checks below instead of passing on a stray
        // value.
        EGLint value = 0;
        eglGetConfigAttrib(display, config, name, &value);
        return value;
    };
    // Surface and renderable types are bit masks and a config may support several, so only the
    // needed bit is tested.
    EXPECT_NE(attribute(EGL_SURFACE_TYPE) & CHostScreen::GetSurfaceTypeBit(), 0);
    EXPECT_NE(attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_ES2_BIT, 0);
    EXPECT_NE(attribute(EGL_DEPTH_SIZE), 0);
    EXPECT_EQ(attribute(EGL_RED_SIZE), 8);
    // EGL_BUFFER_SIZE is the sum of the colour channels and alpha: four times 8 bits.
    EXPECT_EQ(attribute(EGL_BUFFER_SIZE), 32);

    testing::internal::CaptureStderr();
    EXPECT_EQ(bbutil_choose_config(display, static_cast<RENDERING_API>(0)), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bbutil_choose_config: could not find a matching configuration\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(bbutil_choose_config(EGL_NO_DISPLAY, GL_ES_2), nullptr);
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // error text after it open. The prefix names the call that fails without a display.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("eglGetConfigs: ", 0), 0u);
}
} // namespace
