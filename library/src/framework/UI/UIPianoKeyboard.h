#pragma once
// An on-screen piano of 52 white and 36 black keys, built when first shown (and kept when shown again): the white keys
// are the keyboard's first children, then a container holding the black keys on top of them. Pressing a key
// sends a note-on on channel 1 at full velocity to a MIDI input filter of the audio sequencer, releasing it the
// note-off. The filter is looked up by "input_node" when the keyboard is read, so a graph built later is not seen
// until the keyboard is read again. The keys are never written.
//   <object class="CUIPianoKeyboard" WidgetName="piano" key_width="32" key_height="160" input_node="keyboard">
//     <WhiteKeyMaterial resource="..."/> <BlackKeyMaterial resource="..."/>
//     <PressedWhiteKeyMaterial resource="..."/> <PressedBlackKeyMaterial resource="..."/>
//   </object>

#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"

class CUIPianoKeyboard : public CUIWidget, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr unsigned int NumWhiteKeys = 52;
    static constexpr unsigned int NumBlackKeys = 36;

    explicit CUIPianoKeyboard(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    // Without child widgets; all four material elements, empty ones naming the non-existent file.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void OnResize() override;
    void OnShow() override;
    void OnButtonDown(CUIButton& key) override;
    void OnButtonUp(CUIButton& key) override;

    float key_width = 32.0f;
    float key_height = 160.0f;
    CString input_node;
    CWeakPointer<CAudioSequenceFilter_MidiInput> input;
    CSmartPointer<CUIMaterial> whiteKeyMaterial;
    CSmartPointer<CUIMaterial> blackKeyMaterial;
    CSmartPointer<CUIMaterial> pressedWhiteKeyMaterial;
    CSmartPointer<CUIMaterial> pressedBlackKeyMaterial;
    CWeakPointer<CUIWidget> blackKeyContainer;

private:
    void SendNote(CUIButton& key, bool on);
    void BuildKeys();
};

DECLARE_OBJECT_CLASS_RECORD(CUIPianoKeyboard)
