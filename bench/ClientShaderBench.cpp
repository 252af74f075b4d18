// Sending a 4-vector uniform through the shader's cache against sending it straight to GL every time, on the host's
// headless GL context. Draws send the same material and light values frame after frame, so the cache pays when most
// sends repeat the last value.

#include "Platform/host/HostGL.h"
#include "Platform/host/HostWindow.h"
#include "Platform/opengles/ClientShader.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const char UniformVertex[] = "attribute vec3 InputPosition;\n"
                             "uniform vec4 Tint;\n"
                             "varying vec4 Color;\n"
                             "varying vec4 TexCoord0;\n"
                             "void main() { Color = Tint; TexCoord0 = vec4(0.0); gl_Position = vec4(InputPosition, 1.0); }\n";

struct CProgram
{
    CProgram()
    {
        Window = CHostWindow::Create(16, 16, "bench");
        if (Window == nullptr)
            return;
        Shader.Init("bench", {CShaderSource{UniformVertex, sizeof(UniformVertex) - 1, CShaderSource::VertexShader}});
        Shader.Activate();
        Location = Shader.GetHandle().GetShaderUserVariableIndex("Tint");
    }
    std::unique_ptr<CHostWindow> Window;
    CClientShader Shader;
    int Location = -1;
};

CProgram& Program()
{
    static CProgram* program = new CProgram();
    return *program;
}

void BM_UniformRepeated_Cached(benchmark::State& state)
{
    CProgram& program = Program();
    if (program.Location < 0)
    {
        state.SkipWithError("no GL program");
        return;
    }
    const C4DVector value(0.25f, 0.5f, 0.75f, 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(program.Shader.GetHandle().SetShaderVariable(program.Location, value));
}
BENCHMARK(BM_UniformRepeated_Cached);

void BM_UniformRepeated_DirectGL(benchmark::State& state)
{
    CProgram& program = Program();
    if (program.Location < 0)
    {
        state.SkipWithError("no GL program");
        return;
    }
    const GLfloat value[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (auto _ : state)
        GHostGL.Uniform4fv(program.Location, 1, value);
}
BENCHMARK(BM_UniformRepeated_DirectGL);

// Every send a new value: the cache's cost on top of the GL call.
void BM_UniformChanging_Cached(benchmark::State& state)
{
    CProgram& program = Program();
    if (program.Location < 0)
    {
        state.SkipWithError("no GL program");
        return;
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 1.0f ? 0.0f : x + 0.001f;
        benchmark::DoNotOptimize(program.Shader.GetHandle().SetShaderVariable(program.Location, C4DVector(x, x, x, 1)));
    }
}
BENCHMARK(BM_UniformChanging_Cached);
} // namespace
