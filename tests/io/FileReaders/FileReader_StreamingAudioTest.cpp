// MP3 files as streaming music: a resource that names its file, whatever the bytes, since the music player decodes
// the file itself when it plays.

#include "framework/io/FileReaders/FileReader_StreamingAudio.h"

#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"

TEST(StreamingAudioFiles, AnMp3FileBecomesStreamingMusicNamingTheFile)
{
    CaptureStdoutOf([] { DefaultReaders(); });
    CTempWorkingFolder folder;
    folder.WriteFile("music/theme.mp3", std::string("\xff\xfb anything", 11));
    CResourceObject* found = nullptr;
    const std::string log = CaptureStdoutOf([&] {
        found = CResourceObject::ResourceManager.GetResource(CFile("music/theme.mp3"),
                                                             Class_CResourceObject_StreamingAudioData, true);
    });
    auto* music = dynamic_cast<CResourceObject_StreamingAudioData*>(found);
    ASSERT_NE(music, nullptr) << log;
    EXPECT_EQ(music->GetFileSource().GetRelativePathName(false), CString("music/theme.mp3"));

    // Another extension is not streaming music, and a missing file gives nothing.
    folder.WriteFile("music/theme.wav", "RIFF");
    for (const char* path : {"music/theme.wav", "music/absent.mp3"})
    {
        CaptureStdoutOf([&] {
            found = CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_StreamingAudioData,
                                                                 true);
        });
        EXPECT_EQ(found, nullptr) << path;
    }
    CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
}
