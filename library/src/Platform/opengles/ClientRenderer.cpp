#include "Platform/opengles/ClientRenderer.h"

namespace
{
unsigned int RenderStats[2] = {0, 0};
}

void CClientRenderer::ReleaseClientRenderer()
{
}

void CClientRenderer::ResetRenderStats()
{
    RenderStats[0] = 0;
    RenderStats[1] = 0;
}

const unsigned int* CClientRenderer::GetRenderStats()
{
    return RenderStats;
}

void CClientRenderer::AddRenderStats(unsigned int drawCalls, unsigned int primitives)
{
    RenderStats[0] += drawCalls;
    RenderStats[1] += primitives;
}
