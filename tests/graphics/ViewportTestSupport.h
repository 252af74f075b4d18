#pragma once
// A scene graph drawn through a viewport onto a 64 x 64 render target, for the tests that read back pixels.

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/graphics/SceneGraph.h"
#include "support/StdoutCapture.h"

#include <memory>

// The renderer starts afresh; the view is a Z-up camera at the origin looking along +x, 90 degrees wide, with planes
// at 1 and 100.
inline void StartTestViewport(std::unique_ptr<CSceneGraph>& scene, CSmartPointer<CRenderTarget>& target,
                              CSmartPointer<CViewport>& viewport)
{
    CClientRenderer::ReleaseClientRenderer();
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    CaptureStdoutOf([&] { scene.reset(new CSceneGraph); });
    target = ClientRenderTargets::CreateRenderTarget(C2DVector(64.0f, 64.0f), ANTIALIAS_None, SURFACE_Color, 0);
    viewport = new CViewport(scene.get(), target.Get());
    CClientView& view = viewport->GetClientView();
    view.SetViewportRect(0.0f, 0.0f, 63.0f, 63.0f);
    view.SetNearPlane(1.0f);
    view.SetFarPlane(100.0f);
    view.SetXFOV(90.0f);
    view.SetProjectionMatrix(CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0));
}
