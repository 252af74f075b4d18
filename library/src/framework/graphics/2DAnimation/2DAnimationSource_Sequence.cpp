#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

// [SECTION] XML
// [SECTION] Playing
// [SECTION] Events
// [SECTION] Update and pose

// [SECTION] XML

void C2DAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("SequenceName"))
        {
            const CString& name = child->getStringAttribute("Name", CString::EmptyString);
            SequenceName = name.empty() ? CIndexedString::EmptyString : CIndexedString(name, CIndexedString::NoNumber);
            UpdateAnimationSequenceResource();
            // An empty name names nothing to play: a node written without one (the default sequence node of a
            // template) stays paused when the template is copied.
            if (!name.empty())
                Play();
        }
        else if (child->hasTagName("Playback"))
        {
            const float speed = child->getFloatAttribute("Speed", Speed);
            if (std::isfinite(speed))
                Speed = speed;
        }
    }
}

void C2DAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    auto* name = new CXmlElement(CString("SequenceName"));
    element.addChildElement(name);
    name->setAttribute(CString("Name"), SequenceName.GetString());
    auto* playback = new CXmlElement(CString("Playback"));
    element.addChildElement(playback);
    playback->setAttribute(CString("Speed"), Speed);
}

// [SECTION] Playing

void C2DAnimationSource_Sequence::SetOwner(C2DAnimationTree* tree)
{
    C2DAnimationSource_Base::SetOwner(tree);
    UpdateAnimationSequenceResource();
}

void C2DAnimationSource_Sequence::Play()
{
    Paused = false;
    if (CurrentTime < 1e-8f)
        SendAnimBeginEvent();
}

void C2DAnimationSource_Sequence::Stop()
{
    Paused = true;
    SendAnimEndEvent();
}

void C2DAnimationSource_Sequence::Rewind()
{
    CurrentTime = 0.0f;
    if (!Paused)
        SendAnimBeginEvent();
}

float C2DAnimationSource_Sequence::GetTimeRemaining() const
{
    const C2DAnimationSequence* sequence = AnimationSequence.Get();
    return sequence ? sequence->GetTotalLength() - CurrentTime : 0.0f;
}

float C2DAnimationSource_Sequence::GetCurrentPercentage() const
{
    // A sequence of no length is at its start, not at 0 / 0.
    const C2DAnimationSequence* sequence = AnimationSequence.Get();
    return sequence && sequence->GetTotalLength() > 0.0f ? CurrentTime / sequence->GetTotalLength() : 0.0f;
}

void C2DAnimationSource_Sequence::SetAnimationSequence(C2DAnimationSequence* sequence)
{
    AnimationSequence = sequence;
    if (sequence)
        SequenceName = sequence->GetSequenceName();
}

void C2DAnimationSource_Sequence::SetAnimationSequenceName(const CIndexedString& name)
{
    SequenceName = name;
    UpdateAnimationSequenceResource();
}

void C2DAnimationSource_Sequence::UpdateAnimationSequenceResource()
{
    if (const C2DAnimationTree* tree = GetOwner())
        SetAnimationSequence(tree->FindSequence(SequenceName));
}

// [SECTION] Events

void C2DAnimationSource_Sequence::RegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
{
    AddAnimationListener(Listeners, listener);
}

void C2DAnimationSource_Sequence::UnRegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
{
    RemoveAnimationListener(Listeners, listener);
}

void C2DAnimationSource_Sequence::SendAnimBeginEvent()
{
    SendAnimationBegin(*this, Listeners, AnimationSequence.Get());
}

void C2DAnimationSource_Sequence::SendAnimEndEvent()
{
    SendAnimationEnd(*this, Listeners, AnimationSequence.Get());
}

void C2DAnimationSource_Sequence::SendAnimCustomEvent()
{
    SendAnimationCustom(*this, Listeners, AnimationSequence.Get(), GetCurrentPercentage());
}

void C2DAnimationSource_Sequence::SendAnimNoteEvent(const CIndexedString& note)
{
    SendAnimationNote(*this, Listeners, AnimationSequence.Get(), note, GetCurrentPercentage());
}

// [SECTION] Update and pose

void C2DAnimationSource_Sequence::Update(float dt)
{
    if (!AnimationSequence.Get() || Paused)
        return;
    const float step = dt * Speed;
    // A step that is no number would leave the time so for good.
    if (!std::isfinite(step))
        return;
    const float previous = CurrentTime;
    // Played backwards the time stops at the start: nothing wraps below it.
    CurrentTime = std::max(0.0f, previous + step);
    // Events may end this node (a listener clears the tree): nothing of it is touched once it is gone.
    const CWeakPointer<C2DAnimationSource_Sequence> self(this);
    if (!Looping && previous <= CustomEventTime && CustomEventTime <= CurrentTime)
    {
        SendAnimCustomEvent();
        if (!self.Get())
            return;
    }
    // Looked up again: a listener may have dropped the set that held the sequence, or played another.
    const C2DAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || Paused)
        return;
    const float length = sequence->GetTotalLength();
    if (CurrentTime <= length)
        return;
    if (Looping)
        // One length off, however long the step: the next update wraps the rest. A sequence of no length stays at 0.
        CurrentTime = length > 0.0f ? CurrentTime - length : 0.0f;
    else
    {
        CurrentTime = length;
        Stop();
    }
}

void C2DAnimationSource_Sequence::BuildPose(C2DAnimationPose& pose)
{
    if (const C2DAnimationSequence* sequence = AnimationSequence.Get())
        sequence->GetAnimationPose(pose, CurrentTime, 0);
}
