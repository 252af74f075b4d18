#pragma once
// Spins its widget: the angle grows by "speed" every second and goes into the render settings.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_Rotate : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_Rotate() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Wraps above a full turn; a negative angle keeps turning unwrapped.
    void Update(float dt) override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override { settings.Rotation = Rotation; }

    // Radians.
    float Rotation = 0.0f;
    // Radians per second.
    float Speed = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_Rotate)
