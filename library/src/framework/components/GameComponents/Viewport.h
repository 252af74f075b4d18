#pragma once
// One view of a scene graph on the screen, drawn by the view manager in its turn.

#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CRenderTarget;
class CSceneGraph;

class CViewport : public CSharedObject
{
public:
    ~CViewport() override = default;

    // Renders the viewport's scene graph from its camera; the flag is handed on to the scene graph.
    virtual void Render(bool flag);
    // The viewport's own render target, or the application window's when it has none; null without either.
    virtual CRenderTarget* GetRenderTarget() const;

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }
    CClientView& GetClientView() { return View; }
    const CClientView& GetClientView() const { return View; }
    // Width and height of the client view's rectangle.
    C2DVector GetExtents() const
    {
        const float* rect = View.GetViewportRect();
        return C2DVector(rect[2] - rect[0], rect[3] - rect[1]);
    }

    // The scene graph drawn; not owned.
    CSceneGraph* GetSceneGraph() const { return SceneGraph; }
    void SetSceneGraph(CSceneGraph* sceneGraph) { SceneGraph = sceneGraph; }

    EViewMode ViewMode = VIEWMODE_Normal;
    // Non-zero: the viewport is drawn.
    int Enabled = 1;
    // EClearFlags: colour, depth and stencil.
    unsigned int ClearFlags = 7;
    CColor ClearColor = CColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Bit 1 is handed on to the scene graph.
    unsigned int Flags = 0;

private:
    CSceneGraph* SceneGraph = nullptr;
    CString Name;
    CClientView View;
};
