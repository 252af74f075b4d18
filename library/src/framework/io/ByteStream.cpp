/*
 * Reads and writes binary values, strings and other streams in one growable buffer, with a single
 * position shared by reading and writing. Typed writes check the mode, reserve room through
 * PreallocateForWrite and store the low byte first; typed reads check the mode, ask CanRead and
 * rebuild the value in LoadLE, leaving the target alone when CanRead refuses. Larger types are
 * built from the smaller operators. The buffer is borrowed from the caller or owned, and a write
 * that needs more room moves the content into an owned one. Position must not pass ByteStreamSize:
 * Read subtracts the two unsigned.
 */
#include "framework/io/ByteStream.h"

#include "framework/io/CryptoEncoder.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <cstring>
#include <new>

// [SECTION] Reports
// [SECTION] Construction and buffer
// [SECTION] Typed values
// [SECTION] Strings and other streams

namespace
{
char const* const SourcePath = "library/src/framework/io/ByteStream";
char const* const WriteMessage = "Write routines are not supported in ReadOnly mode!\n";
char const* const ReadMessage = "Read routines are not supported in WriteOnly mode!\n";
char const* const ReallocMessage = "Reallocation for writing is not supported in ReadOnly mode!\n";

// Growth adds a fixed slack of about a kilobyte: (end + 1027) with the two low bits cleared.
unsigned int SlackSize(unsigned int end)
{
    // The sum must not wrap: a wrapped size would be tiny, and the copy into the new buffer would
    // run past its end.
    if (end > 0xFFFFFFFFu - 1027u)
        throw std::bad_alloc();
    // The result exceeds end by at least 1024: 0 gives 1024, and 4 gives 1031, cut to 1028.
    return (end + 1027u) & ~3u;
}

// A narrow string keeps the low 8 bits of a unit; a wide one widens it without sign.
void AppendUnit(CString& text, unsigned int unit)
{
    text += static_cast<char>(unit & 0xFF);
}

void AppendUnit(CWString& text, unsigned int unit)
{
    text += static_cast<wchar_t>(unit);
}
} // namespace

// [SECTION] Reports

void CByteStream::ReportWrite() const
{
    if (Mode == BS_Mode_ReadOnly)
    {
        RQAssert(false, "Mode != BS_Mode_ReadOnly", SourcePath, __LINE__, "%s", WriteMessage);
        RQDebugBreak();
    }
}

void CByteStream::ReportRead() const
{
    if (Mode == BS_Mode_WriteOnly)
    {
        RQAssert(false, "Mode != BS_Mode_WriteOnly", SourcePath, __LINE__, "%s", ReadMessage);
        RQDebugBreak();
    }
}

// [SECTION] Construction and buffer

CByteStream::CByteStream(StreamMode mode, unsigned char* data, unsigned int size)
    : Mode(mode), OwnsData(false), Data(data), ByteStreamSize(data ? size : 0), AllocatedSize(data ? size : 0),
      Position(mode == BS_Mode_Append && data ? size : 0)
{
}

// The copy owns its buffer even when the source only borrows one, and takes over the source's mode
// and position. An empty source still gets 1024 bytes of room.
CByteStream::CByteStream(CByteStream const& other)
    : Mode(other.Mode), OwnsData(true), Data(nullptr), ByteStreamSize(other.ByteStreamSize),
      AllocatedSize(SlackSize(other.ByteStreamSize)), Position(other.Position)
{
    Data = new unsigned char[AllocatedSize];
    if (other.Data != nullptr && other.ByteStreamSize != 0)
        std::memcpy(Data, other.Data, other.ByteStreamSize);
}

CByteStream& CByteStream::operator=(CByteStream const& other)
{
    if (this == &other)
        return *this;
    // Allocating and copying come before the release, so a failed allocation leaves this stream as
    // it was.
    unsigned int allocated = SlackSize(other.ByteStreamSize);
    unsigned char* data = new unsigned char[allocated];
    if (other.Data != nullptr && other.ByteStreamSize != 0)
        std::memcpy(data, other.Data, other.ByteStreamSize);
    // This zeroes the fields, so the new values can only be set after it.
    ReleaseData();
    Mode = other.Mode;
    OwnsData = true;
    Data = data;
    ByteStreamSize = other.ByteStreamSize;
    AllocatedSize = allocated;
    Position = other.Position;
    return *this;
}

CByteStream::~CByteStream()
{
    ReleaseData();
}

// A borrowed buffer is merely forgotten; an owned one must come from new[]. With every buffer
// field cleared, a second call has nothing left to delete. The mode stays.
void CByteStream::ReleaseData()
{
    if (OwnsData)
        delete[] Data;
    OwnsData = false;
    Data = nullptr;
    ByteStreamSize = 0;
    AllocatedSize = 0;
    Position = 0;
}

// Position starts at 0 in every mode, whereas the constructor starts an append stream at its end.
// With owns set, the stream deletes the buffer later; without it, the buffer must outlive its use
// here.
void CByteStream::SetRawData(unsigned char* data, unsigned int size, bool owns)
{
    ReleaseData();
    Data = data;
    ByteStreamSize = data ? size : 0;
    AllocatedSize = ByteStreamSize;
    Position = 0;
    OwnsData = owns && data != nullptr;
}

// Makes room for n bytes at Position without moving it. They count as content at once, so the
// caller has to fill them afterwards.
void CByteStream::PreallocateForWrite(unsigned int n)
{
    if (Mode == BS_Mode_ReadOnly)
    {
        RQAssert(false, "Mode != BS_Mode_ReadOnly", SourcePath, __LINE__, "%s", ReallocMessage);
        RQDebugBreak();
    }
    // Checked by subtraction, because Position + n itself would wrap around in 32 bits.
    if (n > 0xFFFFFFFFu - Position)
        throw std::bad_alloc();
    unsigned int end = Position + n;
    // A write that exactly fills the buffer grows it too.
    if (end >= AllocatedSize)
    {
        // With Position 1020, n 8 and 1024 bytes allocated, end is 1028 and the new buffer gets
        // 2055 cut to 2052 bytes.
        unsigned int allocated = SlackSize(end);
        unsigned char* data = new unsigned char[allocated];
        if (Data != nullptr && ByteStreamSize != 0)
            std::memcpy(data, Data, ByteStreamSize);
        // A borrowed array stays with its owner, and later writes no longer reach it.
        if (OwnsData)
            delete[] Data;
        Data = data;
        AllocatedSize = allocated;
        OwnsData = true;
    }
    // Overwriting inside the content keeps the size: 4 bytes written at position 2 of 10 end at 6,
    // and the size stays 10.
    if (end > ByteStreamSize)
        ByteStreamSize = end;
}

void CByteStream::Write(void const* src, unsigned int n)
{
    if (src == nullptr || n == 0)
        return;
    // The source may lie in this stream's own buffer, which growth may free: keep it by offset.
    unsigned char const* bytes = static_cast<unsigned char const*>(src);
    bool inside = Data != nullptr && bytes >= Data && bytes < Data + AllocatedSize;
    size_t offset = inside ? size_t(bytes - Data) : 0;
    PreallocateForWrite(n);
    if (inside)
        bytes = Data + offset;
    // The source and the target may overlap when both lie in this buffer, which memcpy does not
    // allow.
    std::memmove(Data + Position, bytes, n);
    Position += n;
}

// Gives what is left when more is asked for: with 10 bytes and Position 7, a request for 8 copies
// 3 and returns 3. A null target returns 0 and leaves Position where it is.
unsigned int CByteStream::Read(void* dst, unsigned int n)
{
    unsigned int count = ByteStreamSize - Position;
    if (n < count)
        count = n;
    if (count == 0 || dst == nullptr)
        return 0;
    std::memcpy(dst, Data + Position, count);
    Position += count;
    return count;
}

// Covers the whole content from the first byte, wherever Position stands.
void CByteStream::Encode(CCryptoEncoder const& encoder)
{
    encoder.Apply(Data, ByteStreamSize);
}

// The end itself draws the warning too, though it is a position the stream can hold: with 10
// bytes, both 10 and 25 warn and leave Position at 10.
void CByteStream::SetPosition(unsigned int new_position)
{
    if (new_position >= ByteStreamSize)
    {
        RQWarning(false, "new_position < ByteStreamSize", SourcePath, __LINE__, "Assert!");
        RQDebugBreak();
    }
    Position = new_position < ByteStreamSize ? new_position : ByteStreamSize;
}

// Append mode gets null just as read-only mode does.
unsigned char* CByteStream::GetWriteData() const
{
    return (Mode == BS_Mode_WriteOnly || Mode == BS_Mode_ReadWrite) ? Data : nullptr;
}

// [SECTION] Typed values

unsigned long long CByteStream::LoadLE(unsigned int n)
{
    // Nothing here checks the bounds, so callers ask CanRead first. The bytes 34 12 (hex) give
    // 0x1234.
    unsigned long long value = 0;
    // Each byte is widened before its shift, since the shift reaches 56 bits for an 8-byte value.
    for (unsigned int i = 0; i < n; ++i)
        value |= static_cast<unsigned long long>(Data[Position + i]) << (8 * i);
    Position += n;
    return value;
}

void CByteStream::StoreLE(unsigned long long value, unsigned int n)
{
    // Must come before Data is used, as growth replaces the buffer.
    PreallocateForWrite(n);
    // Shifting makes the stored order independent of the host's: 0x1234 in two bytes becomes 34
    // 12.
    for (unsigned int i = 0; i < n; ++i)
        Data[Position + i] = static_cast<unsigned char>(value >> (8 * i));
    Position += n;
}

template <class T> CByteStream& CByteStream::WriteValue(T value)
{
    ReportWrite();
    StoreLE(static_cast<unsigned long long>(value), sizeof(T));
    return *this;
}

template <class T> CByteStream& CByteStream::ReadValue(T& value)
{
    ReportRead();
    if (CanRead(sizeof(T)))
        value = static_cast<T>(LoadLE(sizeof(T)));
    return *this;
}

CByteStream& CByteStream::operator<<(unsigned char value) { return WriteValue(value); }
// Signed values go out as the unsigned type of the same width, so -1 here is the byte FF.
CByteStream& CByteStream::operator<<(signed char value) { return WriteValue(static_cast<unsigned char>(value)); }
CByteStream& CByteStream::operator<<(unsigned short value) { return WriteValue(value); }
CByteStream& CByteStream::operator<<(short value) { return WriteValue(static_cast<unsigned short>(value)); }
CByteStream& CByteStream::operator<<(unsigned int value) { return WriteValue(value); }
CByteStream& CByteStream::operator<<(int value) { return WriteValue(static_cast<unsigned int>(value)); }
CByteStream& CByteStream::operator<<(unsigned long long value) { return WriteValue(value); }
CByteStream& CByteStream::operator<<(long long value) { return WriteValue(static_cast<unsigned long long>(value)); }

// Floating-point values go through the unsigned writes of their bit patterns, each write making its own mode check.
CByteStream& CByteStream::operator<<(float value)
{
    ReportWrite();
    unsigned int bits;
    // Copies the bits where a cast would convert the number: 1.0f becomes 0x3F800000 and is stored
    // as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return *this << bits;
}

CByteStream& CByteStream::operator<<(double value)
{
    ReportWrite();
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    return *this << bits;
}

CByteStream& CByteStream::operator>>(unsigned char& value)
{
    if (Mode == BS_Mode_WriteOnly)
    {
        RQAssert(false, "(Mode != BS_Mode_WriteOnly)", SourcePath, __LINE__, "%s", ReadMessage);
        RQDebugBreak();
    }
    if (CanRead(1))
        value = static_cast<unsigned char>(LoadLE(1));
    return *this;
}

// The target's present value goes in first and comes back out, so a refused read leaves it
// unchanged. The other signed and the floating-point reads do the same.
CByteStream& CByteStream::operator>>(signed char& value)
{
    unsigned char byte = static_cast<unsigned char>(value);
    ReadValue(byte);
    value = static_cast<signed char>(byte);
    return *this;
}

CByteStream& CByteStream::operator>>(unsigned short& value) { return ReadValue(value); }

CByteStream& CByteStream::operator>>(short& value)
{
    unsigned short bits = static_cast<unsigned short>(value);
    ReadValue(bits);
    value = static_cast<short>(bits);
    return *this;
}

CByteStream& CByteStream::operator>>(unsigned int& value) { return ReadValue(value); }

CByteStream& CByteStream::operator>>(int& value)
{
    unsigned int bits = static_cast<unsigned int>(value);
    ReadValue(bits);
    value = static_cast<int>(bits);
    return *this;
}

CByteStream& CByteStream::operator>>(unsigned long long& value) { return ReadValue(value); }

CByteStream& CByteStream::operator>>(long long& value)
{
    unsigned long long bits = static_cast<unsigned long long>(value);
    ReadValue(bits);
    value = static_cast<long long>(bits);
    return *this;
}

CByteStream& CByteStream::operator>>(float& value)
{
    unsigned int bits;
    std::memcpy(&bits, &value, sizeof bits);
    ReadValue(bits);
    std::memcpy(&value, &bits, sizeof bits);
    return *this;
}

CByteStream& CByteStream::operator>>(double& value)
{
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    ReadValue(bits);
    std::memcpy(&value, &bits, sizeof bits);
    return *this;
}

// Composites reserve their whole size first, then write each component through its own write.
CByteStream& CByteStream::operator<<(C2DVector const& value)
{
    ReportWrite();
    // The room made here always exceeds the 8 bytes, so neither component's write has to grow the
    // buffer again.
    PreallocateForWrite(8);
    return *this << value.X << value.Y;
}

CByteStream& CByteStream::operator<<(C3DVector const& value)
{
    ReportWrite();
    PreallocateForWrite(12);
    return *this << value.X << value.Y << value.Z;
}

CByteStream& CByteStream::operator<<(CColor const& value)
{
    ReportWrite();
    PreallocateForWrite(16);
    return *this << value.r << value.g << value.b << value.a;
}

CByteStream& CByteStream::operator<<(CByteColor const& value)
{
    ReportWrite();
    PreallocateForWrite(4);
    return *this << value.r << value.g << value.b << value.a;
}

// The full size is asked for before the first component: if the 8 bytes are refused, neither X nor
// Y changes. The other composite reads keep the same rule.
CByteStream& CByteStream::operator>>(C2DVector& value)
{
    ReportRead();
    if (CanRead(8))
        *this >> value.X >> value.Y;
    return *this;
}

CByteStream& CByteStream::operator>>(C3DVector& value)
{
    ReportRead();
    if (CanRead(12))
        *this >> value.X >> value.Y >> value.Z;
    return *this;
}

CByteStream& CByteStream::operator>>(CColor& value)
{
    ReportRead();
    if (CanRead(16))
        *this >> value.r >> value.g >> value.b >> value.a;
    return *this;
}

CByteStream& CByteStream::operator>>(CByteColor& value)
{
    ReportRead();
    if (CanRead(4))
        *this >> value.r >> value.g >> value.b >> value.a;
    return *this;
}

// [SECTION] Strings and other streams

void CByteStream::WriteString(char const* text, unsigned int n)
{
    ReportWrite();
    if (text == nullptr)
        return;
    // Exactly n bytes go out, zeros included, with no length or terminator added, so a reader has
    // to know the count.
    for (unsigned int i = 0; i < n; ++i)
        *this << static_cast<unsigned char>(text[i]);
}

void CByteStream::WriteString(CString const& text, bool terminate, bool wide)
{
    ReportWrite();
    char const* chars = text.c_str();
    unsigned int length = text.length();
    for (unsigned int i = 0; i < length; ++i)
    {
        // Widening keeps the sign: a char with the bits E9 becomes FFE9, stored as E9 FF. Reading
        // it back into a narrow string keeps the low byte, E9 again.
        if (wide)
            *this << static_cast<unsigned short>(static_cast<short>(static_cast<signed char>(chars[i])));
        else
            *this << static_cast<unsigned char>(chars[i]);
    }
    if (terminate)
    {
        if (wide)
            *this << static_cast<unsigned short>(0);
        else
            *this << static_cast<unsigned char>(0);
    }
}

// Appends to the text without clearing it first. Reading ends at a zero unit, at a refused read,
// at the end of the stream or after max_count units, where 0 means no limit.
template <class S> void CByteStream::ReadStringInto(S& text, bool wide, unsigned int max_count)
{
    ReportRead();
    unsigned int const unit = wide ? 2 : 1;
    unsigned int count = 0;
    for (;;)
    {
        if (!CanRead(unit))
            break;
        unsigned int value = static_cast<unsigned int>(LoadLE(unit));
        // The terminator is consumed but not appended: from 61 62 00 63 the text gains "ab" and
        // Position stands at 63.
        if (value == 0)
            break;
        AppendUnit(text, value);
        if (Position >= ByteStreamSize)
            break;
        ++count;
        // Stopping here leaves a terminator unread: 61 62 00 with max_count 2 gives "ab" and
        // Position stays on the 00.
        if (max_count != 0 && count >= max_count)
            break;
    }
}

void CByteStream::ReadString(CString& text, bool wide, unsigned int max_count)
{
    ReadStringInto(text, wide, max_count);
}

void CByteStream::ReadString(CWString& text, bool wide, unsigned int max_count)
{
    ReadStringInto(text, wide, max_count);
}

// Takes the source's bytes from its start up to its Position, not its whole content: a source just
// filled from the start gives everything, one set back to 0 gives nothing. A stream can be its own
// source, as Write finds the bytes again after growth.
CByteStream& CByteStream::operator<<(CByteStream const& in_buffer)
{
    if (in_buffer.Mode == BS_Mode_WriteOnly)
    {
        RQAssert(false, "in_buffer.Mode != BS_Mode_WriteOnly", SourcePath, __LINE__, "%s", ReadMessage);
        RQDebugBreak();
    }
    ReportWrite();
    Write(in_buffer.Data, in_buffer.Position);
    return *this;
}

// Hands over the bytes before this stream's Position, not the ones still to be read, and writes
// them at the position of out.
CByteStream& CByteStream::operator>>(CByteStream& out)
{
    out << *this;
    return *this;
}
