#include "framework/UI/UIPianoKeyboard.h"

#include "framework/UI/UIPianoKey.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIPianoKeyboard, &Class_CUIWidget)

namespace
{
// Semitones from one white key to the next, and from one black key to the next with the white keys they skip,
// through an octave from C.
const int WhiteKeySteps[7] = {2, 2, 1, 2, 2, 2, 1};
const int BlackKeySteps[5] = {2, 3, 2, 2, 3};
const int BlackKeySlots[5] = {1, 2, 1, 1, 2};
} // namespace

CUIPianoKeyboard::CUIPianoKeyboard(const CIndexedString& name) : CUIWidget(CString("unnamed"))
{
    (void)name;
    // The keys are made when shown: a written keyboard holds none.
    SaveChildren = false;
}

void CUIPianoKeyboard::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    key_width = element.getFloatAttribute("key_width", key_width);
    key_height = element.getFloatAttribute("key_height", key_height);
    input_node = element.getStringAttribute("input_node", CString::EmptyString);
    CAudioSequenceFilter_MidiInput* found = nullptr;
    if (CGameComponent_AudioSequencer::LookUpMidiInput(input_node, found))
        input = found;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("WhiteKeyMaterial"))
            ReadUIResource(whiteKeyMaterial, *child, Class_CUIMaterial);
        else if (child->hasTagName("BlackKeyMaterial"))
            ReadUIResource(blackKeyMaterial, *child, Class_CUIMaterial);
        else if (child->hasTagName("PressedWhiteKeyMaterial"))
            ReadUIResource(pressedWhiteKeyMaterial, *child, Class_CUIMaterial);
        else if (child->hasTagName("PressedBlackKeyMaterial"))
            ReadUIResource(pressedBlackKeyMaterial, *child, Class_CUIMaterial);
    }
}

void CUIPianoKeyboard::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute(CString("key_width"), key_width);
    element.setAttribute(CString("key_height"), key_height);
    element.setAttribute(CString("input_node"), input_node);
    WriteUIResource(element, "WhiteKeyMaterial", whiteKeyMaterial.Get());
    WriteUIResource(element, "BlackKeyMaterial", blackKeyMaterial.Get());
    WriteUIResource(element, "PressedWhiteKeyMaterial", pressedWhiteKeyMaterial.Get());
    WriteUIResource(element, "PressedBlackKeyMaterial", pressedBlackKeyMaterial.Get());
}

void CUIPianoKeyboard::OnResize()
{
    if (blackKeyContainer)
        blackKeyContainer->SetBounds(0.0f, 0.0f, GetExtent().X, GetExtent().Y);
}

void CUIPianoKeyboard::OnShow()
{
    // Shown again, the keyboard keeps the keys it has (a second set would lie on top of the first).
    if (!blackKeyContainer)
        BuildKeys();
}

void CUIPianoKeyboard::BuildKeys()
{
    const float kw = key_width;
    const float kh = key_height;
    auto* container = new CUIWidget(CString("unnamed"));
    container->SetBounds(0.0f, 0.0f, GetExtent().X, GetExtent().Y);
    blackKeyContainer = container;

    int note = 0;
    for (unsigned int i = 0; i < NumWhiteKeys; ++i)
    {
        auto* key = new CUIPianoKey();
        key->note = note;
        key->SetBounds(i * (kw + 1.0f), 0.0f, kw + 1.0f, kh);
        key->SetMaterial(whiteKeyMaterial.Get());
        key->SetPressedMaterial(pressedWhiteKeyMaterial.Get());
        key->RegisterButtonListener(*this);
        AddChild(key, -1);
        note += WhiteKeySteps[i % 7];
    }
    note = 1;
    int slot = 0;
    for (unsigned int k = 0; k < NumBlackKeys; ++k)
    {
        auto* key = new CUIPianoKey();
        key->note = note;
        const float width = 0.7f * kw;
        key->SetBounds(kw - 0.5f * width + slot * (kw + 1.0f), 0.0f, width, 0.7f * kh);
        key->SetMaterial(blackKeyMaterial.Get());
        key->SetPressedMaterial(pressedBlackKeyMaterial.Get());
        key->RegisterButtonListener(*this);
        container->AddChild(key, -1);
        note += BlackKeySteps[k % 5];
        slot += BlackKeySlots[k % 5];
    }
    // Later children draw over and take touches before earlier ones: the black keys lie on the white ones, so their
    // container comes last, or they would be hidden and never touched.
    AddChild(container, -1);
}

void CUIPianoKeyboard::SendNote(CUIButton& key, bool on)
{
    auto* pianoKey = dynamic_cast<CUIPianoKey*>(&key);
    if (!input || !pianoKey)
        return;
    CMidiMessage message;
    if (on)
        message.NoteOn(1, pianoKey->note, 128);
    else
        message.NoteOff(1, pianoKey->note);
    input->AddEvent(message);
}

void CUIPianoKeyboard::OnButtonDown(CUIButton& key)
{
    SendNote(key, true);
}

void CUIPianoKeyboard::OnButtonUp(CUIButton& key)
{
    SendNote(key, false);
}
