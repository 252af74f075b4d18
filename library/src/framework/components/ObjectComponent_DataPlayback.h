#pragma once
// Replays a recording file (see ObjectComponent_DataRecorder.h) on its owner: the file is loaded whole, and each
// playing update steps to the next frame past the clock, moving the owner between the previous frame's position and
// that frame's, with that frame's rotation; of two frames with one time the earlier is shown whole. At the end it
// rewinds and plays again. A missing file is looked for again at every rewind, so a recording written later is
// picked up.

#include "framework/components/ObjectComponent_DataRecorder.h"

#include <cstdint>
#include <map>
#include <vector>

class CObjectComponent_DataPlayback : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DataPlayback(const CIndexedString& name);

    void Update(float dt) override;
    // Sets the path from FileName and loads the file.
    void OnActivate() override;
    // Keeps the playback as it is.
    void OnDeactivate() override {}

    // A component that is not playing leaves its owner alone and its clock stands still.
    void SetPlaying(bool playing) { Playing = playing; }
    bool IsPlaying() const { return Playing; }
    // Loads the file again; when it cannot be opened the data already held stays.
    void ReloadData();
    // Back to the first frame with the clock at 0; without a loaded file, tries to load it instead.
    void Rewind();
    // From the start of the data: the header, the entry table and the first frame.
    void ReadHeader();
    // The loaded file's value for the key (exact match), or the empty string.
    const CString& GetExtraHeaderData(const CString& key) const;

    bool IsLoaded() const { return Loaded; }
    // False for a file without a whole header, entry table and first frame: such a file plays nothing.
    bool HasFrames() const { return FramesStart != 0; }
    float GetClock() const { return Clock; }
    uint32_t GetFrameSize() const { return FrameSize; }
    const CFile& GetFilePath() const { return FilePath; }

    // Below the user game folder; set before activation.
    CString FileName;

private:
    CFile FilePath;
    std::vector<unsigned char> Data;
    unsigned int ReadPosition = 0;
    // Where the first frame begins; 0 while there is none.
    unsigned int FramesStart = 0;
    bool Loaded = false;
    bool Playing = false;
    float Clock = 0.0f;
    uint32_t FrameSize = 0;
    SRecordedFrame PreviousFrame;
    std::map<CString, CString> ExtraHeader;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DataPlayback)
