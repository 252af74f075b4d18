#pragma once
// Note numbers, frequencies and scales. Note numbers run 12 above MIDI's: note 81 is 440 Hz.

class CResourceObject_AudioDataBase;

class CAudioUtil
{
public:
    // Frequencies of notes 0 to 127, filled on first use.
    static float NoteFrequencies[128];

    static void InitNoteFrequencies();
    // Notes outside 0 to 127 are computed with the table's formula.
    static float GetNoteFrequency(int note);
    // The pitch scale that makes a recording at the resource's base frequency sound the note or frequency.
    static float GetPitchScaleForNote(const CResourceObject_AudioDataBase* data, int note);
    static float GetPitchScaleForFrequency(const CResourceObject_AudioDataBase* data, float frequency);
    // The note a scale degree above the root; degrees past 6 climb octaves, negative ones go below the root.
    static int GetMajorScaleNote(int root, int degree);
    static int GetMinorScaleNote(int root, int degree);
};

extern const int GMajorScaleIntervals[7];
extern const int GMinorScaleIntervals[7];
