#pragma once
// The platform's software mixer: the engine's mixer bound to one 16-bit mono playback channel, fed by the thread
// "audiothread", which mixes one fragment at a time and writes it, repairing under-runs. The blocking write paces it.

#include "framework/audio/AudioMixer.h"

#include <vector>

class CHostPcmChannel;
class CThread;

class CQSAAudioMixer : public CAudioMixer
{
public:
    // On the desktop's sound device.
    CQSAAudioMixer();
    // On the given channel, which the mixer owns. A channel that fails at set-up is logged and leaves the mixer
    // without a thread: nothing is heard.
    explicit CQSAAudioMixer(CHostPcmChannel* channel);
    ~CQSAAudioMixer() override;

    void Pause() override {}

    // One pass of the output loop; data is the mixer.
    static unsigned long ThreadUpdate(CThread& thread, void* data);

    bool HasThread() const { return Thread != nullptr; }
    int GetRate() const { return Rate; }
    int GetFragmentSize() const { return static_cast<int>(Output.size()); }

    static const int PreferredRate = 22050;

private:
    void SetUp();

    CHostPcmChannel* Channel;
    std::vector<unsigned char> Output;
    int Rate = 0;
    int BytesPerSample = 0;
    int ChannelCount = 0;
    CThread* Thread = nullptr;
};
