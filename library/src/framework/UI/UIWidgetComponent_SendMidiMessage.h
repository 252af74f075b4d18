#pragma once
// Sends one note-on (channel 1, full velocity; never a note-off) to a MIDI input filter of the audio sequencer
// whenever its event fires. The filter is looked up by "input_node" when the component is read.
//   <component class="CUIWidgetComponent_SendMidiMessage" event="OnPress" note="69" input_node="keyboard"/>

#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"

class CUIWidgetComponent_SendMidiMessage : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SendMidiMessage() = default;

    // Without "note" the note is 0.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    int note = 60;
    CString input_node;
    CWeakPointer<CAudioSequenceFilter_MidiInput> input;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SendMidiMessage)
