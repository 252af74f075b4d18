#pragma once
// Shows the mini-map of its name: the map's picture stretched over the widget and one icon per registered object at
// the object's place within the map's box, rebuilt every frame so the icons follow their objects. Until a map of
// that name exists it draws only its own material and looks again each frame.

#include "framework/UI/MiniMapManager.h"
#include "framework/UI/UIWidget.h"

class CMiniMapWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMiniMapWidget(const CIndexedString& name) : CUIWidget(name) {}
    explicit CMiniMapWidget(const CString& name) : CUIWidget(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                         const CWidgetRenderSettings& parent) override;

    CMiniMap* GetMap() const { return Map.Get(); }

    CString MapName;
    CSmartPointer<CResourceObject_Material> DefaultIconMaterial;
    bool FlipX = false;
    bool FlipY = false;

private:
    // Held, so a map replaced under its name stays whole while this widget shows it; a removed map is destroyed
    // outright and this pointer goes null.
    CSmartPointer<CMiniMap> Map;
};

DECLARE_OBJECT_CLASS_RECORD(CMiniMapWidget)
