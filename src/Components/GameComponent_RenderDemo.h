#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, then loads the demo's material and builds the program of
// its shader; after every update it clears the window's view and draws into it, so a run shows the device at work.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <memory>

class CClientShader;
class CClientView;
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

    // The material, once loaded.
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }

    // The material the demo draws with.
    static const char* const MaterialFile;

private:
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();
    void DrawFrame();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Material> Material;
    std::unique_ptr<CClientView> View;
    std::unique_ptr<CVertexBuffer> Quad;
    // Made in code: blended over the lantern material.
    CSmartPointer<CResourceObject_Material> Translucent;
    float Time = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
