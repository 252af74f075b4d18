#pragma once
// Plays a music file with the platform's media player (hardware streaming); its absolute volume is the player's.

#include "framework/audio/AudioObject_SoundSource.h"
#include "framework/io/File.h"

class CAudioObject_SoundSource_OSFileStreaming : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_OSFileStreaming(const CIndexedString& name) : CAudioObject_SoundSource(name) {}

    // The source's update; a file the player no longer plays is let go.
    void Update(float dt, const CAudioListener& listener) override;
    // The source's volume, then the absolute volume to the player.
    void SetVolume(float volume, float time) override;
    // Stops when the fade was a fade-out.
    void OnFadedOut() override;

    // Hands the file to the player, unless it is CFile::NonExistant.
    virtual void Play();
    // Stops the player; the file becomes CFile::NonExistant.
    virtual void Stop();
    virtual void SetFileSource(const CFile& file) { File = file; }

    void SetLooping(bool looping) { Looping = looping; }
    bool IsLooping() const { return Looping; }
    const CFile& GetFileSource() const { return File; }

private:
    CFile File;
    bool Looping = true;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_OSFileStreaming)
