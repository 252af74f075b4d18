/*
 * Plays the engine's mix through a PCM channel from a thread of its own. SetUp opens and
 * configures the channel step by step and starts the thread only when every step has succeeded.
 * ThreadUpdate then mixes one fragment into Output and writes it, preparing the channel again
 * after a short write. Output and Rate are set before the thread starts and are not changed here
 * afterwards; the destructor ends the thread before it deletes the channel.
 */
#include "Platform/Platform_Blackberry/QSAAudioMixer.h"

#include "Platform/host/HostSdlPcmChannel.h"
#include "framework/core/LogOutput.h"
#include "framework/threads/Thread.h"

CQSAAudioMixer::CQSAAudioMixer() : CQSAAudioMixer(new CHostSdlPcmChannel)
{
}

// A null channel is accepted: set-up is skipped and there is no thread.
CQSAAudioMixer::CQSAAudioMixer(CHostPcmChannel* channel) : CAudioMixer(false, false), Channel(channel)
{
    if (Channel)
        SetUp();
}

// Each failure logs and returns before the thread exists, leaving Rate at 0 and Output empty.
void CQSAAudioMixer::SetUp()
{
    int card = 0;
    int device = 0;
    if (Channel->Open(card, device) < 0)
    {
        CLogOutput::OutputString("Audio Error: snd_pcm_open_preferred ");
        return;
    }
    CHostPcmChannelInfo info;
    if (Channel->Info(info) < 0)
    {
        CLogOutput::OutputString("Audio Error: snd_pcm_channel_info ");
        return;
    }
    // The device's maximum is applied last and wins: a range of 44100 to 48000 gives 44100, and
    // 8000 to 16000 gives 16000.
    int rate = info.MinRate;
    if (rate < PreferredRate)
        rate = PreferredRate;
    if (rate > info.MaxRate)
        rate = info.MaxRate;

    CHostPcmChannelParams params;
    params.Rate = rate;
    params.Voices = 1;
    params.FragmentSize = info.MinFragmentSize;
    params.MinFragments = 1;
    params.MaxFragments = 4;
    if (Channel->SetParams(params) < 0)
    {
        CLogOutput::OutputString("Audio Error: snd_pcm_channel_params ");
        return;
    }
    if (Channel->Prepare() < 0)
    {
        CLogOutput::OutputString("Audio Error: snd_pcm_playback_prepare ");
        return;
    }
    CHostPcmChannelSetup setup;
    int result = Channel->Setup(setup);
    if (result < 0)
    {
        CLogOutput::Printf("snd_pcm_plugin_setup failed: %s\n", CHostPcmChannel::ErrorText(result).c_str());
        return;
    }
    if (setup.MixerGroupName.empty())
    {
        CLogOutput::Printf("Mixer Pcm Group [%s] Not Set \n", setup.MixerGroupName.c_str());
        return;
    }
    result = Channel->OpenMixer(card, setup.MixerDevice);
    if (result < 0)
    {
        CLogOutput::Printf("snd_mixer_open failed: %s\n", CHostPcmChannel::ErrorText(result).c_str());
        return;
    }
    // A fragment of whole 16-bit samples; a device that confirms none leaves the mixer silent.
    if (setup.FragmentSize < 2)
    {
        CLogOutput::Printf("snd_pcm_plugin_setup failed: %s\n", CHostPcmChannel::ErrorText(-22).c_str());
        return;
    }
    Rate = rate;
    BytesPerSample = 2;
    ChannelCount = 1;
    // An odd size is rounded down: 1025 gives 1024 bytes, or 512 samples, which last about 23 ms
    // at 22050 Hz.
    Output.assign(static_cast<size_t>(setup.FragmentSize & ~1), 0);
    // Comes last because each pass reads Rate and Output without a lock.
    Thread = new CThread("audiothread", ThreadUpdate, this, 16000);
    Thread->Resume();
}

CQSAAudioMixer::~CQSAAudioMixer()
{
    if (Thread)
    {
        // The thread writes through Channel and from Output, so it has to be finished before
        // either goes away. The exit request is made before the writer is woken.
        Thread->Exit();
        Channel->WakeWriter();
        Thread->WaitForExit();
        delete Thread;
        Thread = nullptr;
    }
    delete Channel;
}

unsigned long CQSAAudioMixer::ThreadUpdate(CThread&, void* data)
{
    CQSAAudioMixer& mixer = *static_cast<CQSAAudioMixer*>(data);
    const int bytes = static_cast<int>(mixer.Output.size());
    mixer.ProcessMix(reinterpret_cast<short*>(mixer.Output.data()), bytes / 2, 2, mixer.Rate, 1);
    const int written = mixer.Channel->Write(mixer.Output.data(), bytes);
    if (written == bytes)
        return 0;
    // The write came up short or failed, and the channel's state decides whether the rest can
    // still be played. In any other state it is dropped, and the next pass mixes a new fragment.
    int status = 0;
    if (mixer.Channel->Status(status) < 0)
    {
        CLogOutput::Printf("underrun: playback channel status error\n");
        return 0;
    }
    if (status == HostPcmStatus_Ready || status == HostPcmStatus_Underrun)
    {
        if (mixer.Channel->Prepare() < 0)
        {
            CLogOutput::Printf("underrun: playback channel prepare error\n");
            return 0;
        }
        // A negative result means an error, so the whole fragment is sent again. After 300 of 1024
        // bytes, the remaining 724 are sent from offset 300.
        const int done = written < 0 ? 0 : written;
        mixer.Channel->Write(mixer.Output.data() + done, bytes - done);
    }
    return 0;
}
