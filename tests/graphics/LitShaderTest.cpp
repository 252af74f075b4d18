// The engine's lit shader (resources/shaders, as the demo ships it) under the scene graph's lights: a point light
// brightens the side of a mesh facing it within its range and nothing beyond. The demo's fogged copy of it fades the
// mesh into the scene graph's fog while that is on, and only then.

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/SceneGraph.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/ViewportTestSupport.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace
{
class LitShaderTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(Folder.Path()) / "resources");
        fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources" / "shaders",
                 fs::path(Folder.Path()) / "resources" / "shaders", fs::copy_options::recursive);
        fs::create_directories(fs::path(Folder.Path()) / "resources" / "hollowpinestorm");
        fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources" / "hollowpinestorm" / "shaders",
                 fs::path(Folder.Path()) / "resources" / "hollowpinestorm" / "shaders", fs::copy_options::recursive);
        StartTestViewport(Scene, Target, Viewport);

        // A grey sphere of radius 1 at x = 10, its normals turned outwards, on the lit shader.
        Source = CMeshUtil::GenerateSphereMesh(CString("lit_sphere"), 1.0f, 16);
        for (C3DVector& normal : Source->Normals)
            normal = -normal;
        Mesh = new CResourceObject_TriangleMesh(*Source);
        Material = new CResourceObject_Material(CString("lit_grey"));
        CaptureStdoutOf([&] {
            Material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                            CFile("resources/shaders/default_lit_fogoff.shd"),
                                            Class_CResourceObject_Shader, true)),
                                        0);
        });
        Material->SetDiffuseColor(CColor(0.4f, 0.4f, 0.4f, 1.0f), 0);
        // The generator winds the sphere inwards: both faces drawn, the nearest wins.
        Material->EnableBackfaceCulling(false, 0);
        Viewport->ClearColor = CColor(0.0f, 0.0f, 1.0f, 1.0f);
        Sphere.reset(new CGraphicsObject_Mesh(Class_CGraphicsObjectBase.GetUniqueObjectName()));
        Sphere->SetMeshResource(*Mesh);
        Sphere->SetMaterial(Material.Get(), 0);
        Sphere->Position = C3DVector(10.0f, 0.0f, 0.0f);
        Scene->AddGraphicsObject(*Sphere);
    }

    void TearDown() override
    {
        CClientRenderer::SetClientView(nullptr);
        ClientRenderTargets::EnableRenderTargets(false);
        Viewport = nullptr;
        CaptureStdoutOf([&] {
            Scene->RemoveGraphicsObject(*Sphere);
            Scene.reset();
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
        CClientRenderer::ReleaseClientRenderer();
    }

    // Red of the middle of the sphere, the point nearest the camera.
    int MiddleRed() { return MiddlePixel()[0]; }
    std::array<int, 3> MiddlePixel()
    {
        CaptureStdoutOf([&] { Viewport->Render(true); });
        unsigned char rgba[4] = {0, 0, 0, 0};
        GHostGL.ReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    CTempWorkingFolder Folder;
    std::unique_ptr<CSceneGraph> Scene;
    CSmartPointer<CRenderTarget> Target;
    CSmartPointer<CViewport> Viewport;
    CSmartPointer<CResourceObject_RawTriangleMesh> Source;
    CSmartPointer<CResourceObject_TriangleMesh> Mesh;
    CSmartPointer<CResourceObject_Material> Material;
    std::unique_ptr<CGraphicsObject_Mesh> Sphere;
};
} // namespace

TEST_F(LitShaderTest, APointLightBrightensTheSideFacingItWithinItsRangeOnly)
{
    const int unlit = MiddleRed();
    // The sphere covers the middle: not the clear colour.
    ASSERT_GT(unlit, 0);

    CSmartPointer<CGraphicsObject_Light> light = new CGraphicsObject_Light(CIndexedString("lamp", CIndexedString::NoNumber));
    light->LightType = CGraphicsObject_Light::LightType_Point;
    light->AttenuationMode = ATTENUATION_Linear;
    light->Range = 6.0f;
    // Far beyond its range, on the camera's side: no change.
    light->Position = C3DVector(1.0f, 0.0f, 0.0f);
    Scene->AddLight(*light);
    EXPECT_NEAR(MiddleRed(), unlit, 2);

    // Two units in front of the sphere's near side: two thirds of the light's strength.
    light->Position = C3DVector(7.0f, 0.0f, 0.0f);
    const int lit = MiddleRed();
    EXPECT_GT(lit, unlit + 15) << unlit;

    // Behind the sphere, within range of its far side only: the near side stays as it was.
    light->Position = C3DVector(13.0f, 0.0f, 0.0f);
    EXPECT_NEAR(MiddleRed(), unlit, 2);
    Scene->RemoveLight(*light);
}

TEST_F(LitShaderTest, TheDemosFoggedShaderFadesIntoTheFogOnlyWhileItIsOn)
{
    CaptureStdoutOf([&] {
        Material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                        CFile("resources/hollowpinestorm/shaders/lit_fog.shd"),
                                        Class_CResourceObject_Shader, true)),
                                    0);
    });
    ASSERT_NE(Material->GetShaderResource(0), nullptr);
    const std::array<int, 3> clear = MiddlePixel();
    ASSERT_GT(clear[0], 0);
    EXPECT_NEAR(clear[1], clear[0], 2);

    // The sphere's near side is 9 units away: half way into a green fog from 8 to 10.
    Scene->EnableGlobalFog(true);
    Scene->SetGlobalFogAttenuationMode(FOG_Linear);
    Scene->SetGlobalFogColor(CColor(0.0f, 1.0f, 0.0f, 1.0f));
    Scene->SetGlobalFogDistances(8.0f, 10.0f);
    const std::array<int, 3> half = MiddlePixel();
    EXPECT_NEAR(half[0], clear[0] / 2, 8);
    EXPECT_NEAR(half[1], clear[1] / 2 + 128, 8);
    // Wholly inside a fog that ends before it.
    Scene->SetGlobalFogDistances(1.0f, 2.0f);
    const std::array<int, 3> inside = MiddlePixel();
    EXPECT_LE(inside[0], 2);
    EXPECT_GE(inside[1], 253);

    // Switched off, the fog values the shader still holds no longer apply.
    Scene->EnableGlobalFog(false);
    const std::array<int, 3> after = MiddlePixel();
    EXPECT_NEAR(after[0], clear[0], 2);
    EXPECT_NEAR(after[1], clear[1], 2);
}
