#include "framework/components/GameComponents/Viewport.h"

#include "Platform/Platform_Blackberry/ClientWindow_OpenGLWindowed.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/game/Application.h"
#include "framework/graphics/SceneGraph.h"

CViewport::CViewport(CSceneGraph* sceneGraph, CRenderTarget* target)
    : View(Z_Up, PROJECTION_Perspective), SceneGraph(sceneGraph), RenderTarget(target)
{
}

void CViewport::Render(bool flag)
{
    if (SceneGraph)
    {
        SceneGraph->RenderViewport(*this, flag);
        return;
    }
    CClientRenderer::SetClientView(&View);
    CClientRenderer::ClearCurrentView(CColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0, ClearFlags);
    CClientRenderer::SetClientView(nullptr);
}

CRenderTarget* CViewport::GetRenderTarget() const
{
    if (CRenderTarget* own = RenderTarget.Get())
        return own;
    const QELApplication* application = QELApplication::GlobalApplication;
    const auto* window =
        application ? dynamic_cast<const CClientWindow_OpenGLWindowed*>(application->Window.Get()) : nullptr;
    return window ? const_cast<CRenderTargetOpenGL*>(window->GetRenderTarget()) : nullptr;
}

void CViewport::SetRenderTarget(CRenderTarget* target)
{
    RenderTarget = target;
}

C2DVector CViewport::GetExtents() const
{
    const float* rect = View.GetViewportRect();
    return C2DVector(rect[2] - rect[0], rect[3] - rect[1]);
}

CViewport::~CViewport() = default;
