#pragma once
// Telling listeners that may unregister one another, or drop the widget that holds the list, while they are told:
// the walk goes over a copy, skips a listener no longer registered and stops once the owner has gone.

#include "framework/core/SharedObject.h"

#include <algorithm>
#include <vector>

template <class Listener, class Owner, class Call>
void TellEachListener(const std::vector<Listener*>& registered, const CWeakPointer<Owner>& owner, Call call)
{
    const std::vector<Listener*> listeners = registered;
    for (Listener* listener : listeners)
    {
        if (!owner)
            return;
        if (std::find(registered.begin(), registered.end(), listener) != registered.end())
            call(*listener);
    }
}
