#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, then loads the demo's material and builds the program of
// its shader, so a run shows the device at work.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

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

    // The material, once loaded.
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }

    // The material the demo draws with.
    static const char* const MaterialFile;

private:
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Material> Material;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
