#pragma once
// Reserves a rectangle of a screen for a 3D view: it finds or creates a named viewport of the view manager, keeps the
// viewport's pixels on the rectangle at which the widget was last drawn, binds it to a named scene graph and gives it
// the camera of the object an object property names. It draws nothing itself.

#include "framework/UI/UIWidget.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/WorldObjectBase.h"

class CProperty;

class CUIViewportWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIViewportWidget(const CIndexedString& name) : CUIWidget(name) {}
    explicit CUIViewportWidget(const CString& name) : CUIWidget(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    // Notes the drawn bounds; adds nothing.
    void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                         const CWidgetRenderSettings& parent) override;
    void OnResize() override { RecalculateViewport(); }
    void OnMove() override { RecalculateViewport(); }
    void OnShow() override;
    // Removes and deletes a viewport it created. The widget's base work does not run here.
    void OnClosed() override;

    // The viewport's pixel rectangle from the drawn bounds (or the widget's own before the first build).
    void RecalculateViewport();
    // Adds the camera of the object the camera property names, once per object.
    void UpdateViewportCamera();

    CViewport* GetViewport() const { return Viewport.Get(); }
    bool OwnsViewport() const { return OwnViewport; }

    CString ViewportName;
    CString SceneGraphName;
    int PlayerIndex = -1;
    CString CameraPropertyPath;
    unsigned int ClearFlags = 7;
    float DepthOrder = 0.0f;

protected:
    CSmartPointer<CViewport> Viewport;
    bool OwnViewport = false;

private:
    C3DBox RenderedBounds;
    CWeakPointer<CWorldObjectBase> CameraObject;
};

DECLARE_OBJECT_CLASS_RECORD(CUIViewportWidget)
