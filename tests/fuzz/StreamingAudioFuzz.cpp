// Streaming music: an MP3 file read as a streaming resource by its reader, then played through the audio system as
// level music is (the platform's player opens and decodes the file it names), mixed into a few buffers, faded or cut
// and stopped. The first byte picks the priority, looping, the output rate and how the music ends; the rest is the
// file, written where the game keeps its music (the user folder) and beside the working folder's resources.

#include "fuzz/FuzzTargets.h"

#include "Platform/host/HostMusicPlayer.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_StreamingAudio.h"

#include <cstdlib>
#include <string>
#include <vector>

int FuzzStreamingAudio(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    static int const Rates[] = {8000, 22050, 44100, 48000};
    uint8_t const choice = data[0];
    char const* home = std::getenv("HOME");
    std::string const streamed = std::string(home ? home : ".") + "/fuzz/theme.mp3";
    if (!FuzzWriteFile("fuzz/theme.mp3", data + 1, size - 1) || !FuzzWriteFile(streamed.c_str(), data + 1, size - 1))
        return 0;

    CFileReader_StreamingAudio reader;
    CFile const file("fuzz/theme.mp3");
    CSmartPointer<CResourceObject> read(reader.ReadFile(file));
    auto* music = dynamic_cast<CResourceObject_StreamingAudioData*>(read.Get());
    if (!music)
        return 0;
    // As the resource manager does for what a reader made.
    music->SetFileSource(file);

    CIndexedString const tag("fuzz", CIndexedString::NoNumber);
    CGameComponent_AudioSystem audio{CIndexedString("AudioSystem", CIndexedString::NoNumber)};
    audio.PlayMusic(music, tag, choice & 3, (choice & 4) != 0);
    std::vector<short> mix(2048);
    for (int buffer = 0; buffer < 4; ++buffer)
    {
        CHostMusicPlayer::Get().MixInto(mix.data(), static_cast<int>(mix.size()), Rates[(choice >> 3) & 3]);
        audio.Update(1.0f / 30.0f);
        if (buffer == 1)
            audio.StopMusic(tag, choice & 32 ? 0.05f : 0.0f);
    }
    return 0;
}
