/*
 * Packs note-ons and note-offs into status, note and velocity bytes through one shared routine
 * that brings each input into range.
 */
#include "framework/audio/MidiMessage.h"

#include <algorithm>

const CMidiMessage CMidiMessage::EmptyMessage;

void CMidiMessage::MakeNote(unsigned char base, int channel, int note, int velocity)
{
    // Channel 10 gives slot 9 and a note-on status of 0x99; channel 20 stops at slot 15.
    const int slot = std::min(channel - 1, 15);
    Status = static_cast<unsigned char>(base + std::max(slot, 0));
    NoteNumber = static_cast<unsigned char>(note & 0x7F);
    Velocity = static_cast<unsigned char>(std::min(std::max(velocity, 0), 127));
    TimeStamp = 0.0;
}

void CMidiMessage::NoteOn(int channel, int note, int velocity)
{
    MakeNote(0x90, channel, note, velocity);
}

void CMidiMessage::NoteOff(int channel, int note)
{
    MakeNote(0x80, channel, note, 0);
}
