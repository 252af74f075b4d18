#pragma once
// The platform face of sound: voices and PCM buffers of the software mixer for sound effects, streamed voices fed
// block by block through their refills (the host's streaming service), and the music player for music files, which
// the entry copies into the user data folder at start-up. Music stops on suspend and starts again from its beginning
// on resume.

#include "framework/core/BaseString.h"

#include <vector>

class CAudioBufferHandle;
class CAudioMixer;
class CAudioSourceHandle;
class CFile;

// The platform mixer, made with the audio client's instance; null before.
extern CAudioMixer* GAudioMixer;

class CClientAudioSystem
{
public:

    // The one instance, made on first use.
    static CClientAudioSystem* Get();
    // Deletes the instance (its mixer and thread go with it); the next Get makes a new one.
    static void Destroy();

    ~CClientAudioSystem();

    CAudioSourceHandle* CreateAudioSource();
    // Also ends its streaming: the refill is not called again.
    void DeleteAudioSource(CAudioSourceHandle& source);
    // Buffer handles need no instance, so resources can give theirs back after the client is gone.
    static CAudioBufferHandle* CreateAudioBuffer();
    // Frees the handle, not the samples it points to.
    static void DeleteAudioBuffer(CAudioBufferHandle& buffer);
    void InitBuffer(const CAudioBufferHandle& buffer, unsigned char* data, unsigned int size, unsigned int,
                    float rate, unsigned int channels) const;
    void SetAudioBufferForSource(const CAudioSourceHandle& source, const CAudioBufferHandle& buffer) const;
    // Only a source with a buffer, or a streamed one, plays.
    void PlaySource(const CAudioSourceHandle& source, bool loop, float pitch);
    void StopSource(const CAudioSourceHandle& source);
    void PauseSource(const CAudioSourceHandle& source);
    void SetSourceVolume(const CAudioSourceHandle& source, float volume) const;
    void SetSourcePitchScale(const CAudioSourceHandle& source, float pitch) const;

    // From now on the source plays what the refill puts into the buffers, one block after another, once it is told to
    // play; the buffers' descriptions are copied.
    void SetSourceAsStreaming(const CAudioSourceHandle& source, std::vector<CAudioBufferHandle*>& buffers,
                              bool (*refill)(const CAudioBufferHandle&, void*), void* context);
    // The streaming service's turn, once a frame: a block more for every streamed source that is running short.
    void ProcessStreamingAudio();
    void ProcessStreamingAudio(const CAudioSourceHandle&) {}
    // No 3D placement of sources here.
    void SetAudioFileForSource(const CAudioSourceHandle&, const CFile&) {}
    void SetSourcePosition(const CAudioSourceHandle&, float, float, float) {}
    void SetSourceVelocity(const CAudioSourceHandle&, float, float, float) {}
    void RewindSource(const CAudioSourceHandle&) {}
    void SetSourceLooping(const CAudioSourceHandle&, bool) {}
    void SetSourceRelativePositionMode(const CAudioSourceHandle&, bool) {}
    void SetListenerPosition(float, float, float) {}
    void SetListenerVelocity(float, float, float) {}
    void SetListenerGain(float) {}
    void OSPlayFile(const CFile&) {}

    bool SupportsHardwareStreaming() const { return true; }
    bool UseOSFilePlayback() const { return false; }
    // The player is not asked.
    bool IsFilePlaying(const CFile&) { return true; }
    bool GetHardwareStreamingMeterData(float&, float&) const { return false; }
    CString GetStreamingFileExtension() const { return "swav"; }

    // Plays the music file from the user data folder, always repeating; the loop flag is kept for resume.
    void PlayFileWithHardwareStreaming(const CFile& file, bool loop);
    void StopHardwareStreaming();
    // 0 or less is silent, 1 full.
    void SetHardwareStreamingVolume(float volume);
    void OnAppSuspend();
    void OnAppResume();

    // Logs "<function>: error <code> (<name>)" for a music player error.
    static void ReportMediaError(const char* function, int code);
    // The player's error name, "bad error code" for one outside the table.
    static const char* GetMediaErrorName(int code);

private:
    CClientAudioSystem();
    // Stops at the first failing step; a missing file stops silently.
    void StartMusic(const CFile& file);
};
