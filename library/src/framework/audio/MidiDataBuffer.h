#pragma once
// The note events of one sequencer block, kept in non-decreasing time-stamp order.

#include "framework/audio/MidiMessage.h"

#include <vector>

class CMidiDataBuffer
{
public:
    unsigned int GetNumEvents() const { return static_cast<unsigned int>(Events.size()); }
    // The empty message for an index out of range.
    const CMidiMessage& GetEvent(unsigned int index) const
    {
        return index < Events.size() ? Events[index] : CMidiMessage::EmptyMessage;
    }
    // Inserts a copy after the message FindMessage names, so the order holds; among equal stamps a later message
    // lands directly behind the first of them.
    void AddEvent(const CMidiMessage& message);
    // Index of the last message earlier than the time, the first when none is earlier, the last when the time is
    // past every message; GetNumEvents() when the buffer is empty.
    unsigned int FindMessage(double timeStamp) const;
    // Empties the buffer and gives its storage back.
    void Clear();

private:
    std::vector<CMidiMessage> Events;
};
