#pragma once
// Draws its widget for the first half of every period and hides it (alpha 0) for the second.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_Blink : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_Blink() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override;

    float Time = 0.0f;
    // 0 or less never hides.
    float BlinkTime = 1.0f;

private:
    // None before the first build, so that one is marked changed.
    bool HasLastAlpha = false;
    float LastAlpha = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_Blink)
