/*
 * Samples the owner on each recording update and passes the frames through two memory buffers to a
 * file. Update encodes a frame into the current buffer; when the next one no longer fits, that
 * buffer is written out and the other takes over. SetRecording brackets this: starting opens the
 * file and writes the header ahead of any frame, stopping writes the partly filled buffer and
 * closes the file. Activation should come before recording, since it sets the frame size and
 * buffer space that the switching depends on.
 */
#include "framework/components/ObjectComponent_DataRecorder.h"

#include "framework/core/WorldObjectBase.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DataRecorder, &Class_CObjectComponentBase)

void SRecordedFrame::PutWord(unsigned char* out, uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (unsigned int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t SRecordedFrame::GetWord(const unsigned char* in)
{
    // Each byte is widened before its shift, because a plain unsigned char would become a signed
    // int and a high top byte would run into the sign bit.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

namespace
{
void PutFloat(unsigned char* out, float value)
{
    // Copies the bit pattern instead of converting the value; memcpy does so without breaking the
    // aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    SRecordedFrame::PutWord(out, bits);
}

float GetFloat(const unsigned char* in)
{
    const uint32_t bits = SRecordedFrame::GetWord(in);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
} // namespace

void SRecordedFrame::Encode(unsigned char* out) const
{
    // Time sits fourth, between position and rotation. Decode reads the same offsets, 12 for the
    // time and 16 for the rotation, so the two must change together.
    const float fields[8] = {Position.X, Position.Y, Position.Z, Time, Rotation.X, Rotation.Y, Rotation.Z, Rotation.W};
    for (unsigned int i = 0; i < 8; ++i)
        PutFloat(out + 4 * i, fields[i]);
}

SRecordedFrame SRecordedFrame::Decode(const unsigned char* in)
{
    SRecordedFrame frame;
    frame.Position = C3DVector(GetFloat(in), GetFloat(in + 4), GetFloat(in + 8));
    frame.Time = GetFloat(in + 12);
    frame.Rotation = CQuaternion(GetFloat(in + 16), GetFloat(in + 20), GetFloat(in + 24), GetFloat(in + 28));
    return frame;
}

CObjectComponent_DataRecorder::CObjectComponent_DataRecorder(const CIndexedString& name)
    : CObjectComponentBase(name), SaveFileName("output.dat"),
      Buffers{CByteStream(CByteStream::BS_Mode_ReadWrite, nullptr, 0),
              CByteStream(CByteStream::BS_Mode_ReadWrite, nullptr, 0)}
{
}

CObjectComponent_DataRecorder::~CObjectComponent_DataRecorder()
{
    if (OpenFile)
        SetRecording(false);
}

void CObjectComponent_DataRecorder::OnActivate()
{
    Clock = 0.0f;
    FrameSize = SRecordedFrame::Bytes;
    // 32000 bytes hold exactly 1000 frames of 32, so no frame is split between buffers.
    for (CByteStream& buffer : Buffers)
        buffer.PreallocateForWrite(BufferBytes);
}

void CObjectComponent_DataRecorder::OnDeactivate()
{
    SetRecording(false);
}

void CObjectComponent_DataRecorder::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (Recording && owner)
    {
        SRecordedFrame frame;
        frame.Position = owner->GetPosition();
        frame.Time = Clock;
        frame.Rotation = owner->GetRotation();
        unsigned char bytes[SRecordedFrame::Bytes];
        frame.Encode(bytes);

        CByteStream& current = Buffers[CurrentBuffer];
        // Tested before the write: at position 31968 the thousandth frame still fits, and at 32000
        // the next one forces the switch.
        if (static_cast<unsigned long long>(current.Position) + FrameSize > current.GetSize())
        {
            WriteBufferToDisk(CurrentBuffer);
            // Emptied even if nothing reached the disk, so without an open file, or past the size
            // limit, the same memory is reused and the frames are lost.
            current.Position = 0;
            CurrentBuffer ^= 1u;
        }
        // Indexed afresh because the switch above may have left "current" on the buffer just
        // written.
        Buffers[CurrentBuffer].Write(bytes, SRecordedFrame::Bytes);
    }
    // Runs on when nothing is recorded; starting a recording sets it back to 0.
    Clock += dt;
}

void CObjectComponent_DataRecorder::SetSaveFileName(const CString& name)
{
    // The early return needs a path built before, so the first call builds one even for the
    // default name.
    if (RecordingPathSet && name == SaveFileName)
        return;
    SaveFileName = name;
    RecordingPath = CFile::GetUserGameDirectory() + SaveFileName;
    RecordingPathSet = true;
    RecordingPath.ValidatePath();
}

void CObjectComponent_DataRecorder::SetRecording(bool on)
{
    if (on)
    {
        // After a failed open Recording is still true, so another start ends here too; the file is
        // tried again only after a stop.
        if (Recording || OpenFile)
        {
            Recording = true;
            return;
        }
        // Built here as well, since a recording may start without SetSaveFileName ever being
        // called.
        RecordingPath = CFile::GetUserGameDirectory() + SaveFileName;
        RecordingPathSet = true;
        RecordingPath.ValidatePath();
        // A file that cannot be opened is tried again at the next start; meanwhile the frames are dropped.
        OpenFile = std::fopen(RecordingPath.GetFullPathName().c_str(), "wb");
        WriteHeader();
        BytesWritten = 0;
        Clock = 0.0f;
        Recording = true;
        return;
    }
    if (Recording && OpenFile)
    {
        // Must come before the close, as the current buffer holds frames not yet in the file.
        WriteBufferToDisk(CurrentBuffer);
        std::fclose(OpenFile);
        OpenFile = nullptr;
    }
    // The other buffer was emptied when it was last written.
    Buffers[CurrentBuffer].Position = 0;
    // With the buffer position back at 0, the next recording does not begin with frames of this
    // one.
    Recording = false;
}

void CObjectComponent_DataRecorder::SetExtraHeaderData(const CString& key, const CString& value)
{
    // A repeated key replaces its value. An entry set while a file is open misses that file, whose
    // header is already written.
    ExtraHeader[key] = value;
}

void CObjectComponent_DataRecorder::WriteHeader()
{
    if (!OpenFile)
        return;
    unsigned char header[HeaderBytes];
    SRecordedFrame::PutWord(header, FileVersion);
    SRecordedFrame::PutWord(header + 4, FrameSize);
    SRecordedFrame::PutWord(header + 8, static_cast<uint32_t>(ExtraHeader.size()));
    SRecordedFrame::PutWord(header + 12, 0);
    std::fwrite(header, 1, HeaderBytes, OpenFile);
    for (const auto& entry : ExtraHeader)
    {
        // The extra byte is the terminating NUL that playback searches for: key "a" with value
        // "bc" takes 5 bytes.
        std::fwrite(entry.first.c_str(), 1, entry.first.length() + 1, OpenFile);
        std::fwrite(entry.second.c_str(), 1, entry.second.length() + 1, OpenFile);
    }
}

void CObjectComponent_DataRecorder::WriteBufferToDisk(unsigned int index)
{
    // With full buffers, 131 writes make 4192000 bytes, still under the limit, so a 132nd brings
    // the file to 4224000 frame bytes and later ones are dropped.
    if (!OpenFile || BytesWritten >= MaxFrameBytes || index > 1)
        return;
    const CByteStream& buffer = Buffers[index];
    if (buffer.Position == 0 || !buffer.Data)
        return;
    // The test comes before the write, so the file may end up to one buffer past the limit, in whole frames.
    std::fwrite(buffer.Data, 1, buffer.Position, OpenFile);
    BytesWritten += buffer.Position;
}
