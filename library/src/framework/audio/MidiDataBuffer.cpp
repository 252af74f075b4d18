/*
 * Keeps MIDI messages in ascending time order, which the binary search behind insertion relies on.
 */
#include "framework/audio/MidiDataBuffer.h"

void CMidiDataBuffer::AddEvent(const CMidiMessage& message)
{
    const double t = message.GetTimeStamp();
    if (Events.empty() || t > Events.back().GetTimeStamp())
        Events.push_back(message);
    else if (t < Events.front().GetTimeStamp())
        Events.insert(Events.begin(), message);
    else
        Events.insert(Events.begin() + FindMessage(t) + 1, message);
}

unsigned int CMidiDataBuffer::FindMessage(double timeStamp) const
{
    if (Events.empty())
        return GetNumEvents();
    if (timeStamp > Events.back().GetTimeStamp())
        return GetNumEvents() - 1;
    // With times 1, 2 and 4, a search for 3 ends at index 1, so AddEvent inserts at 2.
    unsigned int lo = 0;
    unsigned int hi = GetNumEvents() - 1;
    while (hi - lo > 1)
    {
        const unsigned int mid = lo + (hi - lo) / 2;
        if (Events[mid].GetTimeStamp() < timeStamp)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void CMidiDataBuffer::Clear()
{
    // Swapping with an empty temporary also gives up the storage, which clear() would keep as
    // capacity.
    std::vector<CMidiMessage>().swap(Events);
}
