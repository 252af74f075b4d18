#pragma once
// Told of the events of the animation sequences it listens to.

#include "framework/core/IndexedString.h"

class CAnimationSequenceBase;

class CAnimationSequenceEventListener
{
public:
    virtual ~CAnimationSequenceEventListener() = default;
    // The player started playing the sequence.
    virtual void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) { (void)sequence; }
    // The sequence ended, ran out or was stopped.
    virtual void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) { (void)sequence; }
    // The sequence reached its custom-event time.
    virtual void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time)
    {
        (void)sequence, (void)time;
    }
    virtual void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note, float time)
    {
        (void)sequence, (void)note, (void)time;
    }
};
