#pragma once
// What the audio system's sound-effect pool started: each PlaySound takes the next of its eight sources, so the
// sounds started since a mark are the pool entries from the mark's rotation index to the current one.

#include "framework/audio/GameComponent_AudioSystem.h"

#include <vector>

struct SPooledSound
{
    CResourceObject_AudioDataBase* AudioData = nullptr;
    C3DVector Position;
    float PitchScale = 1.0f;
    float Volume = 1.0f;
    CString Tag;
    bool Positioned = false;
};

class CPooledSounds
{
public:
    explicit CPooledSounds(const CGameComponent_AudioSystem& audio) : Audio(audio), Mark(audio.GetRotationIndex()) {}

    // The sounds started since the mark, oldest first (at most a pool's worth: eight more wrap to none).
    std::vector<SPooledSound> Started() const
    {
        std::vector<SPooledSound> sounds;
        const unsigned size = CGameComponent_AudioSystem::PoolSize;
        for (unsigned i = Mark; i != Audio.GetRotationIndex(); i = (i + 1) % size)
        {
            const CAudioObject_SoundSource_StaticBuffer* source = Audio.GetSFXPoolSource(i);
            SPooledSound sound;
            sound.AudioData = source->GetAudioResource();
            sound.Position = source->Get3DPosition();
            sound.PitchScale = source->GetPitchScale();
            sound.Volume = source->GetVolume();
            sound.Tag = source->GetName().GetString();
            sound.Positioned = source->Is3D();
            sounds.push_back(sound);
        }
        return sounds;
    }
    // The sounds started since the mark; the mark moves past them.
    std::vector<SPooledSound> Take()
    {
        std::vector<SPooledSound> sounds = Started();
        Mark = Audio.GetRotationIndex();
        return sounds;
    }

private:
    const CGameComponent_AudioSystem& Audio;
    unsigned Mark;
};
