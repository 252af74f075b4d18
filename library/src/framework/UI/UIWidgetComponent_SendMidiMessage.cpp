/*
 * Resolves a MIDI input by name while the XML is read, then posts a note to that input each time
 * the action runs. The name itself is kept only for writing back.
 */
#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"

#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SendMidiMessage, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SendMidiMessage();)

void CUIWidgetComponent_SendMidiMessage::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    note = element.getIntAttribute("note", 0);
    input_node = element.getStringAttribute("input_node", CString::EmptyString);
    CAudioSequenceFilter_MidiInput* found = nullptr;
    // A failed lookup leaves the earlier input in place, and no later step tries again, so the
    // filter must exist before this is read.
    if (CGameComponent_AudioSequencer::LookUpMidiInput(input_node, found))
        input = found;
}

void CUIWidgetComponent_SendMidiMessage::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("note"), note);
    element.setAttribute(CString("input_node"), input_node);
}

void CUIWidgetComponent_SendMidiMessage::DoAction()
{
    // Null when no lookup has succeeded, or once the weakly held filter is gone.
    if (!input)
        return;
    CMidiMessage message;
    message.NoteOn(1, note, 128);
    input->AddEvent(message);
}
