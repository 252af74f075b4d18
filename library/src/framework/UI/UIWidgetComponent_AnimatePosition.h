#pragma once
// The event action that plays a keyframed offset and scale on its widget's drawing: each event starts it again from
// the beginning; it stops after its last keyframe, or wraps round with "loop".

#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/core/Distribution.h"

class CUIWidgetComponent_AnimatePosition : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_AnimatePosition();

    // "loop", then the "Positions" and "Scales" children; a missing child keeps its curve.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;
    void Update(float dt) override;
    // While playing: the offset moves the bounds, then the scale resizes them about their centre.
    void ProcessRenderData(CWidgetRenderSettings& settings) override;

    // The later of the last position and the last scale keyframe; a looping animation of no length holds its start.
    float GetDuration() const;
    float GetElapsed() const { return Elapsed; }

    bool Loop = true;
    CDistribution<C2DVector> Positions;
    CDistribution<C2DVector> Scales;

private:
    // -1 while idle.
    float Elapsed = -1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_AnimatePosition)
