#pragma once
// Keeps the viewports, in drawing order.

#include "framework/components/GameComponents/Viewport.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CGameComponent_ViewManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_ViewManager(const CIndexedString& name);

    unsigned int GetNumViewports() const { return static_cast<unsigned int>(Viewports.size()); }
    // A slot may be null; null past the end.
    CViewport* GetViewport(unsigned int index) const
    {
        return index < Viewports.size() ? Viewports[index].Get() : nullptr;
    }
    // The first viewport of that name, or null.
    CViewport* GetViewportByName(const CString& name) const
    {
        for (const CSmartPointer<CViewport>& viewport : Viewports)
            if (viewport && viewport->GetName() == name)
                return viewport.Get();
        return nullptr;
    }
    // Appends a viewport (null keeps an empty slot); the manager holds it.
    void AddViewport(CViewport* viewport) { Viewports.emplace_back(viewport); }

private:
    std::vector<CSmartPointer<CViewport> > Viewports;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_ViewManager)
