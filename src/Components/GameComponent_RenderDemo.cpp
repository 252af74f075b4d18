#include "Components/GameComponent_RenderDemo.h"

#include "Components/AppClassHolder.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/game/Application.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControlBase.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_RenderDemo, &Class_CGameComponent)

namespace
{
CAppClassHolder RenderDemoHolder(Class_CGameComponent_RenderDemo);
}

CGameComponent_RenderDemo::CGameComponent_RenderDemo(const CIndexedString& name) : CGameComponent(name)
{
}

// The program's GL objects follow the context rule: gone with a lost context, never deleted in another.
CGameComponent_RenderDemo::~CGameComponent_RenderDemo() = default;

void CGameComponent_RenderDemo::Update(float dt)
{
    CGameComponent::Update(dt);
    ClearScreen();
    DrawCursorMarker();
    // Nothing to draw with until a window has made its context current.
    if (Shader || CHostGLContext::GetCurrentGeneration() == 0)
        return;
    CClientRenderer::CreateClientRenderer();
    Shader.reset(new CClientShader());
    Shader->Init("demo", std::vector<CShaderSource>());
}

// Stand-ins until the demo draws with materials: scissored clears through the GL table, leaving the GL state as they
// found it.
namespace
{
void FillRectangle(int x, int y, int width, int height, float red, float green, float blue)
{
    GLint scissor[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GHostGL.GetIntegerv(GL_SCISSOR_BOX, scissor);
    GHostGL.GetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    GHostGL.GetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    const GLboolean scissorOn = GHostGL.IsEnabled(GL_SCISSOR_TEST);

    GHostGL.Enable(GL_SCISSOR_TEST);
    GHostGL.Scissor(x, y, width, height);
    GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GHostGL.ClearColor(red, green, blue, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);

    GHostGL.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    GHostGL.ColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    GHostGL.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissorOn)
        GHostGL.Disable(GL_SCISSOR_TEST);
}

const CClientWindow* DrawingWindow()
{
    QELApplication* app = QELApplication::GlobalApplication;
    if (CHostGLContext::GetCurrentGeneration() == 0 || !app || !app->Window)
        return nullptr;
    return app->Window.Get();
}
} // namespace

void CGameComponent_RenderDemo::ClearScreen()
{
    const CClientWindow* window = DrawingWindow();
    if (!window)
        return;
    const CWindowViewport viewport = window->GetViewport();
    FillRectangle(0, 0, static_cast<int>(viewport.Right) + 1, static_cast<int>(viewport.Bottom) + 1, 0.1f, 0.2f,
                  0.15f);
}

void CGameComponent_RenderDemo::DrawCursorMarker()
{
    const CClientWindow* window = DrawingWindow();
    if (!window)
        return;
    CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const CInputControlBase* button = controls.GetControl(EGameInputControl_Key_Mouse1_Left);
    const auto* cursorX = dynamic_cast<const CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_XAxis));
    const auto* cursorY = dynamic_cast<const CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_YAxis));
    if (!button || !button->GetHeld() || !cursorX || !cursorY)
        return;
    const CWindowViewport viewport = window->GetViewport();
    // The cursor runs 0..1 over the inclusive viewport; GL counts rows from the bottom.
    const int x = static_cast<int>(viewport.Left + cursorX->Value * (viewport.Right - viewport.Left) + 0.5f);
    const int y = static_cast<int>(viewport.Bottom - cursorY->Value * (viewport.Bottom - viewport.Top) + 0.5f);
    FillRectangle(x - MarkerSize / 2, y - MarkerSize / 2, MarkerSize, MarkerSize, 1.0f, 0.5f, 0.0f);
}
