#pragma once
// Paints its widget with a colour curve over the time since the widget was shown; with "loop" the time wraps by the
// last key's time.

#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/Distribution.h"

class CUIWidgetComponent_AnimateColor : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_AnimateColor() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // A loop whose last key is at 0 or earlier holds.
    void Update(float dt) override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override { settings.Color = Colors.GetValue(Time); }
    void OnShow() override;

    bool Loop = false;
    float Time = 0.0f;
    CDistribution<CColor> Colors = CDistribution<CColor>(CColor(1.0f, 1.0f, 1.0f, 1.0f));
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_AnimateColor)
