#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, so a run shows the device at work. It also makes a texture
// in code, builds a heightmap and a tile sheet from its pixels and then uploads it, and loads the demo's material and
// builds the program of its shader. After every update it clears the window's view and draws quads into it, and while
// the first mouse button (or a finger) is held it marks the first cursor on top. A canvas drawn in software shows
// on a quad of its own.

#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <memory>

class CClientShader;
class CClientView;
class CResourceObject_DynamicTexture;
class CResourceObject_FlipbookTexture;
class CResourceObject_Material;
class CVertexBuffer;

class CGameComponent_RenderDemo : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_RenderDemo(const CIndexedString& name);
    ~CGameComponent_RenderDemo() override;

    void Update(float dt) override;
    // Draws the frame, as the scene graph will once viewports exist: it runs before the framework renders and swaps.
    void PostWorldUpdate(float dt) override;

    // The program, once built.
    const CClientShader* GetShader() const { return Shader.get(); }
    // The view of the last frame drawn; null before the first.
    const CClientView* GetView() const { return View.get(); }
    // The gradient texture and what is built from it, once made.
    CResourceObject_Texture* GetTexture() const { return Texture.Get(); }
    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }
    CResourceObject_2DTileSheet* GetTileSheet() const { return TileSheet.Get(); }

    // The material, once loaded.
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }

    // The material the demo draws with.
    static const char* const MaterialFile;

    // Fills a square of MarkerSize pixels centred on the first cursor while the first mouse button is held; nothing
    // without a GL context or a window.
    static void DrawCursorMarker();
    static const int MarkerSize = 24;

private:
    // Built before the texture's first upload, which drops its pixels.
    void MakeTextureData();
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();
    void DrawFrame();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_2DTileSheet> TileSheet;
    CSmartPointer<CResourceObject_Material> Material;
    std::unique_ptr<CClientView> View;
    std::unique_ptr<CVertexBuffer> Quad;
    // Made in code: blended over the lantern material, with the gradient texture; a flip-book's material.
    void MakeMaterials();
    CSmartPointer<CResourceObject_Material> Translucent;
    CSmartPointer<CResourceObject_FlipbookTexture> FlipBook;
    CSmartPointer<CResourceObject_Material> Animated;
    float Time = 0.0f;

    // A canvas drawn in software (shapes, a gradient and a small vector scene) on its own quad at the bottom right.
    void MakeCanvas();
    void DrawCanvas();
    CSmartPointer<CResourceObject_DynamicTexture> Canvas;
    CSmartPointer<CResourceObject_Material> CanvasMaterial;
    std::unique_ptr<CVertexBuffer> CanvasQuad;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
