#pragma once
// The demo's stand-in for the scene graph and its viewports: on its first update with a GL context it starts the
// renderer and builds a program from the built-in shaders, so a run shows the device at work. While the first mouse
// button (or a finger) is held it marks the first cursor on the screen.

#include "framework/game/GameComponent.h"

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

    // Fills the window with the demo's background; nothing without a GL context or a window.
    static void ClearScreen();
    // Fills a square of MarkerSize pixels centred on the first cursor while the first mouse button is held; nothing
    // without a GL context or a window.
    static void DrawCursorMarker();
    static const int MarkerSize = 24;

private:
    std::unique_ptr<CClientShader> Shader;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
