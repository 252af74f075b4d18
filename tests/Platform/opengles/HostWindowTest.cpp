// The host GL context the backend is tested on, the GL entry-point table and the rule for names of lost contexts.

#include "support/GLTestContext.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Tests the window and context helper that the GL tests draw on. GL calls go through the GHostGL
// table, whose entries a recorder or a test may replace, while CHostGL::Driver() supplies the
// driver's own entries to forward to or to put back. Each context has a generation number, and a
// released name is deleted, queued or forgotten depending on whether its generation is current,
// alive or gone. Creating a second window makes its context current, so the tests that do this end
// by making the shared one current again.
class HostWindowTest : public GLTest
{
};

TEST_F(HostWindowTest, DrawsRealPixelsThatReadBack)
{
    CHostWindow* window = GetWindow();
    EXPECT_EQ(window->GetWidth(), 64);
    EXPECT_STRNE(CHostWindow::GetVideoDriverName(), "");
    // A clear is clipped by the scissor box, so the test is switched off for the colour to reach
    // the pixels read at (10, 20).
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.ClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    // Two pixels of four bytes each give 8 bytes, so index 4 is the red of the second pixel.
    std::vector<unsigned char> pixels = CHostWindow::ReadPixels(10, 20, 2, 1);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[0], 255);
    // 0.5 x 255 is 127.5, which a driver may store as 127 or 128.
    EXPECT_NEAR(pixels[1], 128, 1);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[4], 255);
    EXPECT_TRUE(CHostWindow::ReadPixels(0, 0, 0, 4).empty());
}

TEST_F(HostWindowTest, RecorderSeesEveryCallAndTheDriverStillRuns)
{
    GLuint name = 0;
    {
        // The recorder lives in its own scope because its end puts the driver's entries back,
        // which the comparison of BindTexture below relies on.
        CGLCallRecorder recorder;
        GHostGL.GenTextures(1, &name);
        GHostGL.BindTexture(GL_TEXTURE_2D, name);
        ASSERT_EQ(recorder.GetCalls().size(), 2u);
        EXPECT_EQ(recorder.GetCalls()[1].Name, "glBindTexture");
        EXPECT_EQ(recorder.GetCalls()[1].Args, (std::vector<double>{GL_TEXTURE_2D, static_cast<double>(name)}));
    }
    EXPECT_NE(name, 0u);
    // GL calls a generated name a texture only once it has been bound, so this shows that both
    // recorded calls reached the driver.
    EXPECT_TRUE(GHostGL.IsTexture(name));
    EXPECT_EQ(GHostGL.BindTexture, CHostGL::Driver().BindTexture);
    GHostGL.DeleteTextures(1, &name);
}

TEST_F(HostWindowTest, TableEntriesCanAnswerForTheDriver)
{
    // A lambda without captures converts to the plain function pointer the table holds. It answers
    // until the whole table is assigned back.
    GHostGL.GetString = [](GLenum name) -> const GLubyte*
    { return reinterpret_cast<const GLubyte*>(name == GL_RENDERER ? "PowerVR SGX 544" : "x"); };
    EXPECT_STREQ(reinterpret_cast<const char*>(GHostGL.GetString(GL_RENDERER)), "PowerVR SGX 544");
    GHostGL = CHostGL::Driver();
    EXPECT_STRNE(reinterpret_cast<const char*>(GHostGL.GetString(GL_RENDERER)), "PowerVR SGX 544");
}

// A second window stands for a context that comes and goes while the shared one lives on.
TEST_F(HostWindowTest, NamesAreDeletedOnlyInTheirOwnContext)
{
    // Generation 0 means that no context is current, as the end of this test shows.
    const unsigned int shared = CHostGLContext::GetCurrentGeneration();
    ASSERT_NE(shared, 0u);
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    const unsigned int otherGeneration = other->GetContextGeneration();
    EXPECT_NE(otherGeneration, shared);
    EXPECT_EQ(CHostGLContext::GetCurrentGeneration(), otherGeneration);
    GLuint name = 0;
    // The bind is needed because IsBuffer is false for a name that was only generated. Binding 0
    // afterwards leaves the buffer unbound.
    const auto makeBuffer = [&name] {
        GHostGL.GenBuffers(1, &name);
        GHostGL.BindBuffer(GL_ARRAY_BUFFER, name);
        GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    };
    makeBuffer();

    // Released while another context is current: queued until its own is current again.
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    {
        CGLCallRecorder recorder;
        CHostGLContext::ReleaseName(CHostGLContext::Name_Buffer, otherGeneration, name);
        // The shared context is current here, so the queue keeps the name: deleting it now could
        // hit an unrelated buffer with the same number.
        CHostGLContext::DeleteQueuedNames();
        EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
    }
    EXPECT_EQ(CHostGLContext::GetQueuedNameCount(), 1u);
    ASSERT_TRUE(other->MakeCurrent());
    EXPECT_TRUE(GHostGL.IsBuffer(name));
    CHostGLContext::DeleteQueuedNames();
    EXPECT_EQ(CHostGLContext::GetQueuedNameCount(), 0u);
    EXPECT_FALSE(GHostGL.IsBuffer(name));

    // A name of a context that is gone is forgotten.
    makeBuffer();
    // Recreating gives the window a new generation, and the old one counts as dead from then on.
    ASSERT_TRUE(other->RecreateContext());
    EXPECT_FALSE(CHostGLContext::IsGenerationAlive(otherGeneration));
    {
        CGLCallRecorder recorder;
        CHostGLContext::ReleaseName(CHostGLContext::Name_Buffer, otherGeneration, name);
        EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
    }
    EXPECT_EQ(CHostGLContext::GetQueuedNameCount(), 0u);
    const unsigned int last = other->GetContextGeneration();
    // The window's context was the current one, so destroying it leaves none current and the
    // generation reads 0.
    other.reset();
    EXPECT_FALSE(CHostGLContext::IsGenerationAlive(last));
    EXPECT_EQ(CHostGLContext::GetCurrentGeneration(), 0u);
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    EXPECT_EQ(CHostGLContext::GetCurrentGeneration(), shared);
}
// A display too large to draw is refused before anything is made, and one past the GL's limits once its context
// says so; the shared context is current again afterwards.
TEST_F(HostWindowTest, AWindowBeyondWhatCanBeDrawnIsRefusedWithAMessage)
{
    {
        CLogLines log;
        EXPECT_EQ(CHostWindow::Create(16384, 16384, "huge"), nullptr);
        // 7681 x 4320 is 33181920 pixels, 4320 over the limit, so one extra column is enough to be
        // refused.
        EXPECT_EQ(CHostWindow::Create(7681, 4320, "huge"), nullptr);
        EXPECT_EQ(log.Text, "ERROR: a window of 16384 x 16384 is too large: at most 33177600 pixels (7680 x 4320)\n"
                            "ERROR: a window of 7681 x 4320 is too large: at most 33177600 pixels (7680 x 4320)\n");
    }
    // Small limits are faked for the next windows, and other queries still go to the driver. The
    // smaller of 48 and 40 counts, hence the 40 x 40 in the message.
    GHostGL.GetIntegerv = [](GLenum name, GLint* value) {
        if (name == GL_MAX_VIEWPORT_DIMS)
            value[0] = value[1] = 48;
        else if (name == GL_MAX_RENDERBUFFER_SIZE)
            *value = 40;
        else
            CHostGL::Driver().GetIntegerv(name, value);
    };
    {
        CLogLines log;
        EXPECT_EQ(CHostWindow::Create(64, 16, "wide"), nullptr);
        EXPECT_EQ(log.Text, "ERROR: a window of 64 x 16 is beyond what the GL draws (at most 40 x 40)\n");
        // A side equal to the limit is accepted. The window is a temporary and is destroyed at the
        // end of this statement, so the shared context has to be made current below.
        EXPECT_NE(CHostWindow::Create(40, 16, "fits"), nullptr);
    }
    GHostGL = CHostGL::Driver();
    ASSERT_TRUE(GetWindow()->MakeCurrent());
}
} // namespace
