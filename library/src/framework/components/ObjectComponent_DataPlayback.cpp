/*
 * Steps through a recording held whole in memory, keeping its place as a byte offset. Activation
 * builds the path and loads the file; loading parses the header, which leaves PreviousFrame on the
 * first frame and ReadPosition just behind it. Update then decodes onward from ReadPosition,
 * places the owner between PreviousFrame and the frame found, and makes that frame the new
 * PreviousFrame. A nonzero FramesStart marks data that can be played, and both Update and Rewind
 * test it before they use the offset.
 */
#include "framework/components/ObjectComponent_DataPlayback.h"

#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/FileReaders/FileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DataPlayback, &Class_CObjectComponentBase)

namespace
{
// The bytes up to the next NUL, which is consumed; false (position unchanged) when the data ends first.
bool ReadTerminated(const std::vector<unsigned char>& data, unsigned int& position, CString& out)
{
    // The position must not lie past the end of the data, or the size handed to memchr wraps. With
    // "ab" and its NUL at offset 16, the string has length 2 and the position becomes 19.
    const unsigned char* start = data.data() + position;
    const void* end = std::memchr(start, 0, data.size() - position);
    if (!end)
        return false;
    const unsigned int length = static_cast<unsigned int>(static_cast<const unsigned char*>(end) - start);
    out = CString(reinterpret_cast<const char*>(start), length);
    position += length + 1;
    return true;
}
} // namespace

CObjectComponent_DataPlayback::CObjectComponent_DataPlayback(const CIndexedString& name)
    : CObjectComponentBase(name), FileName("output.dat")
{
}

void CObjectComponent_DataPlayback::OnActivate()
{
    Clock = 0.0f;
    FrameSize = SRecordedFrame::Bytes;
    FilePath = CFile::GetUserGameDirectory() + FileName;
    ReloadData();
}

void CObjectComponent_DataPlayback::ReloadData()
{
    // Reading into a local vector keeps the old frames when the file cannot be read. Loaded is
    // false then, but the frames held still play to their end, where Rewind tries the file again.
    std::vector<unsigned char> bytes;
    Loaded = CFileReader::ReadWholeFile(FilePath, bytes);
    if (!Loaded)
        return;
    Data.swap(bytes);
    ReadPosition = 0;
    ReadHeader();
}

void CObjectComponent_DataPlayback::ReadHeader()
{
    if (!Loaded)
        return;
    ExtraHeader.clear();
    FramesStart = 0;
    const char* fault = nullptr;
    // The clamp keeps the size subtractions below from wrapping.
    unsigned int position = std::min<unsigned int>(ReadPosition, static_cast<unsigned int>(Data.size()));
    if (Data.size() - position < CObjectComponent_DataRecorder::HeaderBytes)
        fault = "header";
    else
    {
        const unsigned char* header = Data.data() + position;
        const uint32_t version = SRecordedFrame::GetWord(header);
        FrameSize = SRecordedFrame::GetWord(header + 4);
        // The entry table is parsed from version 2 on; for a lower version the first frame is
        // taken right behind the 16 header bytes. The header's fourth word is not read.
        uint32_t entries = SRecordedFrame::GetWord(header + 8);
        position += CObjectComponent_DataRecorder::HeaderBytes;
        // Each entry takes at least two bytes, so a count the data cannot hold ends at the end of the data.
        for (; version > 1 && entries > 0 && !fault; --entries)
        {
            CString key, value;
            if (!ReadTerminated(Data, position, key) || !ReadTerminated(Data, position, value))
                fault = "entry table";
            else
                ExtraHeader[key] = value;
        }
        if (!fault && Data.size() - position < SRecordedFrame::Bytes)
            fault = "first frame";
    }
    if (fault)
    {
        // FramesStart stays 0 while Loaded stays true, so Rewind sets the clock back but does not
        // load such a file again.
        ExtraHeader.clear();
        ReadPosition = static_cast<unsigned int>(Data.size());
        CLogOutput::OutputString(CString("WARNING: recording ") + FilePath.GetDebugLine() + " ends inside its " +
                                 fault + "; it plays nothing\n");
        return;
    }
    FramesStart = position;
    // Without entries the first frame lies at offset 16 and reading goes on at 48.
    PreviousFrame = SRecordedFrame::Decode(Data.data() + position);
    ReadPosition = position + SRecordedFrame::Bytes;
}

void CObjectComponent_DataPlayback::Rewind()
{
    Clock = 0.0f;
    if (!Loaded)
    {
        ReloadData();
        return;
    }
    // The previous frame stays the last one played.
    if (HasFrames())
        ReadPosition = FramesStart;
}

const CString& CObjectComponent_DataPlayback::GetExtraHeaderData(const CString& key) const
{
    // The reference returned for a found key points into the table, which the next ReadHeader
    // clears.
    const auto found = ExtraHeader.find(key);
    return found != ExtraHeader.end() ? found->second : CString::EmptyString;
}

void CObjectComponent_DataPlayback::Update(float dt)
{
    if (!Playing)
        return;
    // A frame is only ever read whole, whatever frame size the header claims.
    const unsigned long long step = std::max<uint32_t>(FrameSize, SRecordedFrame::Bytes);
    // The sum is formed in 64 bits, so a huge frame size from the header cannot wrap past this
    // test. An update that rewinds neither moves the owner nor advances the clock.
    if (!HasFrames() || ReadPosition + step >= Data.size())
    {
        Rewind();
        return;
    }
    SRecordedFrame next = SRecordedFrame::Decode(Data.data() + ReadPosition);
    ReadPosition += SRecordedFrame::Bytes;
    // Catches up when updates come slower than the recorded frames. With the clock at 0.5 and
    // frames at 0.1, 0.3 and 0.6, it stops with 0.3 as the previous frame and 0.6 as the next.
    while (next.Time < Clock && Data.size() - ReadPosition >= SRecordedFrame::Bytes)
    {
        PreviousFrame = next;
        next = SRecordedFrame::Decode(Data.data() + ReadPosition);
        ReadPosition += SRecordedFrame::Bytes;
    }

    const float span = next.Time - PreviousFrame.Time;
    if (CWorldObjectBase* owner = GetOwner())
    {
        // Frames of one time (or of times that are no finite numbers) have no interval to divide: the owner takes
        // the earlier frame whole.
        if (span == 0.0f || !std::isfinite(span))
        {
            owner->SetPosition(PreviousFrame.Position);
            owner->SetRotation(PreviousFrame.Rotation);
        }
        else
        {
            // With the clock at 0.5 between frames at 0.3 and 0.6, t is about 0.67. The clamp
            // holds the owner on the segment when the clock lies outside the two times, and turns
            // a t that is not a number into 0.
            float t = (Clock - PreviousFrame.Time) / span;
            t = t > 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
            const C3DVector& from = PreviousFrame.Position;
            const C3DVector& to = next.Position;
            owner->SetPosition(C3DVector(from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t,
                                         from.Z + (to.Z - from.Z) * t));
            owner->SetRotation(next.Rotation);
        }
    }
    // The clock moves on after the owner is placed, matching the recorder, which stamps a frame
    // before it adds dt.
    Clock += dt;
    PreviousFrame = next;
}
