#pragma once
// Starts a voice for every note-on of the block, with the sample, volume and pitch the piano sample player picks, and
// mixes up to 16 voices into the block. Voices play their samples to the end: note-offs are ignored. The read position
// steps by the pitch per output frame, nearest lower sample, whatever the sample's own rate.

#include "framework/audio/AudioSequencerFilter.h"
#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

#include <vector>

class CAudioSequencerFilter_TestTriggerSound : public CAudioSequencerFilter
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr int MaxVoices = 16;
    // A loose file beside the package, not inside it.
    static const char* const SamplePlayerPath;

    class CVoice
    {
    public:
        CVoice(unsigned int key, CResourceObject_AudioDataBase* sample, float volume, float pitch)
            : key(key), volume(volume), pitch(pitch), sample(sample)
        {
        }

        // Frame of the block being rendered where the voice starts; 0 once it has begun.
        unsigned int startOffset = 0;
        // Frames played so far.
        unsigned int position = 0;
        unsigned int key;
        float volume;
        float pitch;
        bool active = false;
        CSmartPointer<CResourceObject_AudioDataBase> sample;
    };

    // Requests the piano sample player; without it no voice starts.
    explicit CAudioSequencerFilter_TestTriggerSound(const CIndexedString& name);

    // A note takes no voice while the player has no root or picks no sample. A note stamped past the block's end
    // waits for the block it falls in.
    void Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio, const CSequencerPlaybackSettings& settings) override;

    // The first inactive voice, else a new one while there are fewer than MaxVoices, else -1.
    int GetFreeVoice();
    // The first voice started by the key, or -1.
    int FindVoiceIndex(unsigned int key) const;

    const std::vector<CVoice>& GetVoices() const { return voices; }
    CResourceObject_AudioSamplePlayer* GetSamplePlayer() const { return samplePlayer.Get(); }
    void SetSamplePlayer(CResourceObject_AudioSamplePlayer* player) { samplePlayer = player; }

private:
    void StartVoices(const CMidiDataBuffer& midi);
    static void MixVoice(CVoice& voice, CAudioDataBuffer& audio);

    CSmartPointer<CResourceObject_AudioSamplePlayer> samplePlayer;
    std::vector<CVoice> voices;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequencerFilter_TestTriggerSound)
