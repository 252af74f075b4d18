#pragma once
// Shared by the drawable tests: the headless context with a fresh working folder, a material whose shader draws
// vertex colour times texture, a scene graph drawn through a 64 x 64 viewport and pixels read back.

#include "SceneGraphTestSupport.h"

#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"
#include "support/GLTestContext.h"

#include <memory>
#include <string>
#include <vector>

namespace DrawableTestSupport
{
const char* const VertexSource = "attribute vec3 InputPosition;\nattribute vec4 InputColor;\n"
                                 "attribute vec2 InputTexCoord0;\nuniform mat4 WorldViewProjectionMatrix;\n"
                                 "varying vec4 Colour;\nvarying vec2 UV;\nvoid main() {\n"
                                 "  gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);\n"
                                 "  Colour = InputColor; UV = InputTexCoord0;\n}\n";
const char* const FragmentSource = "precision mediump float;\nvarying vec4 Colour;\nvarying vec2 UV;\n"
                                   "uniform sampler2D texture0;\n"
                                   "void main() { gl_FragColor = Colour * texture2D(texture0, UV); }\n";
} // namespace DrawableTestSupport

// Vertex colour times the texture of stage 0 (the default checker without one), no culling, no depth test.
inline CSmartPointer<CResourceObject_Material> MakeDrawingMaterial(const char* name,
                                                                   CResourceObject_Texture* texture = nullptr)
{
    RegisterFrameworkReaders();
    CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString(name) + ".shd");
    const auto root = ParseXml(std::string("<object class=\"CResourceObject_Shader\"><object "
                                           "class=\"CPixelShaderTechnique_Programmable\" name=\"Default\" "
                                           "Platform=\"opengl\" num_textures=\"1\"><source type=\"vertex\">") +
                               DrawableTestSupport::VertexSource + "</source><source type=\"fragment\">" +
                               DrawableTestSupport::FragmentSource + "</source></object></object>");
    CaptureStdoutOf([&] { shader->ReadFromXML(*root); });
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString(name));
    material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
    material->SetShaderResource(shader.Get(), 0);
    material->EnableBackfaceCulling(false, 0);
    material->SetDepthTestFunction(RSZTEST_Always, 0);
    material->SetTexture(texture, 0, 0);
    return material;
}

class DrawableTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
        CClientRenderer::CreateClientRenderer();
        Target.reset(ClientRenderTargets::CreateRenderTarget(C2DVector(64, 64), ANTIALIAS_None, 1, 0));
        Viewport = new CViewport(&Graph, Target.get());
        Viewport->SetViewport(C2DVector(0, 0), C2DVector(64, 64));
    }
    void TearDown() override
    {
        CClientRenderer::SetClientView(nullptr);
        Viewport = nullptr;
        CaptureStdoutOf([] {
            CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
            CClientRenderer::SetIndexBuffer(nullptr);
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // An orthographic camera over the world rectangle, set up as the screen view is (y up, depth -10..10).
    void UseOrthographicCamera(const C2DBounds& bounds)
    {
        CClientView& view = Viewport->GetClientView();
        view.SetProjectionType(PROJECTION_Orthographic);
        view.SetWorldBasis(Y_Up);
        view.SetNearPlane(10.0f);
        view.SetFarPlane(-10.0f);
        view.SetOrthoBounds(bounds);
    }

    // Draws the scene graph once through the viewport; what it printed.
    std::string Render(CViewport* viewport = nullptr)
    {
        return CaptureStdoutOf([&] { (viewport ? viewport : Viewport.Get())->Render(false); });
    }

    // Draws one atom outside a scene-graph render, in the viewport's view; what it printed.
    std::string DrawAtom(CGraphicsObjectBase& object, const CSceneAtom* atom)
    {
        CClientView& view = Viewport->GetClientView();
        return CaptureStdoutOf([&] {
            CClientRenderer::SetClientView(&view);
            object.RenderAtom(view, atom, false);
            CClientRenderer::SetClientView(nullptr);
        });
    }

    // RGBA of the pixel, counted from the bottom-left.
    std::vector<unsigned char> Pixel(int x, int y)
    {
        std::vector<unsigned char> rgba(4);
        GHostGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    CTempWorkingFolder Folder;
    CSceneGraph Graph;
    std::unique_ptr<CRenderTarget> Target;
    CSmartPointer<CViewport> Viewport;
};

// Reads one vertex of a buffer of the coloured, textured layout.
struct CReadVertex
{
    C3DVector Position;
    CColor Color;
    C2DVector UV;
};

inline CReadVertex ReadVertex(const CVertexBuffer& buffer, unsigned int index)
{
    const int size = buffer.GetFormat().GetVertexSize();
    const float* f = reinterpret_cast<const float*>(buffer.GetRawVertexPtr() + static_cast<size_t>(index) * size);
    return CReadVertex{C3DVector(f[0], f[1], f[2]), CColor(f[3], f[4], f[5], f[6]), C2DVector(f[7], f[8])};
}
