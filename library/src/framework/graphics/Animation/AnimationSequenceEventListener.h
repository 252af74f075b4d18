#pragma once
// Told of the events of the animation sequences it listens to. The fraction is how far the player was through the
// sequence at the event (current time over length; 0 for a sequence of no length or none).

#include "framework/core/IndexedString.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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
    virtual void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction)
    {
        (void)sequence, (void)fraction;
    }
    // The sequence passed a note.
    virtual void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                              float fraction)
    {
        (void)sequence, (void)note, (void)fraction;
    }
};

// Tells every listener that was in the list when the event started and is still in it when its turn comes, in list
// order: a listener may unregister itself or others during its call without making a later one miss the event (a door
// waiting for an end would otherwise wait for good). The walk goes over a copy, on the stack for the few listeners a
// player has, so an event takes no heap block. alive() false stops the walk: the list's owner is gone.
template <class Alive, class Tell>
void TellAnimationListeners(const std::vector<CAnimationSequenceEventListener*>& listeners, const Alive& alive,
                            const Tell& tell)
{
    constexpr size_t FewListeners = 8;
    const size_t count = listeners.size();
    CAnimationSequenceEventListener* few[FewListeners];
    std::vector<CAnimationSequenceEventListener*> many;
    CAnimationSequenceEventListener** walk = few;
    if (count > FewListeners)
    {
        many = listeners;
        walk = many.data();
    }
    else
        std::copy(listeners.begin(), listeners.end(), few);
    for (size_t i = 0; i < count; ++i)
    {
        if (!alive())
            return;
        CAnimationSequenceEventListener* listener = walk[i];
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            tell(*listener);
    }
}
