#include "framework/audio/AudioUtil.h"

#include "framework/audio/ResourceObject_AudioDataBase.h"

#include <climits>
#include <cmath>

const int GMajorScaleIntervals[7] = {0, 2, 4, 5, 7, 9, 11};
const int GMinorScaleIntervals[7] = {0, 2, 3, 5, 7, 9, 11};

float CAudioUtil::NoteFrequencies[128] = {};

namespace
{
float ComputeNoteFrequency(int note)
{
    // In floats, so no note number overflows the subtraction.
    return 440.0f * powf(2.0f, (static_cast<float>(note) - 81.0f) / 12.0f);
}

// Floor division, so a negative degree counts down from the root through whole octaves below it.
int ScaleNote(int root, int degree, const int (&intervals)[7])
{
    int octave = degree / 7;
    int step = degree % 7;
    if (step < 0)
    {
        step += 7;
        --octave;
    }
    // Wide, then clamped: a degree read from data may be anything.
    long long note = static_cast<long long>(root) + 12LL * octave + intervals[step];
    if (note > INT_MAX)
        return INT_MAX;
    if (note < INT_MIN)
        return INT_MIN;
    return static_cast<int>(note);
}
} // namespace

void CAudioUtil::InitNoteFrequencies()
{
    // A function-local static makes the one fill safe when the mixer thread and the main thread both ask first.
    static const bool filled = [] {
        for (int note = 0; note < 128; ++note)
            NoteFrequencies[note] = ComputeNoteFrequency(note);
        return true;
    }();
    (void)filled;
}

float CAudioUtil::GetNoteFrequency(int note)
{
    if (note < 0 || note > 127)
        return ComputeNoteFrequency(note);
    InitNoteFrequencies();
    return NoteFrequencies[note];
}

float CAudioUtil::GetPitchScaleForNote(const CResourceObject_AudioDataBase* data, int note)
{
    return GetPitchScaleForFrequency(data, GetNoteFrequency(note));
}

float CAudioUtil::GetPitchScaleForFrequency(const CResourceObject_AudioDataBase* data, float frequency)
{
    if (!data)
        return 1.0f;
    return frequency / data->GetBaseFrequency();
}

int CAudioUtil::GetMajorScaleNote(int root, int degree)
{
    return ScaleNote(root, degree, GMajorScaleIntervals);
}

int CAudioUtil::GetMinorScaleNote(int root, int degree)
{
    return ScaleNote(root, degree, GMinorScaleIntervals);
}
