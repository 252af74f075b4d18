#pragma once
// Told of the events of the animation sequences it listens to. The fraction is how far the player was through the
// sequence at the event (current time over length; 0 for a sequence of no length or none).

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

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

// Adds the listener once, at the end; null is not added.
inline void AddAnimationListener(std::vector<CAnimationSequenceEventListener*>& listeners,
                                 CAnimationSequenceEventListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// Removes the listener's entry, keeping the order of the others.
inline void RemoveAnimationListener(std::vector<CAnimationSequenceEventListener*>& listeners,
                                    CAnimationSequenceEventListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

// The events a player (a sequence node, a tree) sends to its listeners as TellAnimationListeners does. The player
// may end during a call (a listener drops the tree): the walk stops then, and the player's list is not read again.
template <class Player, class Tell>
void TellAnimationListenersOf(Player& player, const std::vector<CAnimationSequenceEventListener*>& listeners,
                              const Tell& tell)
{
    if (listeners.empty())
        return;
    const CWeakPointer<Player> self(&player);
    TellAnimationListeners(listeners, [&self] { return self.Get() != nullptr; }, tell);
}

template <class Player>
void SendAnimationBegin(Player& player, const std::vector<CAnimationSequenceEventListener*>& listeners,
                        CAnimationSequenceBase* sequence)
{
    TellAnimationListenersOf(player, listeners, [sequence](CAnimationSequenceEventListener& listener) {
        listener.OnAnimationSequenceBegin(sequence);
    });
}

template <class Player>
void SendAnimationEnd(Player& player, const std::vector<CAnimationSequenceEventListener*>& listeners,
                      CAnimationSequenceBase* sequence)
{
    TellAnimationListenersOf(player, listeners, [sequence](CAnimationSequenceEventListener& listener) {
        listener.OnAnimationSequenceEnd(sequence);
    });
}

template <class Player>
void SendAnimationCustom(Player& player, const std::vector<CAnimationSequenceEventListener*>& listeners,
                         CAnimationSequenceBase* sequence, float fraction)
{
    TellAnimationListenersOf(player, listeners, [sequence, fraction](CAnimationSequenceEventListener& listener) {
        listener.OnAnimationSequenceCustomEvent(sequence, fraction);
    });
}

template <class Player>
void SendAnimationNote(Player& player, const std::vector<CAnimationSequenceEventListener*>& listeners,
                       CAnimationSequenceBase* sequence, const CIndexedString& note, float fraction)
{
    TellAnimationListenersOf(player, listeners,
                             [sequence, &note, fraction](CAnimationSequenceEventListener& listener) {
                                 listener.OnAnimationSequenceNoteEvent(sequence, note, fraction);
                             });
}
