#pragma once
// What a skeletal and a 2D sequence node share: the playback of one named sequence (time, speed, play and pause, the
// custom-event time), its binding by name and the listeners told of its begin, end, custom event and notes. Node
// derives from it and from its tree's node base, keeps its own update and pose, and binds the sequence from its
// owning tree (UpdateAnimationSequenceResource, which calls SetAnimationSequence).

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

template <class Node, class Sequence> class TAnimationSequencePlayback
{
public:
    // Begins when at the start.
    void Play()
    {
        Paused = false;
        if (CurrentTime < 1e-8f)
            SendAnimBeginEvent();
    }
    void Pause() { Paused = true; }
    // Pauses and tells the end, also when paused already; the time stays.
    void Stop()
    {
        Paused = true;
        SendAnimEndEvent();
    }
    // Back to the start; begins when playing.
    void Rewind()
    {
        CurrentTime = 0.0f;
        if (!Paused)
            SendAnimBeginEvent();
    }
    bool IsPlaying() const { return !Paused; }
    bool IsLooping() const { return Looping; }
    void SetLooping(bool looping) { Looping = looping; }
    float GetCurrentTime() const { return CurrentTime; }
    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    // 0 without a sequence.
    float GetTimeRemaining() const
    {
        const Sequence* sequence = AnimationSequence.Get();
        return sequence ? sequence->GetTotalLength() - CurrentTime : 0.0f;
    }
    // Current time over length, 0 to 1; 0 without a sequence or for one of no length (at its start, not at 0 / 0).
    float GetCurrentPercentage() const
    {
        const Sequence* sequence = AnimationSequence.Get();
        return sequence && sequence->GetTotalLength() > 0.0f ? CurrentTime / sequence->GetTotalLength() : 0.0f;
    }
    float GetCustomAnimEventTime() const { return CustomEventTime; }
    // Seconds into the sequence; negative for never.
    void SetCustomAnimEventTime(float time) { CustomEventTime = time; }

    // Time and play state stay; a sequence takes over its name.
    void SetAnimationSequence(Sequence* sequence)
    {
        AnimationSequence = sequence;
        if (sequence)
            SequenceName = sequence->GetSequenceName();
    }
    Sequence* GetAnimationSequence() const { return AnimationSequence.Get(); }
    const CIndexedString& GetSequenceName() const { return SequenceName; }
    void SetAnimationSequenceName(const CIndexedString& name)
    {
        SequenceName = name;
        Self()->UpdateAnimationSequenceResource();
    }

    // Once each, in registration order; not owned.
    void RegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
    {
        AddAnimationListener(Listeners, listener);
    }
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
    {
        RemoveAnimationListener(Listeners, listener);
    }

    void SendAnimBeginEvent() { SendAnimationBegin(*Self(), Listeners, AnimationSequence.Get()); }
    void SendAnimEndEvent() { SendAnimationEnd(*Self(), Listeners, AnimationSequence.Get()); }
    void SendAnimCustomEvent()
    {
        SendAnimationCustom(*Self(), Listeners, AnimationSequence.Get(), GetCurrentPercentage());
    }
    void SendAnimNoteEvent(const CIndexedString& note)
    {
        SendAnimationNote(*Self(), Listeners, AnimationSequence.Get(), note, GetCurrentPercentage());
    }

protected:
    ~TAnimationSequencePlayback() = default;

    // The "SequenceName" ("Name"; the node then binds and plays it, a node without a name too where playUnnamed says
    // so) and "Playback" ("Speed") children.
    void ReadPlaybackFromXML(const CXmlElement& element, bool playUnnamed)
    {
        for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement())
                continue;
            if (child->hasTagName("SequenceName"))
            {
                const CString& name = child->getStringAttribute("Name", CString::EmptyString);
                SequenceName =
                    name.empty() ? CIndexedString::EmptyString : CIndexedString(name, CIndexedString::NoNumber);
                Self()->UpdateAnimationSequenceResource();
                if (playUnnamed || !name.empty())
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
    void WritePlaybackToXML(CXmlElement& element) const
    {
        auto* name = new CXmlElement(CString("SequenceName"));
        element.addChildElement(name);
        name->setAttribute(CString("Name"), SequenceName.GetString());
        auto* playback = new CXmlElement(CString("Playback"));
        element.addChildElement(playback);
        playback->setAttribute(CString("Speed"), Speed);
    }

    float CurrentTime = 0.0f;
    float Speed = 1.0f;
    float CustomEventTime = -1.0f;
    bool Paused = true;
    bool Looping = true;
    CIndexedString SequenceName;
    CWeakPointer<Sequence> AnimationSequence;
    std::vector<CAnimationSequenceEventListener*> Listeners;

private:
    Node* Self() { return static_cast<Node*>(this); }
};
