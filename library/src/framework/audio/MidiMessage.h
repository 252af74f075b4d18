#pragma once
// One note event of the sequencer: status (high four bits 9 note-on, 8 note-off; low four bits channel - 1), note
// number, velocity and the frame of the block it falls on.

class CMidiMessage
{
public:
    // All zero: neither a note-on nor a note-off.
    CMidiMessage() = default;
    // Stores the values as given.
    CMidiMessage(unsigned char status, unsigned char note, unsigned char velocity, double timeStamp)
        : TimeStamp(timeStamp), Status(status), NoteNumber(note), Velocity(velocity)
    {
    }

    // Channels below 1 become 1 and above 16 become 16; the note keeps its low seven bits; the velocity is clamped to
    // 0..127. The time stamp becomes 0 (the start of the next block).
    void NoteOn(int channel, int note, int velocity);
    // The same with velocity 0.
    void NoteOff(int channel, int note);

    void SetTimeStamp(double timeStamp) { TimeStamp = timeStamp; }
    double GetTimeStamp() const { return TimeStamp; }
    unsigned char GetStatus() const { return Status; }

    // A note-on of velocity 0 is still a note-on.
    bool IsNoteOn() const { return (Status >> 4) == 0x9; }
    bool IsNoteOff() const { return (Status >> 4) == 0x8; }
    // 0 for anything but note-ons and note-offs.
    int GetVelocity() const { return IsNoteOn() || IsNoteOff() ? Velocity : 0; }
    float GetFloatVelocity() const { return GetVelocity() / 127.0f; }
    int GetNoteNumber() const { return NoteNumber; }

    // What out-of-range look-ups answer.
    static const CMidiMessage EmptyMessage;

private:
    void MakeNote(unsigned char base, int channel, int note, int velocity);

    double TimeStamp = 0.0;
    unsigned char Status = 0;
    unsigned char NoteNumber = 0;
    unsigned char Velocity = 0;
};
