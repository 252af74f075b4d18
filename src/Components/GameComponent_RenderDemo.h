#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, so a run shows the device at work. It also makes a texture
// in code, builds a heightmap and a tile sheet from its pixels and then uploads it, and loads the demo's material and
// builds the program of its shader.

#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <memory>

class CClientShader;
class CResourceObject_Material;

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

    // The material, once loaded.
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }

    // The material the demo draws with.
    static const char* const MaterialFile;

private:
    // Built before the texture's first upload, which drops its pixels.
    void MakeTextureData();
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_2DTileSheet> TileSheet;
    CSmartPointer<CResourceObject_Material> Material;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
