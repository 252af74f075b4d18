// The recorder of GL calls behind the frame benchmark's replay: what a call reads from memory is kept, so a replay
// draws the same pixels after the caller's memory has changed; what it cannot keep is counted.
#include "Platform/host/HostGL.h"
#include "support/GLFrameRecording.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char* const VertexSource = "attribute vec2 position; attribute vec4 colour; varying vec4 shade;\n"
                                 "void main() { shade = colour; gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const FragmentSource = "precision mediump float; varying vec4 shade; uniform vec4 tint;\n"
                                   "uniform sampler2D image;\n"
                                   "void main() { gl_FragColor = shade * tint * texture2D(image, vec2(0.5)); }\n";

GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = GHostGL.CreateShader(type);
    GHostGL.ShaderSource(shader, 1, &source, nullptr);
    GHostGL.CompileShader(shader);
    return shader;
}

std::vector<unsigned char> ReadAll()
{
    std::vector<unsigned char> pixels(64 * 64 * 4);
    GHostGL.ReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class GLFrameRecordingTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The context is the test program's: arrays an earlier test left enabled would be read by these draws.
        GLint attributes = 0;
        GHostGL.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
        for (GLint i = 0; i < attributes; ++i)
            GHostGL.DisableVertexAttribArray(static_cast<GLuint>(i));
        GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Nor may their tests, masks or target hide what these draw.
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        for (GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_DITHER,
                                  GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE})
            GHostGL.Disable(capability);
        GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GHostGL.DepthMask(GL_TRUE);
        GHostGL.ActiveTexture(GL_TEXTURE0);
        GHostGL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        GHostGL.PixelStorei(GL_PACK_ALIGNMENT, 4);
        Program = GHostGL.CreateProgram();
        Shaders[0] = Compile(GL_VERTEX_SHADER, VertexSource);
        Shaders[1] = Compile(GL_FRAGMENT_SHADER, FragmentSource);
        GHostGL.AttachShader(Program, Shaders[0]);
        GHostGL.AttachShader(Program, Shaders[1]);
        GHostGL.BindAttribLocation(Program, 0, "position");
        GHostGL.BindAttribLocation(Program, 1, "colour");
        GHostGL.LinkProgram(Program);
        GLint linked = 0;
        GHostGL.GetProgramiv(Program, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);
        GHostGL.GenBuffers(1, &Buffer);
        GHostGL.GenTextures(1, &Texture);
    }
    void TearDown() override
    {
        GHostGL.UseProgram(0);
        GHostGL.BindTexture(GL_TEXTURE_2D, 0);
        GHostGL.DisableVertexAttribArray(0);
        GHostGL.DisableVertexAttribArray(1);
        GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        GHostGL.DeleteBuffers(1, &Buffer);
        GHostGL.DeleteTextures(1, &Texture);
        GHostGL.DeleteProgram(Program);
        GHostGL.DeleteShader(Shaders[0]);
        GHostGL.DeleteShader(Shaders[1]);
    }

    GLuint Program = 0, Shaders[2] = {}, Buffer = 0, Texture = 0;
};
} // namespace

// One frame draws a left quad from client memory through client indices and a right quad from a buffer it fills,
// with a uniform array and a texture it uploads; the caller's memory is scribbled over before the replay.
TEST_F(GLFrameRecordingTest, AReplayDrawsFromTheDataTheCallsReadThoughTheCallersMemoryChanged)
{
    // x, y, then r, g, b, a bytes: interleaved, 12 bytes a vertex.
    struct SVertex
    {
        float X, Y;
        uint8_t Colour[4];
    };
    SVertex left[4] = {{-1, -1, {255, 0, 0, 255}}, {0, -1, {255, 0, 0, 255}}, {-1, 1, {0, 255, 0, 255}},
                       {0, 1, {0, 0, 255, 255}}};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    SVertex right[4] = {{0, -1, {255, 255, 0, 255}}, {1, -1, {255, 255, 0, 255}}, {0, 1, {0, 255, 255, 255}},
                        {1, 1, {255, 0, 255, 255}}};
    float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    uint8_t texel[4] = {255, 255, 128, 255};

    CGLFrameRecording recording;
    recording.Start();
    GHostGL.Viewport(0, 0, 64, 64);
    GHostGL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    GHostGL.UseProgram(Program);
    GHostGL.Uniform4fv(GHostGL.GetUniformLocation(Program, "tint"), 1, tint);
    GHostGL.BindTexture(GL_TEXTURE_2D, Texture);
    GHostGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GHostGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    GHostGL.EnableVertexAttribArray(0);
    GHostGL.EnableVertexAttribArray(1);
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    GHostGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), &left[0].X);
    GHostGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex), left[0].Colour);
    GHostGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, Buffer);
    GHostGL.BufferData(GL_ARRAY_BUFFER, sizeof(right), right, GL_STREAM_DRAW);
    GHostGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
    GHostGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex),
                                reinterpret_cast<const void*>(offsetof(SVertex, Colour)));
    GHostGL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    recording.EndFrame();
    recording.Stop();
    const std::vector<unsigned char> drawn = ReadAll();
    // Both quads drew: red and green at the left quad's middle, red and blue at the right one's.
    const auto at = [&](int x, int y) { return &drawn[static_cast<size_t>(y * 64 + x) * 4]; };
    EXPECT_GT(at(16, 32)[0] + at(16, 32)[1], 100);
    EXPECT_GT(at(48, 32)[0] + at(48, 32)[2], 100);
    EXPECT_EQ(recording.GetUnfaithfulCount(), 0u);
    ASSERT_EQ(recording.GetFrameCount(), 1u);
    EXPECT_EQ(recording.GetCallCount(0), 20u);

    std::memset(left, 0, sizeof(left));
    std::memset(right, 0, sizeof(right));
    std::memset(indices, 0, sizeof(indices));
    tint[1] = 0.0f;
    texel[2] = 0;
    GHostGL.ClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, Buffer);
    GHostGL.BufferData(GL_ARRAY_BUFFER, sizeof(right), right, GL_STREAM_DRAW);
    ASSERT_NE(ReadAll(), drawn);

    recording.Replay(0);
    EXPECT_TRUE(ReadAll() == drawn);
    // The recording went through the table, which is the driver's again.
    EXPECT_EQ(GHostGL.DrawArrays, CHostGL::Driver().DrawArrays);
}

// Calls a replay cannot repeat as they were: a shader source (its strings are not kept), a name made in the frame,
// and a draw through a client pointer set before the recording began.
TEST_F(GLFrameRecordingTest, CallsAReplayCannotRepeatAreCounted)
{
    const float positions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    GHostGL.EnableVertexAttribArray(0);
    GHostGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    GHostGL.UseProgram(Program);

    CGLFrameRecording recording;
    recording.Start();
    GHostGL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    recording.EndFrame();
    GLuint made = 0;
    GHostGL.GenBuffers(1, &made);
    GHostGL.DeleteBuffers(1, &made);
    const char* source = VertexSource;
    GHostGL.ShaderSource(Shaders[0], 1, &source, nullptr);
    recording.EndFrame();
    recording.Stop();
    EXPECT_EQ(recording.GetUnfaithfulCount(), 4u);
    EXPECT_EQ(recording.GetCallCount(1), 3u);
}

// What a frame asks of GL, tallied by entry point with the bytes it uploads, and the same tally for its replay as a
// second recording sees it: the replay issues the frame's calls and uploads, no more and no fewer.
TEST_F(GLFrameRecordingTest, AReplayTalliesTheCallsAndUploadsOfItsFrame)
{
    const float positions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const uint8_t texels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    CGLFrameRecording recording;
    recording.Start();
    GHostGL.UseProgram(Program);
    GHostGL.Uniform4fv(GHostGL.GetUniformLocation(Program, "tint"), 1, tint);
    GHostGL.BindTexture(GL_TEXTURE_2D, Texture);
    GHostGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    GHostGL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels + 12);
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, Buffer);
    GHostGL.BufferData(GL_ARRAY_BUFFER, sizeof(positions), nullptr, GL_STREAM_DRAW); // sized, nothing uploaded
    GHostGL.BufferSubData(GL_ARRAY_BUFFER, 0, sizeof(positions), positions);
    GHostGL.BufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STREAM_DRAW);
    GHostGL.EnableVertexAttribArray(0);
    GHostGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    GHostGL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    GHostGL.DrawArrays(GL_TRIANGLE_STRIP, 0, 3);
    recording.EndFrame();
    recording.Stop();
    ASSERT_EQ(recording.GetUnfaithfulCount(), 0u);

    const CGLFrameRecording::CTally tally = recording.Tally(0);
    const auto calls = [&](const CGLFrameRecording::CTally& t, const char* name) {
        for (size_t i = 0; i < CGLFrameRecording::GetFunctionCount(); ++i)
            if (std::strcmp(CGLFrameRecording::GetFunctionName(i), name) == 0)
                return t.Calls[i];
        ADD_FAILURE() << "no entry point " << name;
        return size_t(0);
    };
    EXPECT_EQ(calls(tally, "glDrawArrays"), 2u);
    EXPECT_EQ(calls(tally, "glBufferData"), 2u);
    EXPECT_EQ(calls(tally, "glUniform4fv"), 1u);
    EXPECT_EQ(calls(tally, "glTexSubImage2D"), 1u);
    EXPECT_EQ(tally.UploadedBytes, 16u + 4u + 2 * sizeof(positions));

    CGLFrameRecording replayed;
    replayed.Start();
    recording.Replay(0, GHostGL);
    replayed.EndFrame();
    replayed.Stop();
    EXPECT_TRUE(replayed.Tally(0) == tally);
    // A frame that is not there tallies nothing.
    EXPECT_EQ(recording.Tally(1).UploadedBytes, 0u);
    EXPECT_EQ(calls(recording.Tally(1), "glDrawArrays"), 0u);
}
