// Shader programs: building from sources with the built-in stages, the engine's names, the uniform setters and their
// cache, failed builds and rebuilds.

#include "Platform/opengles/ClientShader.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Compiles small GLSL programs on a live GL context and checks the result from three sides: the
// calls a CGLCallRecorder notes while it is in scope, the text printed during the build, and the
// values GL itself reports through GHostGL. The tests go through the fixture's Build and then use
// the setters on the CClientShader or on its handle. A recorder made after the build sees only
// what follows, which is how the tests tell a sent value from a skipped one. Failed builds, a
// second Init and a lost context check which GL objects are deleted and which are left alone.
CShaderSource Source(const char* text, CShaderSource::EShaderType type)
{
    // strlen leaves the closing zero out of the count, and the cast narrows it to the unsigned int
    // the braces require.
    return CShaderSource{text, static_cast<unsigned int>(std::strlen(text)), type};
}

// GLSL ES has no default float precision in a fragment stage, so the first line is needed to
// compile. Color has to be a vec4 here as in the vertex stage, or the link fails.
const char* const PlainFragment = "precision mediump float;\n"
                                  "varying vec4 Color;\n"
                                  "void main() { gl_FragColor = Color; }\n";

// Uses the engine's fixed uniforms, so every setter has a location to reach.
const char* const LitVertex = "attribute vec3 InputPosition;\n"
                              "attribute vec3 InputNormal;\n"
                              "attribute vec2 InputTexCoord3;\n"
                              "struct LightData { vec3 Position; vec3 Direction; vec3 Color; int Type; };\n"
                              "uniform LightData Lights[4];\n"
                              "uniform vec4 FogParams;\n"
                              "uniform vec4 LightingFogEnabled;\n"
                              "uniform vec4 Tint;\n"
                              "varying vec4 Color;\n"
                              "varying vec4 TexCoord0;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 c = FogParams + LightingFogEnabled + Tint + vec4(InputNormal, 0.0);\n"
                              "    for (int i = 0; i < 4; i++)\n"
                              "        if (Lights[i].Type > 0)\n"
                              "            c.xyz += Lights[i].Color + Lights[i].Position + Lights[i].Direction;\n"
                              "    Color = c;\n"
                              "    TexCoord0 = vec4(InputTexCoord3, 0.0, 1.0);\n"
                              "    gl_Position = vec4(InputPosition, 1.0);\n"
                              "}\n";

const char* const SamplingFragment = "precision mediump float;\n"
                                     "uniform sampler2D texture3;\n"
                                     "varying vec4 Color;\n"
                                     "varying vec4 TexCoord0;\n"
                                     "void main() { gl_FragColor = Color * texture2D(texture3, TexCoord0.xy); }\n";

class ClientShaderTest : public GLTest
{
protected:
    // Builds quietly; true when a program came out.
    static bool Build(CClientShader& shader, const std::vector<CShaderSource>& sources, std::string* log = nullptr)
    {
        // The sources go in under the name "test", which the log checks look for. Capturing by
        // reference works because the lambda has run by the time the text is returned.
        const std::string output = CaptureStdoutOf([&] { shader.Init("test", sources); });
        if (log != nullptr)
            *log = output;
        // GL gives out no program named 0, so a zero handle means the build failed.
        return shader.GetHandle().Program != 0;
    }
};

// The vertex text comes in two pieces with the fragment text between them, so the order of the
// list can't be what puts the fragment stage first.
TEST_F(ClientShaderTest, FragmentStageCompilesFirstAndVertexTextsJoinInOrder)
{
    // Neither half compiles alone: the body uses InputPosition and Color, which the head declares.
    // A swapped order would fail the build.
    const char* const head = "attribute vec3 InputPosition;\nvarying vec4 Color;\n";
    const char* const body = "void main() { Color = vec4(1.0); gl_Position = vec4(InputPosition, 1.0); }\n";
    CClientShader shader;
    CGLCallRecorder recorder;
    std::string log;
    ASSERT_TRUE(Build(shader,
                      {Source(head, CShaderSource::VertexShader), Source(PlainFragment, CShaderSource::FragmentShader),
                       Source(body, CShaderSource::VertexShader)},
                      &log));
    const std::vector<CGLCallRecorder::CCall> created = recorder.Named("glCreateShader");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].Args[0], GL_FRAGMENT_SHADER);
    EXPECT_EQ(created[1].Args[0], GL_VERTEX_SHADER);
    const std::vector<CGLCallRecorder::CCall> sources = recorder.Named("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    // Args[1] of glShaderSource is the number of strings. Entry 1 belongs to the vertex stage,
    // whose two texts go to GL as two strings in one call.
    EXPECT_EQ(sources[1].Args[1], 2.0);
    const unsigned int program = shader.GetHandle().Program;
    EXPECT_NE(log.find("compiling shader " + std::to_string(shader.GetHandle().Shaders[0]) + "\n"), std::string::npos);
    EXPECT_NE(log.find("linking shader program " + std::to_string(program) + " (test)\n"), std::string::npos);
    EXPECT_NE(log.find("compile success!\n"), std::string::npos);
    EXPECT_TRUE(shader.IsInitialised());
    // The table has one entry for each engine uniform, found or not, so its length doesn't depend
    // on the program; a failed link leaves 35 entries too.
    EXPECT_EQ(shader.GetHandle().UniformLocations.size(), 35u);
}

TEST_F(ClientShaderTest, MissingStagesGetTheBuiltInShaders)
{
    CClientShader vertexOnly;
    CGLCallRecorder recorder;
    ASSERT_TRUE(Build(vertexOnly, {Source(LitVertex, CShaderSource::VertexShader)}));
    ASSERT_EQ(recorder.Count("glCreateShader"), 2u);
    EXPECT_EQ(recorder.Named("glCreateShader")[0].Args[0], GL_FRAGMENT_SHADER);

    // Both built in: the pair draws with the default uniforms found.
    CClientShader builtIn;
    ASSERT_TRUE(Build(builtIn, {}));
    // -1 is GL's answer for a name that isn't active in the program. The built-in pair uses the
    // matrix uniforms but no fog, so SV_FogParams stays at -1.
    const std::vector<int>& locations = builtIn.GetHandle().UniformLocations;
    EXPECT_NE(locations[SV_WorldViewProjectionMatrix], -1);
    EXPECT_NE(locations[SV_TextureMatrix0], -1);
    EXPECT_EQ(locations[SV_FogParams], -1);
}

TEST_F(ClientShaderTest, AttributesAndSamplersSitAtTheEngineSlots)
{
    CClientShader shader;
    ASSERT_TRUE(Build(shader, {Source(LitVertex, CShaderSource::VertexShader),
                               Source(SamplingFragment, CShaderSource::FragmentShader)}));
    const GLuint program = shader.GetHandle().Program;
    // The linker is free to choose attribute locations unless they are bound before the link. The
    // gaps in 0, 2 and 6 are what fixed slots give; the vertex text uses all three inputs, so none
    // is dropped as inactive.
    EXPECT_EQ(GHostGL.GetAttribLocation(program, "InputPosition"), 0);
    EXPECT_EQ(GHostGL.GetAttribLocation(program, "InputNormal"), 2);
    EXPECT_EQ(GHostGL.GetAttribLocation(program, "InputTexCoord3"), 6);
    GLint unit = -1;
    GHostGL.GetUniformiv(program, GHostGL.GetUniformLocation(program, "texture3"), &unit);
    // A sampler reads unit 0 after a link until it is set, so 3 shows that the build assigned the
    // unit.
    EXPECT_EQ(unit, 3);
}

TEST_F(ClientShaderTest, VectorUniformsAreSentOnlyWhenTheyChange)
{
    CClientShader shader;
    ASSERT_TRUE(Build(shader, {Source(LitVertex, CShaderSource::VertexShader)}));
    CClientShaderHandle& handle = shader.GetHandle();
    const int tint = handle.GetShaderUserVariableIndex("Tint");
    ASSERT_GE(tint, 0);
    CGLCallRecorder recorder;
    // True means the value was sent. GL zeroes uniforms at link and the cache starts there too, so
    // a zero vector is skipped. A change of 0.000002 is within the tolerance and skipped, 0.00002
    // is beyond it and sent, and the repeat then equals the cached value. That makes one
    // glUniform4fv for the five calls.
    EXPECT_FALSE(handle.SetShaderVariable(tint, C4DVector(0, 0, 0, 0)));
    EXPECT_FALSE(handle.SetShaderVariable(tint, C4DVector(0, 0, 0, 0.000002f)));
    EXPECT_TRUE(handle.SetShaderVariable(tint, C4DVector(0, 0, 0, 0.00002f)));
    EXPECT_FALSE(handle.SetShaderVariable(tint, C4DVector(0, 0, 0, 0.00002f)));
    EXPECT_FALSE(handle.SetShaderVariable(-1, C4DVector(1, 1, 1, 1)));
    EXPECT_EQ(recorder.Count("glUniform4fv"), 1u);

    // A name the program lacks is looked up once and remembered as -1.
    recorder.Clear();
    shader.SetShaderVariable(CIndexedString("Missing", 3), C4DVector(1, 1, 1, 1));
    shader.SetShaderVariable(CIndexedString("Missing", 3), C4DVector(2, 2, 2, 2));
    EXPECT_EQ(recorder.Count("glGetUniformLocation"), 1u);
    EXPECT_EQ(recorder.Count("glUniform4fv"), 0u);
    // at() throws when the key is absent, so this also shows that the failed lookup was stored.
    EXPECT_EQ(handle.UserUniforms.at("Missing"), -1);
}

TEST_F(ClientShaderTest, LightAndFogSettersReachTheirUniforms)
{
    CClientShader shader;
    ASSERT_TRUE(Build(shader, {Source(LitVertex, CShaderSource::VertexShader)}));
    const GLuint program = shader.GetHandle().Program;
    // glUniform calls write to the program in use, so it has to be made current before the setters
    // run.
    shader.Activate();
    const auto read = [program](const char* name)
    {
        // glGetUniformfv writes as many floats as the uniform has: a vec3 such as a light's Color
        // fills three and leaves the last at -1.
        GLfloat values[4] = {-1, -1, -1, -1};
        GHostGL.GetUniformfv(program, GHostGL.GetUniformLocation(program, name), values);
        return std::vector<float>(values, values + 4);
    };

    shader.SetLinearFogParams(10.0f, 20.0f);
    // Start 10 and end 20 give 0, 10, 20 and the span 20 - 10 = 10. The exp2 setter below replaces
    // all four values, so nothing of the linear range remains.
    EXPECT_EQ(read("FogParams"), (std::vector<float>{0, 10, 20, 10}));
    shader.SetExp2FogParams(0.5f);
    EXPECT_EQ(read("FogParams"), (std::vector<float>{2, 0.5f, 0, 0}));
    shader.EnableFogAndLighting(true, false);
    EXPECT_EQ(read("LightingFogEnabled"), (std::vector<float>{0, 1, 0, 0}));
    // Lighting is the first component and fog the second. Changing lighting alone has to keep the
    // fog flag from the call before, so 0, 1 becomes 1, 1.
    shader.EnableLighting(true);
    EXPECT_EQ(read("LightingFogEnabled"), (std::vector<float>{1, 1, 0, 0}));

    shader.SetLightData(3, 2, C3DVector(1, 2, 3), C3DVector(0, 0, 1), CColor(0.5f, 0.25f, 0.125f, 1));
    GLint type = 0;
    GHostGL.GetUniformiv(program, GHostGL.GetUniformLocation(program, "Lights[3].Type"), &type);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(read("Lights[3].Color")[1], 0.25f);

    CGLCallRecorder recorder;
    // Switching a light off sends only its type, as 0; position, direction and colour stay in the
    // program. The vertex text skips lights whose Type is not above 0.
    shader.DisableLight(3);
    const std::vector<CGLCallRecorder::CCall> sent = recorder.Named("glUniform1i");
    ASSERT_EQ(sent.size(), 1u);
    // The type entries of the lights follow one another in the enum, so light 3 is at
    // SV_LightType0 + 3.
    EXPECT_EQ(sent[0].Args[0], shader.GetHandle().UniformLocations[SV_LightType0 + 3]);
    EXPECT_EQ(sent[0].Args[1], 0.0);
    recorder.Clear();
    // Lights run from 0 to 3, so 4 is the first index past the end. It is ignored without a GL
    // call, as is texture transform 4.
    shader.SetLightData(4, 1, C3DVector(), C3DVector(), CColor());
    shader.DisableLight(4);
    shader.SetTextureTransform(4, CMatrix4());
    EXPECT_TRUE(recorder.GetCalls().empty());
}

TEST_F(ClientShaderTest, BadStageIsReportedAndNeverBuiltAgain)
{
    CClientShader shader;
    std::string log;
    EXPECT_FALSE(Build(shader, {Source("this is not GLSL", CShaderSource::FragmentShader)}, &log));
    const size_t failed = log.find("Shader compile failed:\n");
    ASSERT_NE(failed, std::string::npos);
    const size_t named = log.find("Shader compilation failed: test\n");
    ASSERT_NE(named, std::string::npos);
    // GL's own log lies between the two lines.
    EXPECT_GT(named, failed + std::strlen("Shader compile failed:\n"));
    EXPECT_TRUE(shader.GetHandle().BuildFailed);
    // IsInitialised is true even though there is no program: after a failure it says that a build
    // was tried, not that it worked.
    EXPECT_TRUE(shader.IsInitialised());

    shader.Invalidate();
    CGLCallRecorder recorder;
    // An empty list builds well on a fresh shader, so the lack of GL calls comes from BuildFailed,
    // which outlives Invalidate.
    shader.Init("test", {});
    shader.Activate();
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_FALSE(shader.IsInitialised());
}

TEST_F(ClientShaderTest, FailedLinkLeavesNoProgram)
{
    // Each stage compiles by itself. Shared is a vec4 here and a vec3 in the fragment text, and a
    // uniform used by both stages must have one type, so the failure comes at the link.
    const char* const vertex = "attribute vec3 InputPosition;\nuniform vec4 Shared;\nvarying vec4 Color;\n"
                               "void main() { Color = Shared; gl_Position = vec4(InputPosition, 1.0); }\n";
    const char* const fragment = "precision mediump float;\nuniform vec3 Shared;\nvarying vec4 Color;\n"
                                 "void main() { gl_FragColor = Color + vec4(Shared, 0.0); }\n";
    CClientShader shader;
    CGLCallRecorder recorder;
    std::string log;
    EXPECT_FALSE(Build(shader, {Source(vertex, CShaderSource::VertexShader),
                                Source(fragment, CShaderSource::FragmentShader)},
                       &log));
    EXPECT_TRUE(shader.GetHandle().BuildFailed);
    EXPECT_EQ(log.find("compile success!"), std::string::npos);
    EXPECT_EQ(recorder.Count("glDeleteProgram"), 1u);
    EXPECT_EQ(recorder.Count("glValidateProgram"), 0u);
    // The table keeps its full length with -1 throughout, so code that indexes it by engine
    // uniform still finds an entry.
    EXPECT_EQ(shader.GetHandle().UniformLocations, std::vector<int>(35, -1));
    EXPECT_EQ(GHostGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ClientShaderTest, SecondInitRebuildsAndDeletesTheOldObjects)
{
    CClientShader shader;
    ASSERT_TRUE(Build(shader, {}));
    // Both are copied before the second build, which overwrites the handle.
    const unsigned int oldProgram = shader.GetHandle().Program;
    const std::vector<unsigned int> oldShaders = shader.GetHandle().Shaders;
    CGLCallRecorder recorder;
    ASSERT_TRUE(Build(shader, {}));
    EXPECT_EQ(recorder.Count("glCreateShader"), 2u);
    EXPECT_EQ(recorder.Count("glCreateProgram"), 1u);
    ASSERT_EQ(recorder.Count("glDeleteProgram"), 1u);
    EXPECT_EQ(recorder.Named("glDeleteProgram")[0].Args[0], oldProgram);
    ASSERT_EQ(recorder.Count("glDeleteShader"), 2u);
    EXPECT_EQ(recorder.Named("glDeleteShader")[0].Args[0], oldShaders[0]);
}

TEST_F(ClientShaderTest, ProgramOfALostContextIsForgotten)
{
    // The second window gives the test a context it can throw away while the fixture's own stays
    // whole.
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    CClientShader shader;
    ASSERT_TRUE(Build(shader, {}));
    ASSERT_TRUE(other->RecreateContext());
    shader.Invalidate();
    {
        // Names from the old context mean nothing in the new one, where the same numbers may
        // belong to other objects, so the rebuild must drop them without deleting. The single
        // glUseProgram covers Activate and the rebuild together.
        CGLCallRecorder recorder;
        shader.Activate();
        ASSERT_TRUE(Build(shader, {}));
        EXPECT_EQ(recorder.Count("glDeleteProgram"), 0u);
        EXPECT_EQ(recorder.Count("glDeleteShader"), 0u);
        EXPECT_EQ(recorder.Count("glUseProgram"), 1u);
    }
    other.reset();
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    CGLCallRecorder recorder;
    // No Invalidate comes first this time: the shader still holds a program from the window just
    // destroyed, and neither call may use that name in the fixture's context.
    shader.Activate();
    shader.Destroy();
    EXPECT_TRUE(recorder.GetCalls().empty());
}
} // namespace
