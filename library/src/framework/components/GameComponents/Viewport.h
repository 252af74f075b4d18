#pragma once
// One view of a scene graph on the screen, drawn by the view manager in its turn.

#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

class CRenderTarget;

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

private:
    CString Name;
    CClientView View;
};
