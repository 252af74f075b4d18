#pragma once
// The music player: decodes an MP3 file whole (libmpg123) and plays it into the sound output, which mixes it into
// every fragment it writes. One context with one output and one input at a time, like the device's media renderer;
// a failing call returns -1 and leaves its error code (0-14, the renderer's numbering) to be read.

#include "framework/core/BaseString.h"

#include <mutex>
#include <vector>

class CHostMusicPlayer
{
public:
    enum EError
    {
        Error_None = 0,
        Error_Unknown = 1,
        Error_InvalidParameter = 2,
        Error_InvalidState = 3,
        Error_UnsupportedValue = 4,
        Error_UnsupportedMediaType = 5,
        Error_Read = 8,
        Error_MediaCorrupted = 11,
        Error_NoMemory = 13
    };

    static CHostMusicPlayer& Get();

    int CreateContext(const CString& name);
    // Stops and detaches whatever the context holds.
    int DestroyContext();
    // Only "audio:default" of type "audio" exists; returns its id.
    int AttachOutput(const CString& url, const CString& type);
    // Decodes the file; the type must be "track" or "autolist".
    int AttachInput(const CString& path, const CString& type);
    int DetachInput();
    // "repeat": "all" or "none".
    int SetInputParameter(const CString& key, const CString& value);
    // "volume": a level 0-100; the gain is 10^((level - 100) / 20), 0 silent.
    int SetOutputParameter(int outputId, const CString& key, const CString& value);
    // From the start of the input.
    int Play();
    int Stop();
    int GetErrorCode() const;

    // Adds the playing music to count mono samples at the rate; called by the sound output.
    void MixInto(short* samples, int count, int rate);

    // What tests look at.
    CString GetOutputParameter(const CString& key) const;
    CString GetInputPath() const;
    bool IsPlaying() const;
    // Source frames played since the last Play.
    unsigned long long GetFramesPlayed() const;

    // Decodes an MP3 file to mono 16-bit samples; false when it cannot be read or decoded.
    static bool Decode(const CString& path, std::vector<short>& samples, long& rate);

    // The longest music kept: ten minutes at 48 kHz.
    static const size_t MaxSamples = 48000u * 600u;

private:
    CHostMusicPlayer() = default;
    int Fail(int code);

    mutable std::mutex Lock;
    bool HasContext = false;
    int OutputId = -1;
    bool HasInput = false;
    CString InputPath;
    std::vector<short> Samples;
    long SampleRate = 0;
    bool Repeat = false;
    bool Playing = false;
    double Position = 0.0;
    unsigned long long FramesPlayed = 0;
    int VolumeLevel = 100;
    CString VolumeText;
    int ErrorCode = Error_None;
};
