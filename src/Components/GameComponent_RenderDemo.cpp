#include "Components/GameComponent_RenderDemo.h"

#include "Components/AppClassHolder.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_RenderDemo, &Class_CGameComponent)

namespace
{
CAppClassHolder RenderDemoHolder(Class_CGameComponent_RenderDemo);
}

CGameComponent_RenderDemo::CGameComponent_RenderDemo(const CIndexedString& name) : CGameComponent(name)
{
}

// The program's GL objects follow the context rule: gone with a lost context, never deleted in another.
CGameComponent_RenderDemo::~CGameComponent_RenderDemo() = default;

void CGameComponent_RenderDemo::Update(float dt)
{
    CGameComponent::Update(dt);
    // Nothing to draw with until a window has made its context current.
    if (Shader || CHostGLContext::GetCurrentGeneration() == 0)
        return;
    CClientRenderer::CreateClientRenderer();
    Shader.reset(new CClientShader());
    Shader->Init("demo", std::vector<CShaderSource>());
}
