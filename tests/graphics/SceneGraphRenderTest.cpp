// Drawing a viewport: the frame set-up, the group passes with their clears, sorting and culling, the render-ID pass,
// and the scene graph's own debug drawable and debug text drawable, on the shared headless context.
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_PVSVolume.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Shaders of our own at the paths the drawables ask for: vertex colour only, and vertex colour times the texture.
std::string ShaderFile(bool textured, bool blended)
{
    return std::string("<object class=\"CResourceObject_Shader\"><DynamicLighting Enabled=\"false\"/>"
                       "<object class=\"CPixelShaderTechnique_Programmable\" name=\"Default\" Platform=\"opengl\" "
                       "num_textures=\"") +
           (textured ? "1" : "0") + "\"><AlphaBlend Enabled=\"" + (blended ? "1" : "0") +
           "\" Equation=\"Add\" SrcFactor=\"SrcAlpha\" DestFactor=\"OneMinusSrcAlpha\"/><source type=\"vertex\">"
           "attribute vec3 InputPosition; attribute vec4 InputColor; attribute vec2 InputTexCoord0;"
           "uniform mat4 WorldViewProjectionMatrix; varying vec4 C; varying vec2 T;"
           "void main() { C = InputColor; T = InputTexCoord0;"
           " gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0); }</source>"
           "<source type=\"fragment\">precision mediump float; varying vec4 C; varying vec2 T;"
           "uniform sampler2D texture0; void main() { gl_FragColor = " +
           (textured ? "C * texture2D(texture0, T)" : "C") + "; }</source></object></object>";
}

// Records what the scene graph hands it for each atom it draws.
class CProbe : public CGraphicsObjectBase
{
public:
    struct CCall
    {
        std::string Label;
        bool Flag;
        bool IDRendering;
        bool ProfilerPaused;
        unsigned int SceneAtomMode;
    };

    CProbe(const std::string& label, std::vector<CCall>& calls)
        : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), Label(label), Calls(calls)
    {
    }

    void RenderAtom(const CClientView&, const CSceneAtom*, bool flag) override
    {
        const CGameFramework* game = CGameFramework::Game.Get();
        Calls.push_back(CCall{Label, flag, CClientRenderer::IsIDRendering(),
                              game && game->Profiler && game->Profiler->IsPaused(),
                              CClientRenderStateManager::GetRenderState(RS_SceneAtomMode)});
    }

    std::string Label;
    std::vector<CCall>& Calls;
};

CSmartPointer<CResourceObject_Material> Translucent()
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("translucent"));
    material->EnableAlphaBlend(true, 0);
    return material;
}

// A font in code: 'A' and 'B' are 8 pixels wide, lines 12 high, all on a white page.
CSmartPointer<CResourceObject_Font> MakeFont()
{
    CSmartPointer<CResourceObject_Font> font = new CResourceObject_Font(CString("test.abc"));
    std::vector<unsigned short> map(128, 0);
    map['A'] = 1;
    map['B'] = 2;
    font->SetCharacterToGlyphMapping(map);
    CBitmapFontGlyph glyph;
    glyph.Right = 8.0f;
    glyph.Bottom = 12.0f;
    glyph.BoxWidth = 8.0f;
    glyph.Advance = 8.0f;
    glyph.Valid = true;
    font->SetGlyphs(std::vector<CBitmapFontGlyph>(3, glyph));
    font->SetFontSize(12.0f);
    CSmartPointer<CResourceObject_Texture> page = new CResourceObject_Texture(CString("page"), 16, 16, PF_RGBA8888);
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 16; ++x)
            page->SetPixel(x, y, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    font->SetTexture(page.Get(), 0);
    return font;
}

class SceneGraphRenderTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
        Folder.WriteFile("resources/shaders/untexturedopaque.shd", ShaderFile(false, false));
        Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", ShaderFile(true, true));
        CClientRenderer::ReleaseClientRenderer();
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        CaptureStdoutOf([&] { Scene.reset(new CSceneGraph); });
        Target = ClientRenderTargets::CreateRenderTarget(C2DVector(64.0f, 64.0f), ANTIALIAS_None, SURFACE_Color, 0);
        Viewport = new CViewport(Scene.get(), Target.Get());
        // A Z-up camera at the origin looking along +x, 90 degrees wide, planes at 1 and 100.
        CClientView& view = Viewport->GetClientView();
        view.SetViewportRect(0.0f, 0.0f, 63.0f, 63.0f);
        view.SetNearPlane(1.0f);
        view.SetFarPlane(100.0f);
        view.SetFieldOfView(90.0f);
        view.SetProjectionMatrix(
            CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0));
    }

    void TearDown() override
    {
        CClientRenderer::EnableIDRendering(false);
        CClientRenderer::SetClientView(nullptr);
        ClientRenderTargets::EnableRenderTargets(false);
        Probes.clear();
        Viewport = nullptr;
        CaptureStdoutOf([&] {
            Scene.reset();
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
        CClientRenderer::ReleaseClientRenderer();
        GHostGL = CHostGL::Driver();
    }

    // A probe filed in the group at a position.
    CProbe& AddProbe(const std::string& label, const char* group = "PRIORITY_GROUP_WORLD",
                     const C3DVector& position = C3DVector(10.0f, 0.0f, 0.0f), CResourceObject_Material* material = nullptr)
    {
        Probes.emplace_back(new CProbe(label, Calls));
        CProbe& probe = static_cast<CProbe&>(*Probes.back());
        probe.Position = position;
        probe.SetPriorityGroup(CIndexedString(CString(group), CIndexedString::NoNumber));
        if (material)
            probe.SetMaterial(material, 0);
        Scene->AddGraphicsObject(probe);
        return probe;
    }

    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> labels;
        for (const CProbe::CCall& call : Calls)
            labels.push_back(call.Label);
        return labels;
    }

    std::string RenderLogged(bool flag = true)
    {
        return CaptureStdoutOf([&] { Viewport->Render(flag); });
    }

    // RGBA of the pixel counted from the top left of the 64 x 64 window.
    static std::vector<int> Pixel(int x, int y)
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        GHostGL.ReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    CTempWorkingFolder Folder;
    std::unique_ptr<CSceneGraph> Scene;
    CSmartPointer<CRenderTarget> Target;
    CSmartPointer<CViewport> Viewport;
    std::vector<CSmartPointer<CGraphicsObjectBase>> Probes;
    std::vector<CProbe::CCall> Calls;
};

// [SECTION] The scene graph's own drawables

TEST_F(SceneGraphRenderTest, EveryGraphHasAttachedDebugDrawablesThatLeaveFirstWhenItGoes)
{
    CSmartPointer<CGraphicsObject_Debug> debug = Scene->GetDebugObject();
    CSmartPointer<CGraphicsObject_DebugText> text = Scene->GetDebugText();
    ASSERT_TRUE(debug && text);
    EXPECT_EQ(std::string(debug->GetName().GetString().c_str()).rfind("CGraphicsObject_Debug_", 0), 0u);
    EXPECT_EQ(std::string(text->GetName().GetString().c_str()).rfind("CGraphicsObjectBase_", 0), 0u);
    EXPECT_TRUE(Scene->IsGraphicsObjectAttached(*debug));
    EXPECT_TRUE(Scene->IsGraphicsObjectAttached(*text));
    EXPECT_FALSE(debug->CullingEnabled);

    const std::string out = CaptureStdoutOf([&] { Scene.reset(); });
    EXPECT_EQ(debug->GetSceneGraph(), nullptr);
    EXPECT_EQ(text->GetSceneGraph(), nullptr);
    EXPECT_EQ(out.find("Not all GraphicsObjects"), std::string::npos) << out;
}

// [SECTION] RenderViewport

TEST_F(SceneGraphRenderTest, FirstRenderStartsTheRendererAndMakesTheDefaults)
{
    RenderLogged();
    EXPECT_TRUE(CClientRenderer::IsClientRendererInitialized());
    ASSERT_NE(CSceneGraph::GetDefaultTexture(), nullptr);
    EXPECT_EQ(CSceneGraph::GetDefaultTexture()->GetFormat(), PF_RGB888);
    EXPECT_NE(CSceneGraph::GetDefaultMaterial(), nullptr);
}

TEST_F(SceneGraphRenderTest, WithoutARenderTargetNothingIsDrawnNotEvenText)
{
    AddProbe("world");
    Scene->GetDebugText()->SetFontResource(MakeFont().Get());
    Scene->GetDebugText()->AddText("A", 1.0f, CColor(1, 1, 1, 1));
    Viewport->SetRenderTarget(nullptr);
    ASSERT_EQ(Viewport->GetRenderTarget(), nullptr);
    CGLCallRecorder gl;
    RenderLogged();
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(gl.Count("glDrawArrays"), 0u);
    EXPECT_EQ(Scene->GetDebugText()->GetScreenTextObjects().size(), 1u);
}

TEST_F(SceneGraphRenderTest, ViewportSizeCarriesTheExtentsAndTheGameTime)
{
    RenderLogged();
    const std::vector<CShaderVariableData>& variables = CClientRenderer::GetShaderVariables();
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].Name.GetString(), CString("ViewportSize"));
    EXPECT_EQ(variables[0].Value.X, 63.0f);
    EXPECT_EQ(variables[0].Value.Y, 63.0f);
    EXPECT_EQ(variables[0].Value.Z, 0.0f);
    EXPECT_EQ(variables[0].Value.W, 0.0f);
}

TEST_F(SceneGraphRenderTest, ProfilerIsPausedForTheCallOnlyWhenProfilingIsOff)
{
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    game->GameTime = 2.25;
    AddProbe("world");
    Scene->ProfileRendering = false;
    RenderLogged();
    Scene->ProfileRendering = true;
    RenderLogged();
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_TRUE(Calls[0].ProfilerPaused);
    EXPECT_FALSE(Calls[1].ProfilerPaused);
    EXPECT_FALSE(game->Profiler->IsPaused());
    // Without a target the call ends early, and the profiler is resumed all the same.
    Scene->ProfileRendering = false;
    Viewport->SetRenderTarget(nullptr);
    RenderLogged();
    EXPECT_FALSE(game->Profiler->IsPaused());
    const C4DVector size = CClientRenderer::GetShaderVariables()[0].Value;
    EXPECT_EQ(size.Z, 0.25f);
    EXPECT_EQ(size.W, 2.25f);
    Probes.clear();
    CaptureStdoutOf([&] { delete game; });
}
} // namespace
