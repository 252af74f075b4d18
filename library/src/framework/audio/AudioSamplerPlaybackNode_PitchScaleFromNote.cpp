/*
 * Turns the distance between the played note and a base note into a pitch scale, as the ratio of
 * their frequencies. The constructor and ReadFromXML both go through SetBase, which keeps the
 * cached frequency in step with Base, so Process has to look up only the note's.
 */
#include "framework/audio/AudioSamplerPlaybackNode_PitchScaleFromNote.h"

#include "framework/audio/AudioUtil.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_PitchScaleFromNote, &Class_CAudioSamplerPlaybackNode)

// A node made in code has the frequency of its base too, so it never divides by zero.
CAudioSamplerPlaybackNode_PitchScaleFromNote::CAudioSamplerPlaybackNode_PitchScaleFromNote(const CIndexedString& name)
    : CAudioSamplerPlaybackNode(name)
{
    SetBase(Base);
}

void CAudioSamplerPlaybackNode_PitchScaleFromNote::SetBase(int base)
{
    Base = base;
    BaseFrequency = CAudioUtil::GetNoteFrequency(base);
}

void CAudioSamplerPlaybackNode_PitchScaleFromNote::Process(CAudioSamplePlaybackData& data, int note, int,
                                                           const CManagedPropertyMap<CIndexedString>&)
{
    // Replaces any scale set earlier rather than multiplying it. A note equal to Base gives 1, one
    // with twice its frequency gives 2.
    data.PitchScale = CAudioUtil::GetNoteFrequency(note) / BaseFrequency;
}

void CAudioSamplerPlaybackNode_PitchScaleFromNote::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    element.setAttribute(CString("base"), Base);
}

void CAudioSamplerPlaybackNode_PitchScaleFromNote::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    // An absent attribute passes the current Base back in, so the note stays as it is.
    SetBase(element.getIntAttribute("base", Base));
}
