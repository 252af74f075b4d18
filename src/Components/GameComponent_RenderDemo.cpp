#include "Components/GameComponent_RenderDemo.h"

#include "Components/AppClassHolder.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/core/LogOutput.h"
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
    MakeTextureData();
    BuildMaterialProgram();
}

namespace
{
void LogDebugText(const CResourceObject& resource)
{
    std::vector<CString> lines;
    resource.GetDebugText(lines);
    for (const CString& line : lines)
        CLogOutput::OutputString(CString("demo: ") + line + "\n");
}
} // namespace

void CGameComponent_RenderDemo::MakeTextureData()
{
    const unsigned int side = 64;
    Texture = new CResourceObject_Texture("demo_gradient", side, side, PF_RGBA8888);
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
            Texture->SetPixel(x, y, CColor(x / float(side - 1), y / float(side - 1), 0.5f, 1.0f));
    Heightmap = new CResourceObject_Heightmap("demo_heightmap", *Texture);
    TileSheet = new CResourceObject_2DTileSheet("demo_tiles");
    TileSheet->SetTexture(Texture.Get());
    TileSheet->SetTileUVPixelSize(C2DIntVector(16, 16));
    LogDebugText(*Texture);
    LogDebugText(*Heightmap);
    CLogOutput::Printf("demo: heightmap %u x %u, heights %.3f to %.3f, centre %.3f\n", Heightmap->GetWidth(),
                       Heightmap->GetHeight(), Heightmap->GetMinHeight(), Heightmap->GetMaxHeight(),
                       Heightmap->GetHeight(C3DVector(side / 2.0f, side / 2.0f, 0.0f)));
    LogDebugText(*TileSheet);
    CLogOutput::Printf("demo: tile sheet of %u tiles, tile 5 at (%.2f, %.2f)\n", TileSheet->GetTileCount(),
                       TileSheet->GetTileUVPos(5).X, TileSheet->GetTileUVPos(5).Y);
    Texture->GetClientTexture();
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
