// The render-state cache against sending every state on each draw: two materials drawn in turn, differing only in
// their blending, as an opaque and a translucent pass do. The cache sends the three blend states that change; the
// peer sends all of them through the same GL table. Runs on the host's headless GL context.
#include "Platform/host/HostGL.h"
#include "Platform/host/HostWindow.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct Material
{
    unsigned int States[RS_NumRenderStates];
};

const Material Materials[2] = {
    {{RSCULL_CW, RSZTEST_LEqual, RSZWRITE_On, RSZTEST_Always, ERenderStateStencilOp_Keep, 0, 15, 6, RSBLEND_One,
      RSBLEND_Zero, RSBLENDOP_Add}},
    {{RSCULL_CW, RSZTEST_LEqual, RSZWRITE_On, RSZTEST_Always, ERenderStateStencilOp_Keep, 0, 15, 6, RSBLEND_SrcAlpha,
      RSBLEND_OneMinusSrcAlpha, RSBLENDOP_Add}},
};

CHostWindow* Window()
{
    static std::unique_ptr<CHostWindow> window = CHostWindow::Create(64, 64, "bench");
    return window.get();
}

void CachedRenderStates(benchmark::State& state)
{
    if (Window() == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    CClientRenderer::CreateClientRenderer();
    unsigned int draw = 0;
    for (auto _ : state)
    {
        const Material& material = Materials[++draw & 1];
        for (int i = 0; i < RS_NumRenderStates; ++i)
            CClientRenderStateManager::SetRenderState(static_cast<ERenderState>(i), material.States[i]);
        CClientRenderStateManager::FlushRenderStates(false);
    }
    GHostGL.Finish();
    state.SetItemsProcessed(state.iterations());
}

void EveryStateSent(benchmark::State& state)
{
    if (Window() == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    static const GLenum blend[2][2] = {{GL_ONE, GL_ZERO}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
    unsigned int draw = 0;
    for (auto _ : state)
    {
        const unsigned int m = ++draw & 1;
        GHostGL.Enable(GL_CULL_FACE);
        GHostGL.CullFace(GL_BACK);
        GHostGL.FrontFace(GL_CCW);
        GHostGL.Enable(GL_DEPTH_TEST);
        GHostGL.DepthFunc(GL_LEQUAL);
        GHostGL.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        GHostGL.Enable(GL_STENCIL_TEST);
        GHostGL.StencilFunc(GL_ALWAYS, 1, ~0u);
        GHostGL.DepthMask(GL_TRUE);
        if (m == 0)
            GHostGL.Disable(GL_BLEND);
        else
        {
            GHostGL.Enable(GL_BLEND);
            GHostGL.BlendFuncSeparate(blend[m][0], blend[m][1], GL_ZERO, GL_ONE);
            GHostGL.BlendEquation(GL_FUNC_ADD);
        }
    }
    GHostGL.Finish();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(CachedRenderStates);
BENCHMARK(EveryStateSent);
