#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, so a run shows the device at work. It also makes a texture
// in code, builds a heightmap and a tile sheet from its pixels and then uploads it.

#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <memory>

class CClientShader;

class CGameComponent_RenderDemo : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_RenderDemo(const CIndexedString& name);
    ~CGameComponent_RenderDemo() override;

    void Update(float dt) override;

    // The program, once built.
    const CClientShader* GetShader() const { return Shader.get(); }
    // The gradient texture and what is built from it, once made.
    CResourceObject_Texture* GetTexture() const { return Texture.Get(); }
    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }
    CResourceObject_2DTileSheet* GetTileSheet() const { return TileSheet.Get(); }

private:
    // Built before the texture's first upload, which drops its pixels.
    void MakeTextureData();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_2DTileSheet> TileSheet;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
