// The demo's warm frames recorded at the GL table and replayed bare, as the frame benchmark does: a replayed frame
// draws the pixels the engine's frame drew.
#include "Platform/host/HostGL.h"
#include "support/GLFrameRecording.h"
#include "support/RunningDemo.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> ReadWindow(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    GHostGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GHostGL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Paints the whole window one colour, whatever the frame left of scissor and masks, and puts those back.
void PaintOver()
{
    GLfloat clear[4];
    GLboolean mask[4];
    GHostGL.GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GHostGL.GetBooleanv(GL_COLOR_WRITEMASK, mask);
    const GLboolean scissor = GHostGL.IsEnabled(GL_SCISSOR_TEST);
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GHostGL.ClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    GHostGL.ClearColor(clear[0], clear[1], clear[2], clear[3]);
    GHostGL.ColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor)
        GHostGL.Enable(GL_SCISSOR_TEST);
}
} // namespace

TEST(DemoGLReplay, AReplayedWarmFrameDrawsTheEnginesPixels)
{
    std::unique_ptr<CRunningDemo> demo;
    CGLFrameRecording recording;
    std::string log = CaptureStdoutOf([&] {
        demo = std::make_unique<CRunningDemo>(std::string(TEST_DATA_DIR) + "/../../resources", 1, 20);
        if (demo->GetApplication() == nullptr)
            return;
        recording.Start();
        for (int frame = 0; frame < 3; ++frame)
        {
            demo->RunFrame();
            recording.EndFrame();
        }
        recording.Stop();
    });
    ASSERT_NE(demo->GetApplication(), nullptr) << demo->GetError() << "\n" << log;
    ASSERT_EQ(recording.GetFrameCount(), 3u);
    EXPECT_EQ(recording.GetUnfaithfulCount(), 0u);
    EXPECT_GT(recording.GetCallCount(2), 10u);
    EXPECT_GT(recording.GetDataBytes(), 0u) << "the frames' uniforms and uploads are kept";

    // The headless window is 1024 x 600; its surface keeps what the last frame drew.
    const int width = 1024, height = 600;
    const std::vector<unsigned char> engine = ReadWindow(width, height);
    PaintOver();
    ASSERT_NE(ReadWindow(width, height), engine) << "the frame drew nothing to tell apart";
    recording.Replay(2);
    EXPECT_TRUE(ReadWindow(width, height) == engine);

    CaptureStdoutOf([&] { demo.reset(); });
}
