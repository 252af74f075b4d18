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
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/memory/MemScratchPad.h"
#include "game/GameTestSupport.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/SceneGraphTestSupport.h"
#include "graphics/ViewportTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shaders of our own at the paths the drawables ask for: vertex colour only, and vertex colour times the texture.
std::string ShaderFile(bool textured, bool blended)
{
    // The two flags change just three spots in the text: num_textures, the Enabled value of
    // AlphaBlend and the fragment colour. The blend equation and factors are written either way,
    // and texture0 is declared in both variants although only the textured one samples it.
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
    // One snapshot per RenderAtom call. The renderer state it copies is global and moves on as
    // soon as the walk continues, so a test can only learn what held during a draw if it is stored
    // at that moment.
    struct CCall
    {
        std::string Label;
        bool Flag;
        bool IDRendering;
        bool ProfilerPaused;
        unsigned int SceneAtomMode;
        bool Scissor;
        std::vector<int> ScissorBox;
        bool DepthSorting;
    };

    // Calls is a reference to a vector shared by all probes of a test, so the entries show the
    // draw order across probes. The vector has to outlive every probe that may still be drawn.
    CProbe(const std::string& label, std::vector<CCall>& calls)
        : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), Label(label), Calls(calls)
    {
    }

    void RenderAtom(const CClientView&, const CSceneAtom*, bool flag) override
    {
        // Most tests run without a game framework, so both the framework and its profiler are
        // checked first; without them ProfilerPaused is recorded as false.
        const CGameFramework* game = CGameFramework::Game.Get();
        Calls.push_back(CCall{Label, flag, CClientRenderer::IsIDRendering(),
                              game && game->Profiler && game->Profiler->IsPaused(),
                              CClientRenderStateManager::GetRenderState(RS_SceneAtomMode),
                              CClientRenderer::IsScissorEnabled(),
                              std::vector<int>(CClientRenderer::GetScissorBox(), CClientRenderer::GetScissorBox() + 4),
                              CClientRenderer::IsTriangleDepthSorting()});
        // Last: it may destroy the probe.
        if (OnRender)
            OnRender();
    }

    std::string Label;
    std::vector<CCall>& Calls;
    // Optional action run at the end of each draw. Tests use it to add text or change the scene
    // while the scene graph is still walking its atoms.
    std::function<void()> OnRender;
};

CSmartPointer<CResourceObject_Material> Translucent()
{
    // The half-transparent diffuse colour and the enabled blending on layer 0 go together: a
    // drawable given this material is drawn in the depth-sorted translucent pass, whereas one with
    // a plain material is filed in the opaque pass.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("translucent"));
    material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 0.5f), 0);
    material->EnableAlphaBlend(true, 0);
    return material;
}

// A font in code: 'A' and 'B' are 8 pixels wide, lines 12 high, all on a white page.
CSmartPointer<CResourceObject_Font> MakeFont(const char* name = "test.abc")
{
    CSmartPointer<CResourceObject_Font> font = new CResourceObject_Font(CString(name));
    // Characters without an entry keep glyph index 0. The three glyphs set below are identical, so
    // index 0 has the same 8 by 12 box as 'A' and 'B' and stays inside the glyph array.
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
    // With every texel white, a textured glyph shows the bare text colour wherever it samples the
    // page. The pixel tests can therefore ignore texture coordinates.
    CSmartPointer<CResourceObject_Texture> page = new CResourceObject_Texture(CString("page"), 16, 16, PF_RGBA8888);
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 16; ++x)
            page->SetPixel(x, y, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    font->SetTexture(page.Get(), 0);
    return font;
}

// Fixture that gives each test a scene graph, a render target and a viewport on the shared GL
// context. Since the renderer, the resource manager and the GL function table are process-wide,
// whatever a test changes in them has to be put back in TearDown, or it would leak into the next
// test.
class SceneGraphRenderTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
        // The shader files are written before the scene graph is started, so they are already on
        // disk when its drawables ask for them by path.
        Folder.WriteFile("resources/shaders/untexturedopaque.shd", ShaderFile(false, false));
        Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", ShaderFile(true, true));
        StartTestViewport(Scene, Target, Viewport);
    }

    void TearDown() override
    {
        // ID rendering, the current view and the render target switch are static state that a
        // failed or unusual test may leave set. They are reset first, while the viewport and the
        // scene that own the views still exist.
        CClientRenderer::EnableIDRendering(false);
        CClientRenderer::SetClientView(nullptr);
        ClientRenderTargets::EnableRenderTargets(false);
        // The probes are released while the scene graph they are attached to is still alive. Scene
        // is then destroyed ahead of the default resources and the resource manager's contents,
        // because its drawables use materials, shaders and fonts from there.
        Probes.clear();
        Viewport = nullptr;
        CaptureStdoutOf([&] {
            Scene.reset();
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
        CClientRenderer::ReleaseClientRenderer();
        // Puts the driver's own function table back, so that nothing a test placed in GHostGL
        // reaches the next one.
        GHostGL = CHostGL::Driver();
    }

    // A probe filed in the group at a position.
    CProbe& AddProbe(const std::string& label, const char* group = "PRIORITY_GROUP_WORLD",
                     const C3DVector& position = C3DVector(10.0f, 0.0f, 0.0f), CResourceObject_Material* material = nullptr)
    {
        // Probes holds the owning reference and the caller gets a plain one. Growing the vector
        // does not move the probe itself, but clearing the vector or nulling the entry can destroy
        // it and leave the returned reference dangling.
        Probes.emplace_back(new CProbe(label, Calls));
        CProbe& probe = static_cast<CProbe&>(*Probes.back());
        probe.Position = position;
        // Position, group and material are set before the probe is attached, since attaching files
        // its atoms by them. A test that changes the transform afterwards calls UpdateTransform
        // itself.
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

    // Renders the fixture's viewport once and returns what was printed, so tests can count or
    // search reports. Calls is not cleared here: entries of earlier renders stay in front unless
    // the test clears them.
    std::string RenderLogged(bool flag = true)
    {
        return CaptureStdoutOf([&] { Viewport->Render(flag); });
    }

    // RGBA of the pixel counted from the top left of the 64 x 64 window.
    static std::vector<int> Pixel(int x, int y)
    {
        // GL counts rows from the bottom, hence 63 - y: row 0 at the top is GL row 63. The pixel
        // comes from whichever framebuffer is bound at the time of the call.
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
    // These references keep both drawables alive past the scene graph, so the test can look at
    // them after it is gone and see that they were detached.
    CSmartPointer<CGraphicsObject_Debug> debug = Scene->GetDebugObject();
    CSmartPointer<CGraphicsObject_DebugText> text = Scene->GetDebugText();
    ASSERT_TRUE(debug && text);
    // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
    // name has this prefix. The text drawable is named after the base class, not after its own.
    EXPECT_EQ(std::string(debug->GetName().GetString().c_str()).rfind("CGraphicsObject_Debug_", 0), 0u);
    EXPECT_EQ(std::string(text->GetName().GetString().c_str()).rfind("CGraphicsObjectBase_", 0), 0u);
    EXPECT_TRUE(Scene->IsGraphicsObjectAttached(*debug));
    EXPECT_TRUE(Scene->IsGraphicsObjectAttached(*text));
    EXPECT_FALSE(debug->CullingEnabled);

    const std::string out = CaptureStdoutOf([&] { Scene.reset(); });
    EXPECT_EQ(debug->GetSceneGraph(), nullptr);
    EXPECT_EQ(text->GetSceneGraph(), nullptr);
    // This message would mean that drawables were still attached when the graph went; the two it
    // owns must have been taken out before that check.
    EXPECT_EQ(out.find("Not all GraphicsObjects"), std::string::npos) << out;
}

// [SECTION] RenderViewport

TEST_F(SceneGraphRenderTest, FirstRenderStartsTheRendererAndMakesTheDefaults)
{
    RenderLogged();
    EXPECT_TRUE(CClientRenderer::IsClientRendererInitialized());
    // This one is an assertion because the next line dereferences the texture; a failure has to
    // end the test here.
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
    // The text is still queued: without a target the render ends before the text is drawn, and
    // only drawing it empties the list.
    EXPECT_EQ(Scene->GetDebugText()->GetScreenTextObjects().size(), 1u);
}

TEST_F(SceneGraphRenderTest, ViewportSizeCarriesTheExtentsAndTheGameTime)
{
    RenderLogged();
    const std::vector<CShaderVariableData>& variables = CClientRenderer::GetShaderVariables();
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].Name.GetString(), CString("ViewportSize"));
    // The extent is 63 for a window of 64 pixels. X and Y carry the extents, while Z and W are
    // taken from the game time and stay 0 as there is no game framework in this test.
    EXPECT_EQ(variables[0].Value.X, 63.0f);
    EXPECT_EQ(variables[0].Value.Y, 63.0f);
    EXPECT_EQ(variables[0].Value.Z, 0.0f);
    EXPECT_EQ(variables[0].Value.W, 0.0f);
}

TEST_F(SceneGraphRenderTest, ProfilerIsPausedForTheCallOnlyWhenProfilingIsOff)
{
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    // A time with a fraction that floats hold exactly, so the two time components checked below
    // can be compared without a tolerance.
    game->GameTime = 2.25;
    AddProbe("world");
    Scene->ProfileRendering = false;
    RenderLogged();
    Scene->ProfileRendering = true;
    RenderLogged();
    ASSERT_EQ(Calls.size(), 2u);
    // The first render ran with profiling off and saw the profiler paused; the second ran with it
    // on and did not. The probe has to record this during the draw, because after the call the
    // profiler is running in both cases.
    EXPECT_TRUE(Calls[0].ProfilerPaused);
    EXPECT_FALSE(Calls[1].ProfilerPaused);
    EXPECT_FALSE(game->Profiler->IsPaused());
    // Without a target the call ends early, and the profiler is resumed all the same.
    Scene->ProfileRendering = false;
    Viewport->SetRenderTarget(nullptr);
    RenderLogged();
    EXPECT_FALSE(game->Profiler->IsPaused());
    const C4DVector size = CClientRenderer::GetShaderVariables()[0].Value;
    // Z is the fraction of the game time and W the whole of it: 2.25 gives 0.25 and 2.25.
    EXPECT_EQ(size.Z, 0.25f);
    EXPECT_EQ(size.W, 2.25f);
    Probes.clear();
    CaptureStdoutOf([&] { delete game; });
}
TEST_F(SceneGraphRenderTest, ADisabledViewportDrawsOnlyTheDebugText)
{
    AddProbe("world");
    CSmartPointer<CResourceObject_Font> font = MakeFont();
    Scene->GetDebugText()->SetFontResource(font.Get());
    Scene->GetDebugText()->AddText("A", 1.0f, CColor(1, 1, 1, 1));
    Viewport->Visible = false;
    CGLCallRecorder gl;
    RenderLogged();
    EXPECT_TRUE(Calls.empty());
    // Being invisible differs from having no target: here the frame is neither cleared nor are its
    // groups walked, yet the text pass still runs and uses up its list.
    EXPECT_EQ(gl.Count("glClear"), 0u);
    EXPECT_EQ(gl.Count("glDrawArrays"), 2u); // the glyph's shadow, then the glyph
    EXPECT_TRUE(Scene->GetDebugText()->GetScreenTextObjects().empty());
}

// [SECTION] Render

TEST_F(SceneGraphRenderTest, GroupsClearDepthAndStencilOnlyAfterSomethingWasDrawnAndWhenTheyHoldAtoms)
{
    auto clears = [](const CGLCallRecorder& gl) {
        size_t count = 0;
        // The mask must equal depth plus stencil exactly. A clear that also includes the colour
        // bit, such as one that starts a frame, is left out of the count.
        for (const auto& call : gl.Named("glClear"))
            count += call.Args[0] == (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) ? 1 : 0;
        return count;
    };
    // Nothing in the screen background: the opaque world group does not clear.
    AddProbe("world");
    {
        CGLCallRecorder gl;
        RenderLogged();
        EXPECT_EQ(clears(gl), 0u);
    }
    // After a drawn screen background it clears depth and stencil (not colour); the world
    // foreground group clears again since the world group drew.
    AddProbe("background", "PRIORITY_GROUP_SCREEN_BACKGROUND", C3DVector(0.5f, 0.5f, 0.0f));
    AddProbe("foreground", "PRIORITY_GROUP_WORLD_FOREGROUND");
    {
        CGLCallRecorder gl;
        RenderLogged();
        EXPECT_EQ(clears(gl), 2u);
    }
    // Calls was not cleared between the two renders, so the first "world" belongs to the first
    // one. The other three are the second render in group order: screen background, world, world
    // foreground.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"world", "background", "world", "foreground"}));
}

TEST_F(SceneGraphRenderTest, TheRenderIDPassDrawsFlatWithIDsAndTheDrawFlagOff)
{
    // The ID pass runs only for a target that has a render ID surface, so the fixture's target is
    // replaced by one with both surfaces. The one atom is then drawn twice, first for colour and
    // then for IDs.
    ClientRenderTargets::EnableRenderTargets(true);
    Target = ClientRenderTargets::CreateRenderTarget(C2DVector(64.0f, 64.0f), ANTIALIAS_None,
                                                     SURFACE_Color | SURFACE_RenderID, 0);
    Viewport->SetRenderTarget(Target.Get());
    AddProbe("world");
    CGLCallRecorder gl;
    RenderLogged(true);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_TRUE(Calls[0].Flag);
    EXPECT_FALSE(Calls[0].IDRendering);
    EXPECT_FALSE(Calls[1].Flag);
    EXPECT_TRUE(Calls[1].IDRendering);
    // Both checks look at the state after the frame: ID rendering is off again and the shade model
    // is back to Gouraud, so the flat shading of the ID pass does not reach the next frame.
    EXPECT_FALSE(CClientRenderer::IsIDRendering());
    EXPECT_EQ(CClientRenderStateManager::GetShadeModel(), SHADE_Gouraud);
    bool clearedForIDs = false;
    // The ID surface is cleared to blue, that is red 0, green 0, blue 1. The recorded calls are
    // searched for this colour because the frame may set other clear colours as well.
    for (const auto& call : gl.Named("glClearColor"))
        clearedForIDs = clearedForIDs || (call.Args[0] == 0 && call.Args[1] == 0 && call.Args[2] == 1);
    EXPECT_TRUE(clearedForIDs);
}

TEST_F(SceneGraphRenderTest, WithoutAnActiveViewRenderReportsOnceAndDrawsNothing)
{
    AddProbe("world");
    // Calling Render on the scene graph directly skips the viewport's set-up, which is what makes
    // a view current. One report for the whole call is expected, not one for each group or pass.
    const std::string out = CaptureStdoutOf([&] { Scene->Render(true); });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(SceneGraphRenderTest, ANullBucketIsReportedWithItsPassAndTheWalkGoesOn)
{
    CProbe& first = AddProbe("first");
    // A separate material gives "second" a bucket of its own. In a shared bucket, taking the first
    // one out would hide both probes and would not show that the walk continues.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("second"));
    AddProbe("second", "PRIORITY_GROUP_WORLD", C3DVector(10, 0, 0), material.Get());
    CRenderPriorityGroup* world =
        Scene->GetPriorityGroup(CIndexedString("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber), true);
    CRenderPassSceneAtoms& pass = world->GetPass(RENDERPASS_Opaque);
    const auto bucket = pass.find(first.GetSceneAtoms()[0]->GetSortId());
    ASSERT_NE(bucket, pass.end());
    // Releasing the pointer leaves the key in the map with a null value, which is the state under
    // test. The atoms stay alive in held meanwhile.
    std::unique_ptr<CSortedSceneAtoms> held(bucket->second.release());
    const std::string out = RenderLogged();
    // The bucket goes back before any check is made. The probe's atom is still filed under this
    // key, and taking the probe out of the scene later needs the bucket to be there.
    bucket->second.reset(held.release());
    EXPECT_NE(out.find("Null atom bucket found while rendering ScenePass 0"), std::string::npos) << out;
    EXPECT_EQ(Drawn(), std::vector<std::string>{"second"});
}

TEST_F(SceneGraphRenderTest, WorldTextIsProjectedAfterTheWorldGroupsAndAlwaysLeavesItsList)
{
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    text.AddText("in front", C3DVector(10, 0, 0), 1.0f, CColor(1, 1, 1, 1));
    text.AddText("behind", C3DVector(-10, 0, 0), 1.0f, CColor(1, 1, 1, 1));
    // Render3D is called on its own here, outside a viewport render, so the test makes the view
    // current itself.
    CClientRenderer::SetClientView(&Viewport->GetClientView());
    text.Render3D(Viewport->GetClientView(), true);
    EXPECT_TRUE(text.GetWorldTextObjects().empty());
    // Both texts left the world list, but only the one in front was projected; the one at x = -10
    // lies behind the camera and is dropped. The projected text sits on the view axis and so lands
    // at the screen centre, 0.5 by 0.5.
    ASSERT_EQ(text.GetProjectedTextObjects().size(), 1u);
    const CGraphicsObject_DebugText::CTextObject& projected = text.GetProjectedTextObjects()[0];
    EXPECT_EQ(projected.Text, CString("in front"));
    EXPECT_FLOAT_EQ(projected.Position.X, 0.5f);
    EXPECT_FLOAT_EQ(projected.Position.Y, 0.5f);
    EXPECT_FLOAT_EQ(projected.Position.Z, 9.0f / 99.0f);
    EXPECT_FALSE(projected.Is3D);
    // Through a whole render (no font): projected between the groups, dropped by the text render.
    text.AddText("again", C3DVector(10, 0, 0), 1.0f, CColor(1, 1, 1, 1));
    RenderLogged();
    EXPECT_TRUE(text.GetWorldTextObjects().empty());
    // The projected entry from the direct call above is dropped here too. Without a font nothing
    // can be drawn, yet the lists are emptied so that texts do not pile up from frame to frame.
    EXPECT_TRUE(text.GetProjectedTextObjects().empty());
}

// [SECTION] Culling

TEST_F(SceneGraphRenderTest, DistanceCullingKeepsTheSpheresNearSideBetweenTheDistances)
{
    struct SCase
    {
        float X;
        float Min;
        float Max;
        bool Drawn;
    };
    // A maximum of -1 means no upper limit: 50 and 99 are both drawn. With 10 to 100 both ends are
    // inclusive as the table shows, since probes at 10 and at 100 are drawn and the one at 5 is
    // not.
    for (const SCase& c : {SCase{50, 0, -1, true}, SCase{99, 0, -1, true}, SCase{5, 10, 100, false},
                           SCase{10, 10, 100, true}, SCase{50, 10, 100, true}, SCase{100, 10, 100, true}})
    {
        Calls.clear();
        CProbe& probe = AddProbe("p", "PRIORITY_GROUP_WORLD", C3DVector(c.X, 0, 0));
        probe.MinCullDistance = c.Min;
        probe.MaxCullDistance = c.Max;
        RenderLogged();
        EXPECT_EQ(!Calls.empty(), c.Drawn) << c.X << " " << c.Min << ".." << c.Max;
        // Probes keeps owning the probe, but it leaves the scene, so the next case is judged by
        // its own probe alone.
        Scene->RemoveGraphicsObject(probe);
    }
    // Past the maximum: culled.
    CProbe& far = AddProbe("far", "PRIORITY_GROUP_WORLD", C3DVector(60, 0, 0));
    far.MinCullDistance = 10;
    far.MaxCullDistance = 50;
    Calls.clear();
    RenderLogged();
    EXPECT_TRUE(Calls.empty());
}

TEST_F(SceneGraphRenderTest, PerspectiveTestsOnlyTheSidePlanesOrthographicAllSix)
{
    // Behind the camera and beyond the far plane: the side planes still hold them (a point on the view axis).
    AddProbe("beyond far", "PRIORITY_GROUP_WORLD", C3DVector(500, 0, 0));
    // At a distance of 10, a point 50 to the side is outside the perspective side planes. The
    // other probe, 500 ahead on the axis, is inside all four of them at any distance.
    AddProbe("beside", "PRIORITY_GROUP_WORLD", C3DVector(10, 50, 0));
    RenderLogged();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"beyond far"});

    Calls.clear();
    CClientView& view = Viewport->GetClientView();
    view.SetProjectionType(PROJECTION_Orthographic);
    // The result turns round: y = 50 lies within bounds of -100 to 100, so "beside" is now drawn,
    // while the probe at 500 is beyond the far plane, which the orthographic test does include.
    view.SetOrthoBounds(C2DBounds{-100.0f, -100.0f, 100.0f, 100.0f});
    RenderLogged();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"beside"});
}

TEST_F(SceneGraphRenderTest, ANonEmptyPVSListWithoutAVisibleVolumeCullsEvenWithCullingOff)
{
    // The test needs one volume that does not hold the camera and one that does: the first box
    // runs from 100 to 110 on each axis, the second encloses the origin.
    CPVSVolume elsewhere;
    elsewhere.Box = C3DBox(C3DVector(100, 100, 100), C3DVector(110, 110, 110));
    CPVSVolume around;
    around.Box = C3DBox(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
    Scene->AddPVSVolume(elsewhere);
    Scene->AddPVSVolume(around);
    CProbe& hidden = AddProbe("hidden");
    // Switching culling off does not exempt the probe from the volume test: its only volume is not
    // visible, so it stays hidden. One visible volume in the list is enough for "seen", and "free"
    // has no list and is not tested at all.
    hidden.CullingEnabled = false;
    hidden.AddToPVSVolume(elsewhere);
    CProbe& seen = AddProbe("seen");
    seen.AddToPVSVolume(elsewhere);
    seen.AddToPVSVolume(around);
    AddProbe("free");
    RenderLogged();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"seen", "free"}));
    // The volumes are local variables and end before TearDown destroys the scene, so they are
    // taken out of it here.
    Scene->RemovePVSVolume(elsewhere);
    Scene->RemovePVSVolume(around);
}

// [SECTION] Node-sorted pass

TEST_F(SceneGraphRenderTest, TranslucentAtomsDrawByDecreasingViewXWithTiesInFilingOrder)
{
    CSmartPointer<CResourceObject_Material> material = Translucent();
    AddProbe("near", "PRIORITY_GROUP_WORLD", C3DVector(5, 0, 0), material.Get());
    AddProbe("far", "PRIORITY_GROUP_WORLD", C3DVector(50, 0, 0), material.Get());
    // The two ties differ only in y, so their view x is 20 for both and the filing order must
    // decide. The whole order is then 50, 20, 20, 5.
    AddProbe("tie 1", "PRIORITY_GROUP_WORLD", C3DVector(20, 1, 0), material.Get());
    AddProbe("tie 2", "PRIORITY_GROUP_WORLD", C3DVector(20, -1, 0), material.Get());
    // An arbitrary frame number. Each drawn object is stamped with the count that is current
    // during the render, so the loop below expects exactly 41.
    CSceneGraph::RenderedFrameCount = 41;
    RenderLogged();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"far", "tie 1", "tie 2", "near"}));
    for (const auto& probe : Probes)
        EXPECT_EQ(probe->LastRenderedFrame, 41u);
}

TEST_F(SceneGraphRenderTest, OnlyTheTranslucentPassSkipsAtomsOfAnotherView)
{
    // This view is never rendered; it only serves as an owner that differs from the viewport's
    // view. The opaque probe is drawn in spite of that owner, the translucent one is skipped, and
    // "mine" is drawn because its owner is the view being rendered.
    CClientView other;
    CProbe& translucent = AddProbe("translucent", "PRIORITY_GROUP_WORLD", C3DVector(10, 0, 0), Translucent().Get());
    translucent.SetOwnerView(&other);
    CProbe& opaque = AddProbe("opaque");
    opaque.SetOwnerView(&other);
    CProbe& mine = AddProbe("mine", "PRIORITY_GROUP_WORLD", C3DVector(10, 0, 0), Translucent().Get());
    mine.SetOwnerView(&Viewport->GetClientView());
    RenderLogged();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"opaque", "mine"}));
}

TEST_F(SceneGraphRenderTest, ScaleStateAndCustomScissorFollowTheDrawable)
{
    CProbe& plain = AddProbe("plain");
    CProbe& uniform = AddProbe("uniform");
    // The three probes cover the three values of the scale state: 0 for unit scale, 1 for the same
    // factor on all axes and 2 for factors that differ, here 1, 1, 2.
    uniform.Scale = C3DVector(2, 2, 2);
    CProbe& stretched = AddProbe("stretched");
    stretched.Scale = C3DVector(1, 1, 2);
    stretched.UseCustomScissorBox = true;
    // The box starts empty and each += grows it to hold the point, giving x 0.25 to 0.75 and y
    // 0.25 to 0.5 in window fractions measured from the top left.
    C2DBox box;
    box += C2DVector(0.25f, 0.25f);
    box += C2DVector(0.75f, 0.5f);
    stretched.SetCustomScissorBox(box);
    // The scales were changed after AddProbe had attached the probes, so the scene graph has to be
    // told to take over the new transforms before it renders.
    for (CProbe* probe : {&plain, &uniform, &stretched})
        Scene->UpdateTransform(*probe);
    RenderLogged();
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0].SceneAtomMode, 0u);
    EXPECT_EQ(Calls[1].SceneAtomMode, 1u);
    EXPECT_EQ(Calls[2].SceneAtomMode, 2u);
    EXPECT_FALSE(Calls[0].Scissor);
    // W = H = 64: x 16, y 64 - 32, 32 wide, 16 high.
    EXPECT_TRUE(Calls[2].Scissor);
    EXPECT_EQ(Calls[2].ScissorBox, (std::vector<int>{16, 32, 32, 16}));
}
// [SECTION] Debug drawable

// The counts of the draws of that GL mode, in order.
std::vector<double> DrawCounts(const CGLCallRecorder& gl, const char* call, unsigned int mode)
{
    std::vector<double> counts;
    // The count is the third argument of glDrawArrays (mode, first, count) but the second of
    // glDrawElements (mode, count, type, indices). The name is compared as a std::string because
    // comparing the char pointers would not compare the text.
    for (const auto& c : gl.Named(call))
        if (c.Args[0] == mode)
            counts.push_back(c.Args[call == std::string("glDrawArrays") ? 2 : 1]);
    return counts;
}

TEST_F(SceneGraphRenderTest, APerFrameLineIsDrawnByTheFirstRenderOnlyAPersistentOneByEvery)
{
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    debug.DrawLine(C3DVector(10, -1, 0), C3DVector(10, 1, 0), CColor(1, 0, 0, 1), false);
    // The expected number of line draws in the first and in the second render: the per-frame line
    // is used up by the first. The recorder is created inside the loop so that each render is
    // counted alone.
    for (size_t expected : {1u, 0u})
    {
        CGLCallRecorder gl;
        RenderLogged();
        EXPECT_EQ(DrawCounts(gl, "glDrawArrays", GL_LINES).size(), expected);
    }
    debug.DrawLine(C3DVector(10, -1, 0), C3DVector(10, 1, 0), CColor(1, 0, 0, 1), true);
    for (int render = 0; render < 2; ++render)
    {
        CGLCallRecorder gl;
        RenderLogged();
        // One draw of two vertices in every render: the persistent line is neither lost nor added
        // a second time.
        EXPECT_EQ(DrawCounts(gl, "glDrawArrays", GL_LINES), std::vector<double>{2});
    }
    debug.ClearPersistantPrimitives();
    CGLCallRecorder gl;
    RenderLogged();
    EXPECT_TRUE(DrawCounts(gl, "glDrawArrays", GL_LINES).empty());
}

TEST_F(SceneGraphRenderTest, LineAndQuadBatchesAreFlushedOncePast65520)
{
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    // A batch is flushed once its count goes above 65520, and a count of exactly 65520 is still
    // kept. For lines, 32760 give 65520 vertices and stay; the next makes 65522 and flushes. The 9
    // lines left of 32770 give the second draw of 18.
    for (int i = 0; i < 32770; ++i)
        debug.DrawLine(C3DVector(10, 0, 0), C3DVector(10, 0.1f, 0), CColor(1, 1, 1, 1), false);
    // Each quad takes 6 indices: 10920 quads give 65520 and stay, the next makes 65526 and
    // flushes. The 4 quads left of 10925 give the second draw of 24.
    for (int i = 0; i < 10925; ++i)
        debug.DrawQuad(C3DVector(10, 0, 0), C3DVector(10, 1, 0), C3DVector(10, 1, 1), C3DVector(10, 0, 1),
                       CColor(1, 1, 1, 1), false);
    CGLCallRecorder gl;
    RenderLogged();
    // 32761 lines are 65522 vertices; 10921 quads are 65526 indices.
    EXPECT_EQ(DrawCounts(gl, "glDrawArrays", GL_LINES), (std::vector<double>{65522, 18}));
    EXPECT_EQ(DrawCounts(gl, "glDrawElements", GL_TRIANGLES), (std::vector<double>{65526, 24}));
}

TEST_F(SceneGraphRenderTest, ANewMaterialAddsAGroupThatTheNextDrawErasesOnceDrawnEmpty)
{
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("lines"));
    const CGraphicsObject_Debug::CDebugVertex a(C3DVector(10, 0, 0), C2DVector(0, 0), CColor(1, 1, 1, 1));
    const CGraphicsObject_Debug::CDebugVertex b(C3DVector(10, 1, 0), C2DVector(0, 0), CColor(1, 1, 1, 1));
    // Group 0 belongs to the drawable's own material. A line with another material opens a second
    // group and a second material slot, both at index 1.
    debug.DrawLine(a, b, material.Get(), false);
    ASSERT_EQ(debug.GetDebugPrimitiveList().size(), 2u);
    EXPECT_EQ(debug.GetNumMaterials(), 2u);
    EXPECT_EQ(debug.GetMaterial(1), material.Get());
    // Group 0's own material: untextured, white.
    ASSERT_NE(debug.GetMaterial(0), nullptr);
    ASSERT_NE(debug.GetMaterial(0)->GetShaderResource(0), nullptr);
    EXPECT_STREQ(debug.GetMaterial(0)->GetShaderResource(0)->GetResourceName().c_str(), "shaders/untexturedopaque.shd");
    EXPECT_EQ(debug.GetMaterial(0)->GetDiffuseColor(0), CColor(1, 1, 1, 1));
    EXPECT_EQ(debug.GetSceneAtoms().size(), 1u); // the re-attach waits for the render
    CGLCallRecorder gl;
    RenderLogged();
    // The render did the postponed re-attach, so there is now one atom for each material. The
    // single line draw shows that the still empty group 0 issued no draw.
    EXPECT_EQ(debug.GetSceneAtoms().size(), 2u);
    EXPECT_EQ(DrawCounts(gl, "glDrawArrays", GL_LINES), std::vector<double>{2});
    // Group 1 lost its per-frame line in the render above. The next draw request, for group 0,
    // removes the empty group from the list, but the material count stays at 2.
    debug.DrawLine(a.Position, b.Position, CColor(1, 1, 1, 1), false);
    EXPECT_EQ(debug.GetDebugPrimitiveList().size(), 1u);
    EXPECT_EQ(debug.GetNumMaterials(), 2u);
}

TEST_F(SceneGraphRenderTest, TrianglesAndQuadsDrawWithUVZeroLinesWithTheirOwnUVs)
{
    // Texture coordinates as colour.
    Folder.WriteFile("resources/shaders/uv.shd",
                     "<object class=\"CResourceObject_Shader\"><object class=\"CPixelShaderTechnique_Programmable\" "
                     "name=\"Default\" Platform=\"opengl\" num_textures=\"0\"><source type=\"vertex\">"
                     "attribute vec3 InputPosition; attribute vec2 InputTexCoord0; uniform mat4 "
                     "WorldViewProjectionMatrix; varying vec2 T; void main() { T = InputTexCoord0; gl_Position = "
                     "WorldViewProjectionMatrix * vec4(InputPosition, 1.0); }</source><source type=\"fragment\">"
                     "precision mediump float; varying vec2 T; void main() { gl_FragColor = vec4(T, 0.0, 1.0); }"
                     "</source></object></object>");
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("uv"));
    CaptureStdoutOf([&] {
        material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                        CFile("resources/shaders/uv.shd"), Class_CResourceObject_Shader, true)),
                                    0);
    });
    ASSERT_NE(material->GetShaderResource(0), nullptr);
    using V = CGraphicsObject_Debug::CDebugVertex;
    // Every vertex is given the UV (1, 1), which this shader turns into yellow. A primitive whose
    // UVs are replaced by zero comes out black instead, so the colour tells which happened.
    const C2DVector one(1, 1);
    const CColor white(1, 1, 1, 1);
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    // A triangle over the left half and a quad over the right half of the middle, a line across the top.
    debug.DrawTriangle(V(C3DVector(10, 9, -5), one, white), V(C3DVector(10, 0.5f, -5), one, white),
                       V(C3DVector(10, 0.5f, 5), one, white), material.Get(), true);
    debug.DrawQuad(V(C3DVector(10, -0.5f, -5), one, white), V(C3DVector(10, -9, -5), one, white),
                   V(C3DVector(10, -9, 5), one, white), V(C3DVector(10, -0.5f, 5), one, white), material.Get(), true);
    debug.DrawLine(V(C3DVector(10, 9, 8), one, white), V(C3DVector(10, -9, 8), one, white), material.Get(), true);
    // Grey differs from both possible results, so a pixel the shapes do not cover cannot pass for
    // black or for yellow.
    Viewport->ClearColor = CColor(0.5f, 0.5f, 0.5f, 1.0f);
    // Without backface culling the winding of the corners does not decide whether the shapes
    // appear.
    Scene->GetDebugObject()->GetMaterial(0)->EnableBackfaceCulling(false, 0);
    material->EnableBackfaceCulling(false, 0);
    RenderLogged();
    EXPECT_EQ(Pixel(24, 36), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(40, 36), (std::vector<int>{0, 0, 0, 255}));
    bool yellow = false;
    // The exact row on which the one-pixel line is rasterised is left open: any of the top 12 rows
    // at column 32 will do.
    for (int y = 0; y < 12; ++y)
        yellow = yellow || Pixel(32, y) == std::vector<int>{255, 255, 0, 255};
    EXPECT_TRUE(yellow);
}

TEST_F(SceneGraphRenderTest, ADebugQuadInFrontChangesThePixelsOneBehindDoesNot)
{
    Viewport->ClearColor = CColor(0.0f, 0.0f, 1.0f, 1.0f);
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    // The quad at x = -10 is behind the camera, so the centre pixel must keep the blue clear
    // colour. It is a per-frame primitive and is gone by the time the second quad is rendered.
    debug.DrawQuad(C3DVector(-10, 5, -5), C3DVector(-10, -5, -5), C3DVector(-10, -5, 5), C3DVector(-10, 5, 5),
                   CColor(1, 0, 0, 1), false);
    debug.GetMaterial(0)->EnableBackfaceCulling(false, 0);
    RenderLogged();
    EXPECT_EQ(Pixel(32, 32), (std::vector<int>{0, 0, 255, 255}));
    debug.DrawQuad(C3DVector(10, 5, -5), C3DVector(10, -5, -5), C3DVector(10, -5, 5), C3DVector(10, 5, 5),
                   CColor(1, 0, 0, 1), false);
    RenderLogged();
    EXPECT_EQ(Pixel(32, 32), (std::vector<int>{255, 0, 0, 255}));
    // The screen capture copies the same pixels through the viewport's render target.
    CSmartPointer<CResourceObject_Texture> capture = new CResourceObject_Texture(CString("ScreenCapture"));
    // The texture is created without a size; the copy gives it the target's 64 pixels.
    Viewport->GetRenderTarget()->CopyToTexture(*capture);
    ASSERT_EQ(capture->GetWidth(), 64u);
    EXPECT_EQ(capture->GetPixel(32, 32), CColor(1, 0, 0, 1));
    // At a distance of 10 the quad reaches only 5 units from the axis, so the pixel at (2, 2)
    // still shows the clear colour. Together with the red centre this shows a real image was
    // copied, not one flat colour.
    EXPECT_EQ(capture->GetPixel(2, 2), CColor(0, 0, 1, 1));
}

// [SECTION] Debug text

TEST_F(SceneGraphRenderTest, TextExtentCountsEveryCharacterAsTheWidestGlyph)
{
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    EXPECT_EQ(text.GetTextExtent("ABC", 2.0f), C2DVector(0.0f, 0.0f));
    text.SetFontResource(MakeFont().Get());
    // Three characters of 8 pixels at scale 2 give 48, and one line of 12 at scale 2 gives 24. 'C'
    // has no glyph of its own but counts in full. Without a font, as checked before, the extent is
    // zero.
    EXPECT_EQ(text.GetTextExtent("ABC", 2.0f), C2DVector(48.0f, 24.0f));
    ASSERT_NE(text.GetMaterial(0), nullptr);
    // Setting the font also prepares the drawable's material: blended, and with a depth test that
    // always passes, so text is not hidden by what the scene has already drawn.
    EXPECT_TRUE(text.GetMaterial(0)->IsAlphaBlendEnabled(0));
    EXPECT_EQ(text.GetMaterial(0)->GetDepthTestFunction(0), RSZTEST_Always);
    ASSERT_NE(text.GetMaterial(0)->GetShaderResource(0), nullptr);
    EXPECT_STREQ(text.GetMaterial(0)->GetShaderResource(0)->GetResourceName().c_str(),
                 "shaders/default_unlit_fogoff.shd");
}

TEST_F(SceneGraphRenderTest, TheDebugTextTakesTheTerminalFontWhenItIsThere)
{
    // The fixture's graph was built before the font was registered and has none. The font is
    // looked up when a graph is constructed, hence the second graph below.
    EXPECT_EQ(Scene->GetDebugText()->GetFontResource(), nullptr);
    CSmartPointer<CResourceObject_Font> font = MakeFont("fonts/terminal_12.abc");
    CResourceObject::ResourceManager.RegisterResource(*font);
    std::unique_ptr<CSceneGraph> other;
    CaptureStdoutOf([&] { other.reset(new CSceneGraph); });
    EXPECT_EQ(other->GetDebugText()->GetFontResource(), font.Get());
    CaptureStdoutOf([&] { other.reset(); });
}

// The lit columns of a pixel row (counted from the top) between x0 and x1.
std::string Row(int y, int x0 = 0, int x1 = 32)
{
    // Only the red channel is read, which is enough for the black, grey and white these tests
    // draw: above 200 is '#', below 50 is '.', and the mid grey background is '+'.
    std::string row;
    for (int x = x0; x < x1; ++x)
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        GHostGL.ReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        row += rgba[0] > 200 ? '#' : rgba[0] < 50 ? '.' : '+';
    }
    return row;
}

TEST_F(SceneGraphRenderTest, AutomaticLinesStackDownTheLeftEdgeAndCharactersTakeCells)
{
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    CSmartPointer<CResourceObject_Font> font = MakeFont();
    text.SetFontResource(font.Get());
    // A shadow drawn two pixels along would overlap the neighbouring cells and blur the cell edges
    // checked below.
    text.DrawShadow = false;
    // Cells are 8 of 63 pixels wide and lines 12 of 63 high, from (0.02, 0.02): about (1.3, 1.3).
    text.AddText("A", 1.0f, CColor(1, 1, 1, 1));
    // The scale given does not matter to automatic lines.
    text.AddText("A\nB", 3.0f, CColor(1, 1, 1, 1));
    // A position of (0, 0) also counts as automatic, so this text goes on the third line at the
    // left edge instead of in the corner of the window.
    text.AddText("A B", C2DVector(0.0f, 0.0f), 1.0f, CColor(1, 1, 1, 1));
    RenderLogged();
    // Each text takes one automatic line, whatever its line feeds: the third starts where the second's B sits, one
    // cell in, and its own B two cells in.
    EXPECT_EQ(Row(7), ".########.......................");
    // The rows looked at, 7, 19, 31 and 43, are 12 apart like the lines and lie near the middle of
    // each: the first line runs from about 1.3 to 13.3. Row 43 would be a fourth line and has to
    // stay empty.
    EXPECT_EQ(Row(19), ".########.......................");
    EXPECT_EQ(Row(31), ".#########################......");
    EXPECT_EQ(Row(43), "................................");
}

TEST_F(SceneGraphRenderTest, EachGlyphIsDrawnFirstAsAShadowTwoPixelsAlong)
{
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    CSmartPointer<CResourceObject_Font> font = MakeFont();
    text.SetFontResource(font.Get());
    text.AddText("A", C2DVector(0.25f, 0.25f), 1.0f, CColor(1, 1, 1, 1));
    // On grey both the white glyph and its black shadow stand out; on a black background the
    // shadow could not be seen.
    Viewport->ClearColor = CColor(0.5f, 0.5f, 0.5f, 1.0f);
    RenderLogged();
    // The glyph covers x 16 to 23 and y 16 to 27; its black shadow shows two pixels right of it and below it.
    EXPECT_EQ(Row(20, 10, 32), "++++++########..++++++");
    EXPECT_EQ(Row(29, 10, 32), "++++++++........++++++");
}
TEST_F(SceneGraphRenderTest, DebugTextObjectDrawsOnlyTheScreenTextOverTheWholeWindow)
{
    // The shared 64 x 64 window, as its client window reports it.
    class CFixedWindow : public CRecordingWindow
    {
    public:
        using CRecordingWindow::CRecordingWindow;
        // Gives the text pass an extent of 63 by 63, matching the pixels that are read back.
        CWindowViewport GetViewport() const override { return CWindowViewport{0.0f, 0.0f, 63.0f, 63.0f}; }
    };
    CWindowLog log;
    CFixedWindow window(log);
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    CSmartPointer<CResourceObject_Font> font = MakeFont();
    text.SetFontResource(font.Get());
    text.DrawShadow = false;
    text.AddText("A", C2DVector(0.25f, 0.25f), 1.0f, CColor(1, 1, 1, 1));
    AddProbe("world");
    // No viewport is rendered in this test, so nothing else would start the renderer. The window's
    // framebuffer is then bound and cleared to black by hand, as the call under test is not
    // expected to do it.
    CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GHostGL.ClearColor(0, 0, 0, 1);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // With a null window the call returns without drawing, and the text stays queued for the next
    // call, which does draw it and empties the list.
    CaptureStdoutOf([&] { Scene->RenderDebugTextObject(nullptr, true); });
    EXPECT_EQ(text.GetScreenTextObjects().size(), 1u);
    CaptureStdoutOf([&] { Scene->RenderDebugTextObject(&window, true); });
    // The world probe was attached on purpose: this path must leave the scene's groups alone.
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(text.GetScreenTextObjects().empty());
    // The glyph covers x 16 to 23 and y 16 to 27 of the window.
    EXPECT_EQ(Row(20, 10, 32), "......########........");
    EXPECT_EQ(Row(30, 10, 32), "......................");
}

TEST_F(SceneGraphRenderTest, AGraphRenderedOverTheWindowDrawsItsShapesInScreenCoordinatesWithoutClearing)
{
    class CFixedWindow : public CRecordingWindow
    {
    public:
        using CRecordingWindow::CRecordingWindow;
        CWindowViewport GetViewport() const override { return CWindowViewport{0.0f, 0.0f, 63.0f, 63.0f}; }
    };
    CWindowLog log;
    CFixedWindow window(log);
    CSmartPointer<CResourceObject_Material> white = new CResourceObject_Material(CString("white"));
    CaptureStdoutOf([&] {
        // The shader comes through the resource manager by its path, as the drawables' own shaders
        // do. Loading may print, so the output is captured.
        white->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                     CFile("resources/shaders/untexturedopaque.shd"), Class_CResourceObject_Shader, true)),
                                 0);
    });
    // With the depth test always passing, the result does not depend on the depth buffer or on the
    // shape's z of -1.
    white->SetDepthTestFunction(RSZTEST_Always, 0);
    CSmartPointer<CGraphicsObject_Shape2D> shape =
        new CGraphicsObject_Shape2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
    // Position and size are fractions of the window: 0.25 of 64 starts at column 16 and the size
    // of 0.25 adds 16 pixels, while 0.5 starts at row 32.
    shape->Position = C3DVector(0.25f, 0.5f, -1.0f);
    shape->Size = C2DVector(0.25f, 0.25f);
    shape->SetMaterial(white.Get(), 0);
    Scene->AddGraphicsObject(*shape);
    CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Grey is put there before the call, so any clear done by the render would show as a change in
    // the rows outside the shape.
    GHostGL.ClearColor(0.5f, 0.5f, 0.5f, 1);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    CaptureStdoutOf([&] { Scene->RenderOverWindow(window, true); });
    // The shape covers x 16 to 31 and y 32 to 47 of the window; the rest keeps what was there.
    EXPECT_EQ(Row(40, 10, 30), "++++++##############");
    EXPECT_EQ(Row(20, 10, 30), "++++++++++++++++++++");
    // The shape is held by this test and not by Probes, so the clean-up in TearDown does not cover
    // it.
    Scene->RemoveGraphicsObject(*shape);
}

TEST_F(SceneGraphRenderTest, WorldTextIsProjectedAfterEachWorldGroup)
{
    CGraphicsObject_DebugText& text = *Scene->GetDebugText();
    auto addText = [&text] { text.AddText("late", C3DVector(10, 0, 0), 1.0f, CColor(1, 1, 1, 1)); };
    // Added while the opaque world-foreground group draws: projected after the second world group.
    AddProbe("foreground", "PRIORITY_GROUP_WORLD_FOREGROUND").OnRender = addText;
    // Written by the probe in the UI group, which draws after the world groups, so it tells how
    // many texts had been projected by then. Counting after the render would give nothing, since
    // the text pass empties the list.
    size_t projectedBeforeUI = 0;
    AddProbe("ui", "PRIORITY_GROUP_UI", C3DVector(0.5f, 0.5f, 0)).OnRender = [&] {
        projectedBeforeUI = text.GetProjectedTextObjects().size();
    };
    RenderLogged();
    EXPECT_EQ(projectedBeforeUI, 1u);
    // Added after both world groups: it waits for the next frame.
    Probes.clear();
    Calls.clear();
    AddProbe("camera", "PRIORITY_GROUP_CAMERA_FOREGROUND").OnRender = addText;
    RenderLogged();
    // The camera foreground group draws after both world groups, so no projection follows in this
    // frame and the text stays in the world list.
    EXPECT_EQ(text.GetWorldTextObjects().size(), 1u);
}

TEST_F(SceneGraphRenderTest, AViewportWithoutASceneGraphIsClearedToBlack)
{
    CSmartPointer<CViewport> empty = new CViewport();
    empty->GetClientView().SetViewportRect(0.0f, 0.0f, 63.0f, 63.0f);
    empty->ClearColor = CColor(1, 1, 1, 1);
    // The window is first filled with green and the viewport's clear colour is white, so a black
    // pixel can only come from the clear for a viewport without a scene graph.
    GHostGL.ClearColor(0, 1, 0, 1);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    CClientRenderer::CreateClientRenderer();
    empty->Render(true);
    EXPECT_EQ(Pixel(32, 32), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(CClientRenderer::GetClientView(), nullptr);
}

TEST_F(SceneGraphRenderTest, ADuplicatedDebugDrawableDrawsTheSamePrimitivesOnce)
{
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    debug.DrawLine(C3DVector(10, -1, 0), C3DVector(10, 1, 0), CColor(1, 0, 0, 1), false);
    // The copy takes the queued primitives with it, one line in group 0 here, and gets a fresh
    // name of the debug class.
    CSmartPointer<CGraphicsObjectBase> copy = debug.Duplicate();
    auto* duplicate = dynamic_cast<CGraphicsObject_Debug*>(copy.Get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(std::string(duplicate->GetName().GetString().c_str()).rfind("CGraphicsObject_Debug_", 0), 0u);
    EXPECT_EQ(duplicate->GetDebugPrimitiveList()[0].Lines.size(), 1u);
    Scene->AddGraphicsObject(*duplicate);
    // The first render draws two lines, one from the original and one from the copy. Each drawable
    // uses up its own per-frame line, so the second render draws none.
    for (size_t expected : {2u, 0u})
    {
        CGLCallRecorder gl;
        RenderLogged();
        EXPECT_EQ(DrawCounts(gl, "glDrawArrays", GL_LINES).size(), expected);
    }
    Scene->RemoveGraphicsObject(*duplicate);
}
TEST_F(SceneGraphRenderTest, PassOneDrawsInsideTriangleDepthSortingUnlessRenderingIDs)
{
    // No material sorts its translucency today, so the atom is filed in pass 1 by hand.
    CProbe& probe = AddProbe("sorted");
    CRenderPriorityGroup* world =
        Scene->GetPriorityGroup(CIndexedString("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber), true);
    CSceneAtom* atom = probe.GetSceneAtoms()[0].Get();
    // The atom is filed by pointer in sets ordered by the scene graph, so it is moved by erasing
    // it from one pass and inserting it in the other. The probe keeps owning it throughout.
    world->GetPass(RENDERPASS_Opaque).erase(atom);
    world->GetPass(RENDERPASS_SortedTranslucent).insert(atom);
    ClientRenderTargets::EnableRenderTargets(true);
    Target = ClientRenderTargets::CreateRenderTarget(C2DVector(64.0f, 64.0f), ANTIALIAS_None,
                                                     SURFACE_Color | SURFACE_RenderID, 0);
    Viewport->SetRenderTarget(Target.Get());
    RenderLogged();
    // The atom goes back to its regular pass before the first assertion, since a failed ASSERT
    // leaves the test at once and the probe would then be taken out of the scene with its atom in
    // a pass it was not filed in.
    world->GetPass(RENDERPASS_SortedTranslucent).erase(atom);
    world->GetPass(RENDERPASS_Opaque).insert(atom);
    ASSERT_EQ(Calls.size(), 2u);
    // The colour pass wraps pass 1 in triangle depth sorting; the ID pass draws the same atom
    // without it. After the frame the sorting is switched off again.
    EXPECT_TRUE(Calls[0].DepthSorting);
    EXPECT_FALSE(Calls[1].DepthSorting);
    EXPECT_TRUE(Calls[1].IDRendering);
    EXPECT_FALSE(CClientRenderer::IsTriangleDepthSorting());
}
TEST_F(SceneGraphRenderTest, TheRendererForgetsTheViewsOfADeadSceneGraphOrViewport)
{
    RenderLogged();
    // The last view a render makes current is the scene graph's own screen view. Its address would
    // dangle once the graph is destroyed, so the renderer must drop it then.
    EXPECT_EQ(CClientRenderer::GetClientView(), Scene->GetScreenView());
    CaptureStdoutOf([&] { Scene.reset(); });
    EXPECT_EQ(CClientRenderer::GetClientView(), nullptr);
    // The same check for the view that lives inside the viewport: the scene is already gone, so
    // the view is made current by hand before the viewport is released.
    CClientRenderer::SetClientView(&Viewport->GetClientView());
    Viewport = nullptr;
    EXPECT_EQ(CClientRenderer::GetClientView(), nullptr);
}
TEST_F(SceneGraphRenderTest, AtomsPastAFullScratchPadAreDrawnAfterTheSortedOnesInFilingOrder)
{
    CSmartPointer<CResourceObject_Material> material = Translucent();
    AddProbe("A 5", "PRIORITY_GROUP_WORLD", C3DVector(5, 0, 0), material.Get());
    AddProbe("B 50", "PRIORITY_GROUP_WORLD", C3DVector(50, 0, 0), material.Get());
    AddProbe("C 20", "PRIORITY_GROUP_WORLD", C3DVector(20, 0, 0), material.Get());
    AddProbe("D 60", "PRIORITY_GROUP_WORLD", C3DVector(60, 0, 0), material.Get());
    // Room for two sort nodes only.
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    pad.Reset();
    // Fills the thread's pad up to its last 64 bytes, so that the pass runs out while it builds
    // its list of sort nodes.
    ASSERT_NE(pad.Allocate(pad.GetSize() - 64), nullptr);
    const unsigned int marker = pad.GetMarker();
    const std::string out = RenderLogged();
    // The render gives back all it took from the pad and leaves the test's own block in place. The
    // pad is shared by the whole thread, so the test then resets it for those that follow.
    EXPECT_EQ(pad.GetMarker(), marker);
    pad.Reset();
    // The first two filed, at 5 and 50, got nodes and are sorted: 50, then 5. The others found no
    // room and follow unsorted, 20 before 60, although 60 is the farthest of all. One report
    // covers both of them.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"B 50", "A 5", "C 20", "D 60"}));
    EXPECT_EQ(CountReports(out), 1u);
}

TEST_F(SceneGraphRenderTest, ManyTranslucentAtomsSortTheSameWithOrWithoutRoomForTheSortArray)
{
    // Many ties, biases that push keys below zero and onto other atoms' keys: the order is the stable sort of the
    // filing order by decreasing key, whichever way the pass sorts.
    CSmartPointer<CResourceObject_Material> material = Translucent();
    struct CKeyed
    {
        float Key;
        std::string Label;
    };
    std::vector<CKeyed> expected;
    for (int i = 0; i < 150; ++i)
    {
        // Only eleven values of x, 5 to 15, are spread over 150 probes, so ties are frequent.
        const float x = static_cast<float>(5 + (i * 7) % 11);
        // The first matching rule wins. Every fifth key becomes 0, -30 gives keys from -25 to -15,
        // and +2 moves a key onto those of other atoms: probe 9 has x 13 and key 15, the same as
        // probe 47 with x 15 and no bias.
        const float bias = (i % 5 == 0) ? -x : (i % 7 == 0) ? -30.0f : (i % 3 == 0) ? 2.0f : 0.0f;
        const std::string label = std::to_string(i);
        // The bias is set after the probe was attached, without filing it again, so it has to be
        // read when the pass sorts.
        AddProbe(label, "PRIORITY_GROUP_WORLD", C3DVector(x, 0, 0), material.Get()).TranslucentSortBias = bias;
        expected.push_back(CKeyed{x + bias, label});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CKeyed& a, const CKeyed& b) { return a.Key > b.Key; });
    std::vector<std::string> order;
    for (const CKeyed& keyed : expected)
        order.push_back(keyed.Label);

    // Free bytes left in the pad: plenty, then enough for the 150 nodes (in blocks of 32) but not for the array.
    for (unsigned int free : {0u, 4000u})
    {
        // 0 stands for an untouched pad rather than for a full one: the filling step is skipped
        // for it.
        SCOPED_TRACE(free);
        Calls.clear();
        CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
        pad.Reset();
        if (free)
        {
            ASSERT_NE(pad.Allocate(pad.GetSize() - free), nullptr);
        }
        const unsigned int marker = pad.GetMarker();
        const std::string out = RenderLogged();
        EXPECT_EQ(pad.GetMarker(), marker);
        // Separates this case from the one with a full pad: room for the array is missing, but the
        // pass notices in time and sorts another way, without running out and without a report.
        EXPECT_FALSE(pad.HasRunOut());
        pad.Reset();
        EXPECT_EQ(Drawn(), order);
        EXPECT_EQ(CountReports(out), 0u);
    }
}
} // namespace

// [SECTION] Drawables that change the scene while they draw

namespace
{
// What the actor does on its first draw: leave the scene, lose its last owner, do either of these
// to the victim, or attach the newcomer. Failure messages show these as their plain numbers.
enum class EMidDraw
{
    LeaveSelf,
    DestroySelf,
    Detach,
    Destroy,
    Attach
};
} // namespace

TEST_F(SceneGraphRenderTest, DrawablesThatLeaveDieOrAddOthersWhileDrawnKeepThePassWhole)
{
    // "actor", "victim" and "mate" are filed in that order in one material, or the actor in a material of its own;
    // translucent, they draw by decreasing x. On its first draw the actor acts once. What changes during a pass
    // takes effect with the next one.
    const struct
    {
        bool Translucent;
        EMidDraw Action;
        bool OwnMaterial;
        // The expected labels of the two renders are listed alphabetically, not in draw order,
        // because the drawn labels are sorted before they are compared.
        std::vector<std::string> First;
        std::vector<std::string> Second;
    } cases[] = {
        {false, EMidDraw::LeaveSelf, true, {"actor", "mate", "victim"}, {"mate", "victim"}},
        {false, EMidDraw::LeaveSelf, false, {"actor", "mate", "victim"}, {"mate", "victim"}},
        {false, EMidDraw::DestroySelf, true, {"actor", "mate", "victim"}, {"mate", "victim"}},
        {false, EMidDraw::Detach, false, {"actor", "mate"}, {"actor", "mate"}},
        {false, EMidDraw::Destroy, false, {"actor", "mate"}, {"actor", "mate"}},
        {false, EMidDraw::Attach, false, {"actor", "mate", "victim"}, {"actor", "mate", "newcomer", "victim"}},
        {true, EMidDraw::LeaveSelf, true, {"actor", "mate", "victim"}, {"mate", "victim"}},
        {true, EMidDraw::DestroySelf, true, {"actor", "mate", "victim"}, {"mate", "victim"}},
        {true, EMidDraw::Detach, false, {"actor", "mate"}, {"actor", "mate"}},
        {true, EMidDraw::Destroy, false, {"actor", "mate"}, {"actor", "mate"}},
        {true, EMidDraw::Attach, false, {"actor", "mate", "victim"}, {"actor", "mate", "newcomer", "victim"}},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.Translucent ? "translucent " : "opaque ") +
                                 std::to_string(static_cast<int>(c.Action)) + (c.OwnMaterial ? " own" : "");
        auto material = [&](const char* name) {
            return c.Translucent ? Translucent() : CSmartPointer<CResourceObject_Material>(
                                                       new CResourceObject_Material(CString(name)));
        };
        CSmartPointer<CResourceObject_Material> shared = material("shared");
        CSmartPointer<CResourceObject_Material> own = material("own");
        const char* world = "PRIORITY_GROUP_WORLD";
        // The actor at 50 draws before the victim at 40, so a victim that is removed or destroyed
        // by it must not be drawn in the same pass. The newcomer at 45 would fit between them but
        // has to wait for the next render.
        CProbe& actor = AddProbe("actor", world, C3DVector(50, 0, 0), (c.OwnMaterial ? own : shared).Get());
        AddProbe("victim", world, C3DVector(40, 0, 0), shared.Get());
        AddProbe("mate", world, C3DVector(30, 0, 0), shared.Get());
        // Kept out of Probes so that indices 0 and 1 stay the actor and the victim, which is how
        // the action below reaches them.
        CSmartPointer<CProbe> newcomer = new CProbe("newcomer", Calls);
        newcomer->Position = C3DVector(45, 0, 0);
        newcomer->SetPriorityGroup(GroupName(world));
        newcomer->SetMaterial(shared.Get(), 0);
        // With the test's own references gone, only the drawables hold the materials. An actor
        // with its own material can then take that material with it while it is being drawn.
        shared = nullptr;
        own = nullptr;

        bool acted = false;
        actor.OnRender = [&, action = c.Action] {
            // The actor may still be in the scene for the second render; without this guard it
            // would act again and the expected second list would not hold.
            if (acted)
                return;
            acted = true;
            switch (action)
            {
            case EMidDraw::LeaveSelf: Scene->RemoveGraphicsObject(*Probes[0]); break;
            // Probes holds the only owning reference, so this destroys the probe during its own
            // draw. The actor reference from above must not be used from here on.
            case EMidDraw::DestroySelf: Probes[0] = nullptr; break;
            case EMidDraw::Detach: Scene->RemoveGraphicsObject(*Probes[1]); break;
            case EMidDraw::Destroy: Probes[1] = nullptr; break;
            case EMidDraw::Attach: Scene->AddGraphicsObject(*newcomer); break;
            }
        };
        auto drawnSorted = [&] {
            std::vector<std::string> labels = Drawn();
            std::sort(labels.begin(), labels.end());
            Calls.clear();
            return labels;
        };
        CSceneGraph::RenderedFrameCount = 77;
        std::string log = RenderLogged();
        const std::vector<std::string> first = drawnSorted();
        EXPECT_EQ(first, c.First) << name;
        // Every survivor that was drawn, the actor that left included, knows it was drawn this frame.
        for (const auto& probe : Probes)
        {
            // Entries nulled by the action are skipped, and so are probes that were taken out
            // before their turn, as they were never stamped with the frame.
            if (!probe || !std::count(first.begin(), first.end(), static_cast<CProbe&>(*probe).Label))
                continue;
            EXPECT_EQ(probe->LastRenderedFrame, 77u) << name << " " << static_cast<CProbe&>(*probe).Label;
        }
        // The emptied bucket and the entries of leavers are gone once the pass is over.
        const CRenderPriorityGroup& group = *Scene->GetPriorityGroup(GroupName(world), !c.Translucent);
        const ERenderPass pass = c.Translucent ? RENDERPASS_Translucent : RENDERPASS_Opaque;
        // The shared material's bucket is the only one left. In the cases with an own material the
        // actor is the one that goes, so its bucket must have been removed as well.
        EXPECT_EQ(Buckets(group, pass).size(), 1u) << name;
        EXPECT_EQ(CountFiledAtoms(*Scene), c.Second.size()) << name;
        log += RenderLogged();
        EXPECT_EQ(drawnSorted(), c.Second) << name;
        EXPECT_EQ(CountReports(log), 0u) << name << log;

        // Empties the scene for the next case. The loop also passes probes that the action already
        // took out, and the newcomer, handled after it, was attached in the Attach cases only.
        for (const auto& probe : Probes)
            if (probe)
                Scene->RemoveGraphicsObject(*probe);
        Scene->RemoveGraphicsObject(*newcomer);
        Probes.clear();
    }
}

namespace
{
// Draws nothing of its own: what is counted is the scene graph's walk around it.
class CSilentDrawable : public CGraphicsObjectBase
{
public:
    // CProbe copies a label and a scissor box on each draw, which allocates. This drawable only
    // raises a counter, so it adds nothing to the number being measured.
    CSilentDrawable() : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()) {}
    void RenderAtom(const CClientView&, const CSceneAtom*, bool) override { ++Draws; }
    unsigned int Draws = 0;
};
} // namespace

TEST_F(SceneGraphRenderTest, WarmRendersAllocateNothing)
{
    CSmartPointer<CResourceObject_Material> material = Translucent();
    std::vector<CSmartPointer<CSilentDrawable>> drawables;
    for (int i = 0; i < 6; ++i)
    {
        drawables.emplace_back(new CSilentDrawable);
        CSilentDrawable& drawable = *drawables.back();
        drawable.Position = C3DVector(10.0f + i, 0.0f, 0.0f);
        drawable.SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_WORLD"), CIndexedString::NoNumber));
        // Odd drawables are translucent and even ones opaque, three of each, so the count covers
        // both the bucket walk and the sorted pass.
        if (i % 2 == 1)
            drawable.SetMaterial(material.Get(), 0);
        Scene->AddGraphicsObject(drawable);
    }
    CGraphicsObject_Debug& debug = *Scene->GetDebugObject();
    // The frame calls Render directly and not through RenderLogged, because capturing the output
    // could allocate by itself. The per-frame line puts the debug drawable's filling and emptying
    // under the count too.
    auto frame = [&] {
        debug.DrawLine(C3DVector(10, -1, 0), C3DVector(10, 1, 0), CColor(1, 0, 0, 1), false);
        Scene->UpdateSceneGraphElements();
        Viewport->Render(true);
    };
    // Five frames to warm up: the first ones start the renderer, make the defaults and let
    // containers grow to their working size. Only what follows is expected to run without
    // allocations.
    CaptureStdoutOf([&] {
        for (int i = 0; i < 5; ++i)
            frame();
    });
    // Allocations made by the GL driver are outside the engine's control, so they are left out
    // before the starting count is taken.
    AllocationCounter::IgnoreGLDriverCallers();
    const size_t before = AllocationCounter::CountOutsideIgnored();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(AllocationCounter::CountOutsideIgnored() - before, 0u) << AllocationCounter::FirstCallers();
    // 5 warm-up frames and 10 measured ones, one draw in each. This proves that the frames really
    // drew and the zero above does not come from skipped work.
    EXPECT_EQ(drawables[0]->Draws, 15u);
    // The drawables are owned by this test's local vector, so they leave the scene before the
    // vector goes out of scope.
    for (auto& drawable : drawables)
        Scene->RemoveGraphicsObject(*drawable);
}
