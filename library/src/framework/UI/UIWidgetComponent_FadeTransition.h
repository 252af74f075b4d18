#pragma once
// Fades its widget in while it shows and out while it closes; a shown widget keeps the target share of its alpha.

#include "framework/UI/UIWidgetComponent_BaseTransition.h"

class CUIWidgetComponent_FadeTransition : public CUIWidgetComponent_BaseTransition
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_FadeTransition() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // In every state: the alpha is the widget's own alpha times the current fade.
    void ProcessRenderData(CWidgetRenderSettings& settings) override;
    void UpdateTransitionIn(float dt) override;
    void UpdateTransitionOut(float dt) override;

    float CurrentFade = 0.0f;
    float TargetFade = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_FadeTransition)
