#include "Components/GameComponent_RenderDemo.h"

#include "Components/AppClassHolder.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "Platform/opengles/Texture.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/game/Application.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <cmath>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(CGameComponent_RenderDemo, &Class_CGameComponent)

namespace
{
CAppClassHolder RenderDemoHolder(Class_CGameComponent_RenderDemo);

// Position, colour bytes, one set of float texture coordinates.
const unsigned int QuadFormat = VFF_Position | (VFT_UByte << VFF_ColorTypeShift) | (1u << VFF_TexCoordCountShift) |
                                (VFT_Float << VFF_TexCoordTypeShift);

struct QuadVertex
{
    float X, Y, Z;
    unsigned char R, G, B, A;
    float U, V;
};

// A strip of two triangles, half the view wide, with a colour in each corner.
const QuadVertex QuadVertices[4] = {{-0.5f, -0.5f, 0, 255, 64, 64, 255, 0, 0},
                                    {0.5f, -0.5f, 0, 64, 255, 64, 255, 2, 0},
                                    {-0.5f, 0.5f, 0, 64, 64, 255, 255, 0, 2},
                                    {0.5f, 0.5f, 0, 255, 255, 64, 255, 2, 2}};
} // namespace

CGameComponent_RenderDemo::CGameComponent_RenderDemo(const CIndexedString& name) : CGameComponent(name)
{
}

// The program's GL objects follow the context rule: gone with a lost context, never deleted in another.
CGameComponent_RenderDemo::~CGameComponent_RenderDemo()
{
    if (View && CClientRenderer::GetClientView() == View.get())
        CClientRenderer::SetClientView(nullptr);
}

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

void CGameComponent_RenderDemo::PostWorldUpdate(float dt)
{
    CGameComponent::PostWorldUpdate(dt);
    Time += dt;
    if (Shader && CHostGLContext::GetCurrentGeneration() != 0 && CClientRenderer::IsClientRendererInitialized())
        DrawFrame();
}

void CGameComponent_RenderDemo::DrawFrame()
{
    QELApplication* application = QELApplication::GlobalApplication;
    if (application == nullptr || !application->Window)
        return;
    if (!View)
        View.reset(new CClientView());
    if (!Quad)
    {
        Quad.reset(new CVertexBuffer(CVertexFormat(QuadFormat)));
        Quad->Lock();
        Quad->Reallocate(4);
        static_assert(sizeof(QuadVertex) == 24, "the format's layout");
        std::memcpy(Quad->GetRawVertexPtr(), QuadVertices, sizeof(QuadVertices));
        Quad->Unlock();
    }

    // What the scene graph does before a viewport: every render state sent, the view set, its rectangle cleared.
    CClientRenderStateManager::FlushRenderStates(true);
    const CWindowViewport viewport = application->Window->GetViewport();
    View->SetViewportRect(viewport.Left, viewport.Top, viewport.Right, viewport.Bottom);
    CClientRenderer::SetClientView(View.get());
    const float pulse = 0.5f + 0.5f * std::sin(Time);
    CClientRenderer::ClearCurrentView(CColor(0.1f, 0.15f + 0.2f * pulse, 0.3f, 1.0f), 1.0f, 0,
                                      CLEAR_Color | CLEAR_Depth | CLEAR_Stencil);

    // The quad turns with time.
    const float c = std::cos(Time), s = std::sin(Time);
    const CMatrix4 world(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    CClientRenderer::SetWorldMatrix(world);
    Shader->Activate();
    Shader->SetWorldViewProjectionTransform(world);
    Shader->SetTextureTransform(0, CMatrix4());
    CClientRenderer::GetDefaultTexture().Activate(0);
    CClientRenderer::SetVertexBuffer(Quad.get(), 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
