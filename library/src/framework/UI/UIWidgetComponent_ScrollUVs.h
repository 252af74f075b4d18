#pragma once
// Scrolls its widget's texture coordinates by "Speed" per second; the offset stays within -1..1 and carries on
// across shows.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_ScrollUVs : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ScrollUVs() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override { settings.UVOffset = Offset; }

    C2DVector Offset = C2DVector(0.0f, 0.0f);
    C2DVector Speed = C2DVector(0.1f, 0.1f);
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ScrollUVs)
