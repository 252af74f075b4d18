#pragma once
// Turns its widget's quads: its "rotation" goes into the render settings.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_Rotate : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_Rotate() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override { settings.Rotation = Rotation; }

    float Rotation = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_Rotate)
