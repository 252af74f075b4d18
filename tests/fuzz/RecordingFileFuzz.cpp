// Recording files as the playback component reads them: header, entry table and frames. The bytes are written to a
// file in the user game folder, loaded, played for a while with several time steps, rewound and reloaded.

#include "fuzz/FuzzTargets.h"

#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/core/WorldObject.h"
#include "framework/io/File.h"

#include <cstdio>

int FuzzRecordingFile(uint8_t const* data, size_t size)
{
    const CFile path = CFile::GetUserGameDirectory() + CString("fuzz.dat");
    path.ValidatePath();
    FILE* file = std::fopen(path.GetFullPathName().c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    CWorldObject ghost(CIndexedString(CString("ghost"), CIndexedString::NoNumber));
    auto* playback = new CObjectComponent_DataPlayback(Class_CObjectComponent_DataPlayback.GetUniqueObjectName());
    playback->FileName = "fuzz.dat";
    ghost.AddObjectComponent(*playback, true);
    playback->Activate(true);
    playback->GetExtraHeaderData("vehicle");
    playback->SetPlaying(true);
    const float steps[] = {0.0f, 0.05f, 0.5f, 3.0f};
    for (unsigned int pass = 0; pass < 2; ++pass)
    {
        for (unsigned int i = 0; i < 64; ++i)
            playback->Update(steps[i % 4]);
        playback->Rewind();
        playback->ReloadData();
    }
    return 0;
}
