// The music player's MP3 decoding: the input is written to a file, decoded whole, and when it decodes it is played
// into a few mixing buffers at an output rate the first byte picks (looping or not, at a volume it also picks), as
// the sound output mixes music.

#include "fuzz/FuzzTargets.h"

#include "Platform/host/HostMusicPlayer.h"

#include <vector>

int FuzzMusicPlayer(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    static int const Rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1, 7};
    uint8_t const choice = data[0];
    if (!FuzzWriteFile("fuzz/music.mp3", data + 1, size - 1))
        return 0;
    std::vector<short> samples;
    long rate = 0;
    CHostMusicPlayer::Decode(CString("fuzz/music.mp3"), samples, rate);

    CHostMusicPlayer& player = CHostMusicPlayer::Get();
    if (player.CreateContext(CString("fuzz")) != 0)
        return 0;
    int const output = player.AttachOutput(CString("audio:default"), CString("audio"));
    if (player.AttachInput(CString("fuzz/music.mp3"), CString("track")) == 0)
    {
        player.SetInputParameter(CString("repeat"), CString(choice & 8 ? "all" : "none"));
        player.SetOutputParameter(output, CString("volume"), CString(choice & 16 ? "100" : "3"));
        player.Play();
        std::vector<short> mix(4096, static_cast<short>(choice & 32 ? 32767 : -32768));
        for (int buffer = 0; buffer < 4; ++buffer)
            player.MixInto(mix.data(), static_cast<int>(mix.size()), Rates[choice % 8]);
        player.Stop();
        player.DetachInput();
    }
    player.DestroyContext();
    return 0;
}
