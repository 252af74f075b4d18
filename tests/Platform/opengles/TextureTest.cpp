// Device textures: level chains, sampler states, the log lines, and textures across contexts.

#include "Platform/opengles/Texture.h"
#include "support/GLTestContext.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Tests device textures by recording the GL calls they make and by reading state and pixels back
// from the driver. InitTexture generates a name and uploads the level chain, making missing
// uncompressed levels itself. SetSamplerState only stores a value, and FlushSamplerStates sends
// what changed to GL. Once its context is lost, a texture counts as having no GL texture. The
// helpers turn recorded uploads into level sizes and query GL directly.
class TextureTest : public GLTest
{
protected:
    // The level sizes sent by glTexImage2D, in order.
    static std::vector<std::pair<int, int>> LevelSizes(const CGLCallRecorder& recorder)
    {
        // Arguments 3 and 4 of glTexImage2D are the width and height. The recorder keeps arguments
        // as doubles, so they are cast back.
        std::vector<std::pair<int, int>> sizes;
        for (const CGLCallRecorder::CCall& call : recorder.Named("glTexImage2D"))
            sizes.emplace_back(static_cast<int>(call.Args[3]), static_cast<int>(call.Args[4]));
        return sizes;
    }

    // Asks about the texture bound to GL_TEXTURE_2D, so the texture under test must still be bound
    // from its last upload or flush. If GL refuses the query, the result stays -1.
    static GLint TexParameter(GLenum name)
    {
        GLint value = -1;
        GHostGL.GetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // Level 0 of the texture read back through a framebuffer.
    static std::vector<unsigned char> ReadLevel0(const CTexture& texture, int width, int height)
    {
        // GLES2 cannot read a texture directly, so it is attached to a temporary framebuffer that
        // ReadPixels then reads. Framebuffer 0 is bound again before the temporary one goes, and
        // the texture itself is left alone.
        GLuint framebuffer = 0;
        GHostGL.GenFramebuffers(1, &framebuffer);
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GHostGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.GetGLName(), 0);
        std::vector<unsigned char> pixels = CHostWindow::ReadPixels(0, 0, width, height);
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GHostGL.DeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
};

TEST_F(TextureTest, SamplerStatesWithoutAGLTextureDoNothing)
{
    CTexture texture;
    texture.SetSamplerState(SS_MinFilter, FILTER_Nearest);
    // With no GL texture the state still reads 0 after being set, so the flush has nothing to
    // send.
    EXPECT_EQ(texture.GetSamplerState(SS_MinFilter), 0u);
    CGLCallRecorder recorder;
    texture.FlushSamplerStates();
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_FALSE(texture.HasGLTexture());
}

TEST_F(TextureTest, UploadsTheGivenPixelsAndLogsItsName)
{
    // Four RGBA pixels with different values, alpha included, so swapped channels or rows would
    // show in the comparison.
    std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 8, 7, 6};
    CLogLines log;
    auto texture = std::make_unique<CTexture>();
    texture->InitTexture(2, 2, PF_RGBA8888, {CImageData(16, pixels.data())}, 0);
    ASSERT_TRUE(texture->HasGLTexture());
    const unsigned int name = texture->GetGLName();
    EXPECT_TRUE(log.Contains("glGenTextures produced " + std::to_string(name) + "\n"));
    EXPECT_EQ(ReadLevel0(*texture, 2, 2), pixels);

    std::vector<unsigned char> replaced(16, 77);
    // Replaces level 0 in place: the read below goes through the same texture object.
    texture->SetImageData(2, 2, 0, PF_RGBA8888, CImageData(16, replaced.data()));
    EXPECT_EQ(ReadLevel0(*texture, 2, 2), replaced);

    // The texture's context is current, so its name is deleted at once and not queued.
    texture.reset();
    EXPECT_TRUE(log.Contains("Destroy texture " + std::to_string(name) + "\n"));
    EXPECT_FALSE(GHostGL.IsTexture(name));
}

// GLES2 samples a texture whose chain stops early as black: non-square chains go down to 1 x 1.
TEST_F(TextureTest, ChainsGoDownToOneByOne)
{
    std::vector<unsigned char> pixels(256 * 64 * 4, 100);
    CTexture texture;
    CGLCallRecorder recorder;
    texture.InitTexture(256, 64, PF_RGBA8888, {CImageData(static_cast<unsigned int>(pixels.size()), pixels.data())},
                        0);
    // Each side halves until it reaches 1 and then stays there: 8 x 2 gives 4 x 1, then 2 x 1 and
    // 1 x 1, nine levels in all.
    const std::vector<std::pair<int, int>> expected = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                       {8, 2},    {4, 1},    {2, 1},   {1, 1}};
    EXPECT_EQ(LevelSizes(recorder), expected);
    EXPECT_EQ(GHostGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, GivenLevelsAreUsedAndShortOnesMadeHere)
{
    // At three bytes a pixel, level 0 needs 48 bytes and level 1 needs 12, so the 2 bytes of
    // shortLevel cannot fill level 1.
    std::vector<unsigned char> top(4 * 4 * 3, 10), given(2 * 2 * 3, 60), shortLevel(2, 0);
    CTexture texture;
    CGLCallRecorder recorder;
    texture.InitTexture(4, 4, PF_RGB888, {CImageData(48, top.data()), CImageData(12, given.data())}, 0);
    const auto uploads = recorder.Named("glTexImage2D");
    ASSERT_EQ(uploads.size(), 3u);
    // Argument 8 is the pixel pointer. Equal addresses show that the given level was sent as it
    // is, without a copy; the third upload is the 1 x 1 level made here.
    EXPECT_EQ(uploads[1].Args[8], static_cast<double>(reinterpret_cast<uintptr_t>(given.data())));
    recorder.Clear();
    texture.InitTexture(4, 4, PF_RGB888, {CImageData(48, top.data()), CImageData(2, shortLevel.data())}, 0);
    ASSERT_EQ(recorder.Count("glTexImage2D"), 3u);
    // A different address shows that the short level was replaced by one made here, and the chain
    // still has its three levels.
    EXPECT_NE(recorder.Named("glTexImage2D")[1].Args[8],
              static_cast<double>(reinterpret_cast<uintptr_t>(shortLevel.data())));

    // A top level shorter than its size says is refused: GL would read past it.
    recorder.Clear();
    // 47 bytes are one short of the 48 needed, and nothing at all is uploaded.
    const std::string output = CaptureStdoutOf(
        [&] { texture.InitTexture(4, 4, PF_RGB888, {CImageData(47, top.data())}, 0); });
    EXPECT_NE(output.find("Assert!"), std::string::npos);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);
}

TEST_F(TextureTest, WideTopLevelsAreReducedToTheMaximumWidth)
{
    std::vector<unsigned char> square(4096u * 4096u * 3u, 50);
    CTexture texture;
    CGLCallRecorder recorder;
    texture.InitTexture(4096, 4096, PF_RGB888, {CImageData(static_cast<unsigned int>(square.size()), square.data())},
                        0);
    std::vector<std::pair<int, int>> sizes = LevelSizes(recorder);
    // 4096 is halved once to 2048, and the chain from 2048 down to 1 has 12 levels.
    ASSERT_EQ(sizes.size(), 12u);
    EXPECT_EQ(sizes[0], std::make_pair(2048, 2048));
    EXPECT_EQ(sizes[11], std::make_pair(1, 1));

    recorder.Clear();
    std::vector<unsigned char> wide(4100u * 16u * 4u, 50);
    texture.InitTexture(4100, 16, PF_RGBA8888, {CImageData(static_cast<unsigned int>(wide.size()), wide.data())}, 0);
    sizes = LevelSizes(recorder);
    ASSERT_FALSE(sizes.empty());
    // The width is halved until it is at most 2048: 4100 gives 2050, still too wide, then 1025.
    // The height follows, from 16 to 4.
    EXPECT_EQ(sizes[0], std::make_pair(1025, 4));
}

TEST_F(TextureTest, SamplerStatesReachGLOnlyWhenChanged)
{
    std::vector<unsigned char> pixels(4 * 4 * 3, 1);
    CTexture texture;
    {
        CGLCallRecorder recorder;
        texture.InitTexture(4, 4, PF_RGB888, {CImageData(48, pixels.data())}, 0);
        EXPECT_EQ(recorder.Count("glTexParameteri"), 2u); // only the filters
    }
    // With no state set by the caller, the texture filters linearly within and between levels.
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    texture.SetSamplerState(SS_MinFilter, FILTER_Nearest);
    texture.FlushSamplerStates();
    // GL has one minifying mode for two states: the nearest filter joins the linear mip filter
    // that is still in place.
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    texture.SetSamplerState(SS_MinFilter, FILTER_Linear);
    // With mip filtering disabled, the minifying mode becomes plain GL_LINEAR, which ignores the
    // chain.
    texture.SetSamplerState(SS_MipFilter, FILTER_Disabled);
    texture.SetSamplerState(SS_AddressU, ADDRESS_Clamp);
    texture.FlushSamplerStates();
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    // Mirror has no GLES2 mode: no wrap call, the previous mode stays, no GL error.
    CGLCallRecorder recorder;
    texture.SetSamplerState(SS_AddressU, ADDRESS_Mirror);
    texture.SetSamplerState(SS_AddressV, ADDRESS_Mirror);
    texture.SetSamplerState(SS_MagFilter, FILTER_Linear); // unchanged
    texture.FlushSamplerStates();
    EXPECT_EQ(recorder.Count("glTexParameteri"), 0u);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(GHostGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The texture remembers the requested mode although GL still clamps, so the getter does not
    // tell what GL uses.
    EXPECT_EQ(texture.GetSamplerState(SS_AddressU), static_cast<unsigned int>(ADDRESS_Mirror));

    // An unknown state and an out-of-range mip filter bring one report each, and the mode in GL
    // stays as it was.
    const std::string output = CaptureStdoutOf([&] {
        texture.SetSamplerState(static_cast<ESamplerState>(5), 1);
        texture.SetSamplerState(SS_MipFilter, 3);
        texture.FlushSamplerStates();
    });
    EXPECT_EQ(CountReports(output), 2u);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(TextureTest, GreyFormatsGetANameAndNoImage)
{
    std::vector<unsigned char> pixels(16, 1);
    CTexture texture;
    CGLCallRecorder recorder;
    texture.InitTexture(4, 4, PF_Grey8, {CImageData(16, pixels.data())}, 0);
    // The name exists but no level is sent, so having a GL name does not mean that there is an
    // image.
    EXPECT_NE(texture.GetGLName(), 0u);
    EXPECT_EQ(recorder.Count("glGenTextures"), 1u);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);
    EXPECT_EQ(recorder.Count("glCompressedTexImage2D"), 0u);
}

TEST_F(TextureTest, CompressedChainsSendTheGivenLevelsOnly)
{
    std::vector<unsigned char> level0(32), level2(32);
    CTexture texture;
    // This driver has no PVRTC: it is told it has, so the compressed path runs.
    GHostGL.GetString = [](GLenum name) -> const GLubyte* {
        return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>("GL_IMG_texture_compression_pvrtc")
                                     : CHostGL::Driver().GetString(name);
    };
    CGLCallRecorder recorder;
    // Level 1 has a size but no data. Compressed levels are not made here, so it is left out and
    // not filled in.
    texture.InitTexture(8, 8, PF_PVRTC4_RGBA,
                        {CImageData(32, level0.data()), CImageData(32, nullptr), CImageData(32, level2.data())}, 0);
    const auto uploads = recorder.Named("glCompressedTexImage2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].Args[1], 0);
    // Argument 1 is the level number: the last upload keeps its number 2 and does not move up to
    // close the gap.
    EXPECT_EQ(uploads[1].Args[1], 2);
    EXPECT_EQ(uploads[1].Args[3], 2); // 8 >> 2
    EXPECT_EQ(uploads[0].Args[2], GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
    while (GHostGL.GetError() != GL_NO_ERROR) // this driver has no PVRTC
    {
    }
}

// A texture of a lost context neither deletes nor binds its old name in the new one.
TEST_F(TextureTest, TextureOfALostContextIsForgotten)
{
    // A window of its own lets the test lose a context while the shared one stays alive.
    std::unique_ptr<CHostWindow> window = CHostWindow::Create(8, 8, "context");
    ASSERT_NE(window, nullptr);
    std::vector<unsigned char> pixels(4 * 4 * 3, 1);
    CTexture texture;
    texture.InitTexture(4, 4, PF_RGB888, {CImageData(48, pixels.data())}, 0);
    ASSERT_TRUE(texture.HasGLTexture());
    ASSERT_TRUE(window->RecreateContext());
    // Nothing was called on the texture itself: the loss of its context alone makes this false.
    EXPECT_FALSE(texture.HasGLTexture());

    CGLCallRecorder recorder;
    CLogLines log;
    // The old number may belong to another object in the new context, so none of these calls may
    // use it.
    std::string output = CaptureStdoutOf([&] {
        texture.SetSamplerState(SS_MinFilter, FILTER_Nearest);
        texture.FlushSamplerStates();
        texture.Activate(0);
        texture.DestroyTexture();
    });
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_EQ(recorder.Count("glTexParameteri"), 0u);
    EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u);
    ASSERT_EQ(recorder.Count("glBindTexture"), 1u);
    // Activate binds 0 in place of the old name, so nothing is left bound from before.
    EXPECT_EQ(recorder.Named("glBindTexture")[0].Args[1], 0);
    EXPECT_FALSE(log.Contains("Destroy texture"));
}
} // namespace
