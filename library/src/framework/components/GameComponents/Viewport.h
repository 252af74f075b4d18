#pragma once
// One view of a scene graph on the screen, drawn by the view manager in its turn.

#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CSceneGraph;

class CViewport : public CSharedObject
{
public:
    // Neither is owned; the scene graph may be null (the viewport is then only cleared) and so may the target (the
    // window's is used).
    explicit CViewport(CSceneGraph* sceneGraph = nullptr, CRenderTarget* target = nullptr);
    // Out of line: the weak target link needs the complete render target class.
    ~CViewport() override;

    // Renders the viewport's scene graph from its camera; the flag is handed on to the scene graph.
    virtual void Render(bool flag);
    // The viewport's own render target, or the application window's when it has none; null without either.
    virtual CRenderTarget* GetRenderTarget() const;
    // A weak reference: the viewport does not keep the target alive.
    void SetRenderTarget(CRenderTarget* target);

    CSceneGraph* GetSceneGraph() const { return SceneGraph; }
    void SetSceneGraph(CSceneGraph* sceneGraph) { SceneGraph = sceneGraph; }

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }
    CClientView& GetClientView() { return View; }
    const CClientView& GetClientView() const { return View; }
    // The view's rectangle in pixels: position (left, top) and size.
    void SetViewport(const C2DVector& position, const C2DVector& size) { View.SetViewport(position, size); }
    // Width and height of the view's rectangle (right - left, bottom - top).
    C2DVector GetExtents() const;

    // Handed to the view at every render.
    EViewMode ViewMode = VIEWMODE_Normal;
    // Zero: neither cleared nor drawn; only the debug text shows.
    int Enabled = 1;
    // The buffers cleared before drawing (1 colour, 2 depth, 4 stencil).
    unsigned int ClearFlags = 7;
    CColor ClearColor = CColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Bit 1 is the second render switch; nothing reads it.
    unsigned int Flags = 0;

private:
    CString Name;
    CClientView View;
    CSceneGraph* SceneGraph;
    CWeakPointer<CRenderTarget> RenderTarget;
};
