#include "Components/GameComponent_RenderDemo.h"

#include "Components/AppClassHolder.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Material.h"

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
    BuildMaterialProgram();
}

const char* const CGameComponent_RenderDemo::MaterialFile = "resources/hollowpinestorm/materials/lantern.mat";

void CGameComponent_RenderDemo::BuildMaterialProgram()
{
    Material = static_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(MaterialFile), Class_CResourceObject_Material, true));
    const CResourceObject_Shader* shader = Material ? Material->GetShaderResource(0) : nullptr;
    const auto* technique = shader ? dynamic_cast<const CPixelShaderTechnique_Programmable*>(
                                         shader->GetTechnique(SHADERTECHNIQUE_Default))
                                   : nullptr;
    if (technique)
        technique->GetClientShader();
}
