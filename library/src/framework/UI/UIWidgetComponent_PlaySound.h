#pragma once
// Plays the sound its sample player picks for "key" (velocity 1), without a place.

#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

class CUIWidgetComponent_PlaySound : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_PlaySound() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Without "resource" the component has no sample player, whatever its template gave it.
    void ReadFromXML(const CXmlElement& element) override;
    void DoAction() override;

    int Key = 0;
    CSmartPointer<CResourceObject_AudioSamplePlayer> SamplePlayer;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_PlaySound)
