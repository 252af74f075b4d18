#pragma once
// Colour by formula: pulses the colour of a target component that has one (a billboard, an icon, a light source),
// or wanders between random colour offsets. Without a live coloured target it changes nothing.

#include "framework/components/ObjectComponent_ProceduralMotion.h"
#include "framework/math/Color.h"

class CInterface_Colored;

class CObjectComponent_ProceduralColor : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProceduralColor(const CIndexedString& name) : CObjectComponentBase(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    bool ShouldUpdate(float /*dt*/) override { return Timeline.WasTargetDrawn(); }
    void Update(float dt) override;
    // Finds the target and takes its colour as the base colour.
    void OnActivate() override;

    const CProceduralTimeline& GetTimeline() const { return Timeline; }
    const CColor& GetAmplitude() const { return Amplitude; }
    const CColor& GetBaseColor() const { return BaseColor; }
    bool IsRgbLinked() const { return LinkRgb; }

private:
    CInterface_Colored* GetTargetColor() const;

    CProceduralTimeline Timeline;
    CColor Amplitude = CColor(100.0f, 100.0f, 100.0f, 100.0f);
    CColor BaseColor = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor RandomFrom = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor RandomTo = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    bool LinkRgb = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProceduralColor)
