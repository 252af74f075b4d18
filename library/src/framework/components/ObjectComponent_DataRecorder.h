#pragma once
// Records its owner's motion into a file in the user game folder: once per update the owner's position, the clock
// and the owner's rotation go into one of two frame buffers, and a full buffer is written in one call. The file is a
// 16-byte header (version, frame size, entry count, reserved word), the extra header entries as "key\0value\0" in key
// order, then 32-byte frames (x, y, z, t, qx, qy, qz, qw), all little-endian; the playback component reads it.

#include "framework/core/ObjectComponentBase.h"
#include "framework/io/ByteStream.h"
#include "framework/io/File.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <cstdint>
#include <cstdio>
#include <map>

// One sample of a recording, and its 32 bytes in the file.
struct SRecordedFrame
{
    static constexpr unsigned int Bytes = 32;

    C3DVector Position;
    float Time = 0.0f;
    CQuaternion Rotation;

    void Encode(unsigned char* out) const;
    // Reads Bytes bytes.
    static SRecordedFrame Decode(const unsigned char* in);
    // The file's 32-bit words, little-endian whatever the host.
    static void PutWord(unsigned char* out, uint32_t value);
    static uint32_t GetWord(const unsigned char* in);
};

class CObjectComponent_DataRecorder : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr uint32_t FileVersion = 2;
    static constexpr unsigned int HeaderBytes = 16;
    static constexpr unsigned int BufferBytes = 32000;
    // No buffer is written once this many frame bytes are in the file.
    static constexpr uint32_t MaxFrameBytes = 4194304;

    explicit CObjectComponent_DataRecorder(const CIndexedString& name);
    // Writes what is gathered and closes a file still open.
    ~CObjectComponent_DataRecorder() override;

    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // A path below the user game folder; it takes effect at the next start of a recording.
    void SetSaveFileName(const CString& name);
    // Starting opens (replacing) the file and writes the header; starting while recording only keeps on. Stopping
    // writes the gathered frames and closes the file.
    void SetRecording(bool on);
    // Written with every later recording.
    void SetExtraHeaderData(const CString& key, const CString& value);
    void WriteHeader();
    void WriteBufferToDisk(unsigned int index);

    bool IsRecording() const { return Recording; }
    bool IsFileOpen() const { return OpenFile != nullptr; }
    float GetClock() const { return Clock; }
    const CString& GetSaveFileName() const { return SaveFileName; }
    const CFile& GetRecordingPath() const { return RecordingPath; }
    uint32_t GetBytesWritten() const { return BytesWritten; }

private:
    CString SaveFileName;
    CFile RecordingPath;
    bool RecordingPathSet = false;
    CByteStream Buffers[2];
    FILE* OpenFile = nullptr;
    bool Recording = false;
    float Clock = 0.0f;
    unsigned int CurrentBuffer = 0;
    // 0 until activation: a recording started before then keeps its frames in one growing buffer.
    uint32_t FrameSize = 0;
    uint32_t BytesWritten = 0;
    std::map<CString, CString> ExtraHeader;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DataRecorder)
