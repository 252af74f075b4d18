#pragma once
// The timing shared by the transition components: the time since the last show or close, the length of the animation,
// a delay before showing, and the screen transition type a slide reacts to. On its own it finishes both phases at
// once and changes nothing.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_BaseTransition : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_BaseTransition() = default;

    // "delay", "transition_time", "transition_type"; every attribute defaults to the current value.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Counts the time in every state.
    void Update(float dt) override;
    // Makes the widget visible, restarts the clock and takes the first step at once, so the first frame shows the
    // starting pose.
    void OnShow() override;
    void OnClose() override;

    float GetElapsed() const { return Elapsed; }
    float TransitionTime = 0.5f;
    float Delay = 0.0f;
    CIndexedString TransitionType;

protected:
    // The share of the animation done, clamped to 0..1: with the delay while showing, without while closing. A time
    // of 0 or less has no length: the whole share once the delay has passed.
    float ShowFraction() const;
    float CloseFraction() const;
    // Unclamped, for the steps that test the end on the raw value.
    float RawShowFraction() const;
    float RawCloseFraction() const;

    float Elapsed = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_BaseTransition)
