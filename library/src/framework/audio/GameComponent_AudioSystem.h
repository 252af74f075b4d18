#pragma once
// The audio game component: named channels, sounds and music. It always calls itself "AudioSystem".

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_AudioDataBase;

class CGameComponent_AudioSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AudioSystem(const CIndexedString& name);

    // A positioned one-shot sound waiting for a source of the default sound-effect channel.
    struct CPositionedSound
    {
        CSmartPointer<CResourceObject_AudioDataBase> AudioData;
        C3DVector Position;
        unsigned int Priority = 1;
        float PitchScale = 1.0f;
        float Volume = 1.0f;
        CString Tag;
    };

    // Plays static audio data as a positioned sound on the next source of the sound-effect pool; nothing for null.
    virtual void PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position, unsigned priority,
                           float pitchScale, float volume, const CString& tag);
    // The sounds started since the pool last took them, oldest first; at most PoolSize are kept, so the oldest
    // give way as a full pool's sources would.
    const std::vector<CPositionedSound>& GetStartedSounds() const { return StartedSounds; }
    void TakeStartedSounds(std::vector<CPositionedSound>& out);
    static const unsigned int PoolSize = 16;

private:
    std::vector<CPositionedSound> StartedSounds;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem)
