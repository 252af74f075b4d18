#include "Platform/opengles/ClientRenderer.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"

namespace
{
bool GLInitialized = false;
unsigned int RenderStats[2] = {0, 0};
CTexture* ActiveTextures[8] = {};
} // namespace

void CClientRenderer::CreateClientRenderer()
{
    if (GLInitialized)
        return;
    GLInitialized = true;
    CClientRenderStateManager::Initialize();
    ResetRenderer();
}

void CClientRenderer::ReleaseClientRenderer()
{
    GLInitialized = false;
}

bool CClientRenderer::IsClientRendererInitialized()
{
    return GLInitialized;
}

void CClientRenderer::ResetRenderer()
{
    if (!GLInitialized)
        return;
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GHostGL.DepthRangef(0.0f, 1.0f);
}

void CClientRenderer::NotifyTextureDestroyed(CTexture& texture)
{
    for (CTexture*& bound : ActiveTextures)
        if (bound == &texture)
            bound = nullptr;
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
