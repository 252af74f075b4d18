#pragma once
// Zooms its widget from a scale down to its natural size while it shows and back up while it closes, about the origin
// of the UI coordinates.

#include "framework/UI/UIWidgetComponent_BaseTransition.h"

class CUIWidgetComponent_ZoomTransition : public CUIWidgetComponent_BaseTransition
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ZoomTransition() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // In every state: the bounds scaled by the current zoom.
    void ProcessRenderData(CWidgetRenderSettings& settings) override;
    void UpdateTransitionIn(float dt) override;
    void UpdateTransitionOut(float dt) override;

    float TargetZoom = 10.0f;
    float CurrentZoom = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ZoomTransition)
