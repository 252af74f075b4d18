#pragma once
// The playback channel on SDL's audio device (its dummy driver when no device opens). Written fragments wait in a
// queue of at most the negotiated number; SDL's callback plays them and finds an under-run when the queue runs dry.
// The music player's sound and the streamed voices' are mixed into each fragment as it is written.

#include "Platform/host/HostPcmChannel.h"

#include <condition_variable>
#include <string>
#include <mutex>
#include <vector>

class CHostSdlPcmChannel : public CHostPcmChannel
{
public:
    CHostSdlPcmChannel() = default;
    ~CHostSdlPcmChannel() override;

    int Open(int& card, int& device) override;
    int Info(CHostPcmChannelInfo& info) override;
    int SetParams(const CHostPcmChannelParams& params) override;
    int Prepare() override;
    int Setup(CHostPcmChannelSetup& setup) override;
    int OpenMixer(int card, int device) override;
    int Write(const void* data, int bytes) override;
    int Status(int& status) override;
    void WakeWriter() override;

    // Whether the host has a sound output for SDL to reach: a sound server (PULSE_SERVER, or a pulse or pipewire
    // socket in the runtime folder) or an ALSA playback device in the device folder. Null names count as unset.
    static bool HasSoundOutput(const char* deviceFolder, const char* runtimeFolder, const char* pulseServer);

    static const int MinRate = 8000;
    static const int MaxRate = 48000;
    static const int MinFragmentSize = 2048;

private:
    static void Pull(void* channel, unsigned char* stream, int length);
    void Fill(unsigned char* stream, int length);

    std::mutex Lock;
    std::condition_variable Room;
    // A ring of the negotiated number of fragments, allocated once: Count of them from Head wait to be played.
    std::vector<std::vector<short>> Ring;
    std::vector<size_t> Lengths;  // samples written into each
    size_t Head = 0;
    size_t Count = 0;
    size_t FrontOffset = 0;  // samples of the head fragment already played
    int State = HostPcmStatus_NotReady;
    bool Woken = false;
    bool AudioStarted = false;
    unsigned int Device = 0;
    CHostPcmChannelParams Params;
};
