#pragma once
// Fades a named audio channel out (volume below 0.001) or in (above 0.999), or sets any other volume at once.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_SetAudioChannelVolume : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SetAudioChannelVolume() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // A fade time of 0 or less lands on the volume at once.
    void DoAction() override;

    float FadeTime = 1.0f;
    float Volume = 1.0f;
    CString ChannelName = "DefaultSFX";
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetAudioChannelVolume)
