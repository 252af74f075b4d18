#pragma once
// Slides its widget in from a side while it shows and out to a side while it closes, easing in and out. With a
// transition type set, it plays only when the widget's screen was shown or closed with that type.

#include "framework/UI/UIWidgetComponent_BaseTransition.h"

class CUIWidgetComponent_SlideTransition : public CUIWidgetComponent_BaseTransition
{
public:
    DECLARE_OBJECT_CLASS()

    // The way the widget moves in both phases; Default (closing only) means the showing direction.
    enum EDirection
    {
        Direction_Up = 0,
        Direction_Down = 1,
        Direction_Left = 2,
        Direction_Right = 3,
        Direction_Default = 4
    };

    CUIWidgetComponent_SlideTransition() = default;

    // A direction text that names none keeps the current one.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Moves the bounds while showing or closing, by the screen's target resolution scaled by its horizontal factor.
    void ProcessRenderData(CWidgetRenderSettings& settings) override;
    void UpdateTransitionIn(float dt) override;
    void UpdateTransitionOut(float dt) override;

    // The cubic ease-in-out, clamped to 0..1.
    static float Ease(float t);

    float Distance = 1.0f;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    EDirection Direction = Direction_Up;
    EDirection OutDirection = Direction_Default;

private:
    // False when a set transition type differs from that of the owner's screen.
    bool PlaysForScreen() const;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SlideTransition)
