// The playback channel on SDL's dummy driver: set-up, fragments played in real time, under-run and its repair, and
// a writer woken out of its wait.

#include "Platform/host/HostSdlPcmChannel.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The status starts at -1 so that a call that writes nothing is not read as a real state. The
// check inside is non-fatal, which lets this helper return a value and be polled from a WaitUntil
// condition.
int Status(CHostSdlPcmChannel& channel)
{
    int status = -1;
    EXPECT_EQ(channel.Status(status), 0);
    return status;
}

// Takes a channel from closed to prepared in the order the calls depend on: Open, Info for the
// limits, SetParams within them, Prepare, then Setup, whose mixer device OpenMixer needs. A failed
// ASSERT here leaves only this helper; the calling test goes on and fails at its own checks.
void OpenChannel(CHostSdlPcmChannel& channel)
{
    int card = -1;
    int device = -1;
    ASSERT_EQ(channel.Open(card, device), 0);
    CHostPcmChannelInfo info;
    ASSERT_EQ(channel.Info(info), 0);
    EXPECT_EQ(info.MinRate, 8000);
    EXPECT_EQ(info.MaxRate, 48000);
    CHostPcmChannelParams params;
    params.Rate = 22050;
    params.Voices = 1;
    // The smallest fragment the device allows keeps the queue short in time, so a test that waits
    // for it to play out ends soon.
    params.FragmentSize = info.MinFragmentSize;
    params.MinFragments = 1;
    params.MaxFragments = 4;
    ASSERT_EQ(channel.SetParams(params), 0);
    ASSERT_EQ(channel.Prepare(), 0);
    CHostPcmChannelSetup setup;
    ASSERT_EQ(channel.Setup(setup), 0);
    EXPECT_EQ(setup.FragmentSize, info.MinFragmentSize);
    EXPECT_FALSE(setup.MixerGroupName.empty());
    ASSERT_EQ(channel.OpenMixer(card, setup.MixerDevice), 0);
}
} // namespace

TEST(ThreadHostSdlPcmChannel, StartsWhenFullAndStopsOnAnUnderRunUntilPrepared)
{
    CHostSdlPcmChannel channel;
    OpenChannel(channel);
    // The fragment size is in bytes and a sample is a 16-bit short, so the vector holds half as
    // many elements. With one voice, a sample is also a whole frame.
    const std::vector<short> fragment(CHostSdlPcmChannel::MinFragmentSize / 2, 100);
    const int bytes = CHostSdlPcmChannel::MinFragmentSize;
    EXPECT_EQ(Status(channel), HostPcmStatus_Prepared);
    // OpenChannel allowed at most four fragments. Three of them leave the channel prepared but
    // silent; the fourth, written below, fills the queue and starts playback.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(channel.Write(fragment.data(), bytes), bytes);
    EXPECT_EQ(Status(channel), HostPcmStatus_Prepared);
    ASSERT_EQ(channel.Write(fragment.data(), bytes), bytes);
    // The device plays the four fragments, then runs dry.
    ASSERT_TRUE(WaitUntil([&] { return Status(channel) == HostPcmStatus_Underrun; }));
    // After an under-run a write fails with a negative result instead of restarting playback by
    // itself. Only after Prepare does the same write succeed again.
    EXPECT_LT(channel.Write(fragment.data(), bytes), 0);
    ASSERT_EQ(channel.Prepare(), 0);
    EXPECT_EQ(channel.Write(fragment.data(), bytes), bytes);
}

TEST(ThreadHostSdlPcmChannel, AWokenWriterReturnsAtOnce)
{
    CHostSdlPcmChannel channel;
    OpenChannel(channel);
    const std::vector<short> fragment(CHostSdlPcmChannel::MinFragmentSize / 2, 0);
    // A writer that keeps the queue full waits for room; waking it ends its loop.
    std::thread writer([&] {
        // Write gives the byte count while it queues data and 0 once the writer has been woken, so
        // the loop condition is also the thread's way out.
        while (channel.Write(fragment.data(), static_cast<int>(fragment.size() * 2)) > 0)
        {
            int status = 0;
            channel.Status(status);
            // If the thread is scheduled late the queue can run dry; preparing the channel again
            // lets the next write go through.
            if (status == HostPcmStatus_Underrun)
                channel.Prepare();
        }
    });
    // The channel starts once its queue is full, so Running shows that the writer has filled it
    // and now has to wait for room.
    ASSERT_TRUE(WaitUntil([&] { return Status(channel) == HostPcmStatus_Running; }));
    channel.WakeWriter();
    writer.join();
    // The wake-up is not used up by the writer it released: a later write, here from the test's
    // own thread, also returns 0 at once.
    EXPECT_EQ(channel.Write(fragment.data(), 2), 0);
}

TEST(HostSdlPcmChannel, ParametersOutsideTheDevicesRangeAreRefused)
{
    CHostSdlPcmChannel channel;
    int card = 0;
    int device = 0;
    CHostPcmChannelParams params;
    EXPECT_LT(channel.SetParams(params), 0);  // not open
    ASSERT_EQ(channel.Open(card, device), 0);
    // Each row changes one value of 22050 Hz, one voice and 2048 bytes. The rates lie on either
    // side of the 8000 to 48000 that Info reports, and 2047 bytes is not a whole number of 16-bit
    // samples.
    const struct
    {
        int Rate;
        int Voices;
        int Fragment;
    } cases[] = {{4000, 1, 2048}, {96000, 1, 2048}, {22050, 2, 2048}, {22050, 1, 0}, {22050, 1, 2047}};
    for (const auto& c : cases)
    {
        params.Rate = c.Rate;
        params.Voices = c.Voices;
        params.FragmentSize = c.Fragment;
        params.MinFragments = 1;
        params.MaxFragments = 4;
        EXPECT_LT(channel.SetParams(params), 0) << c.Rate << " " << c.Voices << " " << c.Fragment;
    }
    // Refused parameters leave nothing to prepare, so Prepare fails as well although the channel
    // is open.
    EXPECT_LT(channel.Prepare(), 0);
}

// Without a sound server or an ALSA playback device the channel goes straight to the dummy driver (the libraries
// would each print a page of errors while SDL tried them).
TEST(HostSdlPcmChannelOutput, ASoundOutputIsASoundServerOrAnAlsaPlaybackDevice)
{
    // Plain empty files are enough because the check goes by names. ALSA ends a playback device's
    // name in p and a capture device's in c, so pcmC1D3p counts and pcmC0D0c does not. The .keep
    // file only makes the folder exist.
    CTempWorkingFolder folder;
    folder.WriteFile("none/.keep", std::string());
    folder.WriteFile("capture/pcmC0D0c", std::string());
    folder.WriteFile("capture/controlC0", std::string());
    folder.WriteFile("playback/pcmC1D3p", std::string());
    folder.WriteFile("pulse/pulse/native", std::string());
    folder.WriteFile("pipewire/pipewire-0", std::string());
    const std::string root = folder.Path() + "/";
    // Each of the three sources is tried alone: a playback device, a server socket in the runtime
    // folder, or a named Pulse server. A missing folder and empty texts count as no output, not as
    // an error.
    const struct
    {
        std::string Devices;
        std::string Runtime;
        const char* Pulse;
        bool Expected;
    } cases[] = {{root + "none", root + "none", nullptr, false},
                 {root + "missing", "", "", false},
                 {root + "capture", root + "none", nullptr, false},
                 {root + "playback", root + "none", nullptr, true},
                 {root + "none", root + "pulse", nullptr, true},
                 {root + "none", root + "pipewire", nullptr, true},
                 {root + "none", root + "none", "tcp:127.0.0.1", true}};
    for (const auto& entry : cases)
        EXPECT_EQ(CHostSdlPcmChannel::HasSoundOutput(entry.Devices.c_str(), entry.Runtime.c_str(), entry.Pulse),
                  entry.Expected)
            << entry.Devices << " " << entry.Runtime << " " << (entry.Pulse ? entry.Pulse : "(null)");
    // All three arguments may be null, as they are when the environment names nothing.
    EXPECT_FALSE(CHostSdlPcmChannel::HasSoundOutput(nullptr, nullptr, nullptr));
}
