/*
 * Checks a binary stream by the exact bytes, sizes, positions and printed reports it produces. The
 * tests build a stream over a local buffer or over null, act on it through typed operators, raw
 * Read and Write or the string routines, and then compare its public fields and accessors with
 * worked-out values. One helper copies out the used bytes and another captures what an action
 * prints. Using a stream in the wrong mode prints a report while the operation still goes through,
 * so those tests check the text and the effect together.
 */
#include "framework/io/ByteStream.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"
#include "support/CheckReports.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Takes the bytes from the start up to GetSize, wherever the position is, so the allocated slack
// behind them is left out.
std::vector<unsigned char> Contents(CByteStream const& stream)
{
    return std::vector<unsigned char>(stream.Data, stream.Data + stream.GetSize());
}

// Runs the action and returns what it printed.
std::string Printed(std::function<void()> const& action)
{
    // GoogleTest allows one stdout capturer at a time, so an action must not call Printed itself.
    // A failing expectation inside the action prints into the captured text too.
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// These three are compared as whole concatenated strings, so wording, newline, number of reports
// and their order all matter.
std::string const WriteLine = "Write routines are not supported in ReadOnly mode!\n";
std::string const ReallocLine = "Reallocation for writing is not supported in ReadOnly mode!\n";
std::string const ReadLine = "Read routines are not supported in WriteOnly mode!\n";
} // namespace

// A null buffer of size 0 is a valid start. The first write needs 4 bytes and gets 4 + 1024 = 1028
// allocated, while GetSize counts just the 4 written.
TEST(ByteStream, WritingIntoAnEmptyStreamAllocatesWithSlack)
{
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    stream << 1;
    EXPECT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(stream.AllocatedSize, 1028u);
    EXPECT_EQ(stream.GetPosition(), 4u);
    EXPECT_TRUE(stream.OwnsData);
    EXPECT_EQ(Contents(stream), std::vector<unsigned char>({1, 0, 0, 0}));
}

// Each case is checked in both directions on separate streams: the typed write must give the
// listed bytes, and the typed read must recover the value from those bytes put in with a raw
// Write. Errors that cancel out between writing and reading would therefore still show.
TEST(ByteStream, TypedValuesAreLittleEndianAndReadBack)
{
    struct Case
    {
        char const* name;
        std::function<void(CByteStream&)> write;
        std::vector<unsigned char> bytes;
        std::function<bool(CByteStream&)> readsBack;
    };
    // The bytes are listed lowest first: 1.0f has the bits 0x3F800000 and is stored as 00 00 80
    // 3F, and short -2 is 0xFFFE, stored as FE FF.
    Case const cases[] = {
        {"float 1", [](CByteStream& s) { s << 1.0f; }, {0x00, 0x00, 0x80, 0x3F},
         [](CByteStream& s) { float v = 0; s >> v; return v == 1.0f; }},
        {"double 1", [](CByteStream& s) { s << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         [](CByteStream& s) { double v = 0; s >> v; return v == 1.0; }},
        {"short -2", [](CByteStream& s) { s << short(-2); }, {0xFE, 0xFF},
         [](CByteStream& s) { short v = 0; s >> v; return v == -2; }},
        {"unsigned short", [](CByteStream& s) { s << static_cast<unsigned short>(0xABCD); }, {0xCD, 0xAB},
         [](CByteStream& s) { unsigned short v = 0; s >> v; return v == 0xABCD; }},
        {"long long", [](CByteStream& s) { s << ((1LL << 32) | 2); }, {2, 0, 0, 0, 1, 0, 0, 0},
         [](CByteStream& s) { long long v = 0; s >> v; return v == ((1LL << 32) | 2); }},
        {"unsigned long long", [](CByteStream& s) { s << 0xFFEEDDCCBBAA9988ull; },
         {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         [](CByteStream& s) { unsigned long long v = 0; s >> v; return v == 0xFFEEDDCCBBAA9988ull; }},
        {"int -1", [](CByteStream& s) { s << -1; }, {0xFF, 0xFF, 0xFF, 0xFF},
         [](CByteStream& s) { int v = 0; s >> v; return v == -1; }},
        {"unsigned int", [](CByteStream& s) { s << 0x01020304u; }, {4, 3, 2, 1},
         [](CByteStream& s) { unsigned int v = 0; s >> v; return v == 0x01020304u; }},
        {"signed char", [](CByteStream& s) { s << static_cast<signed char>(-3); }, {0xFD},
         [](CByteStream& s) { signed char v = 0; s >> v; return v == -3; }},
        {"unsigned char", [](CByteStream& s) { s << static_cast<unsigned char>(0x9A); }, {0x9A},
         [](CByteStream& s) { unsigned char v = 0; s >> v; return v == 0x9A; }},
    };
    for (Case const& c : cases)
    {
        CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        c.write(stream);
        EXPECT_EQ(Contents(stream), c.bytes) << c.name;
        // Bytes start at an odd offset in the copy: nothing depends on alignment.
        CByteStream shifted(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        // This filler byte pushes the value to offset 1.
        shifted << static_cast<unsigned char>(7);
        shifted.Write(c.bytes.data(), unsigned(c.bytes.size()));
        shifted.SetPosition(1);
        EXPECT_TRUE(c.readsBack(shifted)) << c.name;
        // The read must advance by exactly the size of its type: a double starts at 1 and ends at
        // 9.
        EXPECT_EQ(shifted.GetPosition(), 1 + c.bytes.size()) << c.name;
    }
}

// The stream writes into the caller's memory only while the end of the write stays below the
// buffer size. Once a write reaches the size, the contents move to a buffer the stream owns and
// the caller's array is no longer updated.
TEST(ByteStream, CallersBufferGrowsIntoAnOwnedOneWhenAWriteReachesItsEnd)
{
    unsigned char caller[16];
    // The fill pattern makes untouched bytes recognisable later on.
    std::memset(caller, 0xAA, sizeof caller);
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, caller, 16);
    stream.SetPosition(8);
    // 8 + 4 stays below 16: written in place.
    stream << 0x11111111u;
    EXPECT_EQ(stream.Data, caller);
    EXPECT_FALSE(stream.OwnsData);
    EXPECT_EQ(caller[8], 0x11);
    // 12 + 4 exactly fills the buffer, which grows it all the same.
    stream << 0x22222222u;
    EXPECT_NE(stream.Data, caller);
    EXPECT_TRUE(stream.OwnsData);
    // 16 bytes in use plus 1024 of slack.
    EXPECT_EQ(stream.AllocatedSize, 1040u);
    EXPECT_EQ(stream.GetSize(), 16u);
    // The second value went to the new buffer alone, so the caller still has the fill here, while
    // the first value at offset 8 was carried over.
    EXPECT_EQ(caller[12], 0xAA);
    EXPECT_EQ(stream.Data[8], 0x11);
    EXPECT_EQ(stream.Data[12], 0x22);
}

// Typed reads are all or nothing, whereas raw Read hands over what is left and returns the count.
// From position 8 of 11, an int would need bytes up to 12 and is refused, but Read of 8 bytes
// delivers 3.
TEST(ByteStream, ReadsPastTheEndLeaveTargetAndPositionAlone)
{
    unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes, 11);
    stream.SetPosition(8);
    int value = 42;
    stream >> value;
    EXPECT_EQ(value, 42);
    EXPECT_EQ(stream.GetPosition(), 8u);

    unsigned char target[8] = {};
    EXPECT_EQ(stream.Read(target, 8), 3u);
    EXPECT_EQ(target[0], 9);
    EXPECT_EQ(target[2], 11);
    EXPECT_EQ(stream.GetPosition(), 11u);
    EXPECT_EQ(stream.Read(target, 8), 0u);

    // The position is now 11, so nothing is left and the double must keep its old value.
    double big = 0.5;
    stream >> big;
    EXPECT_EQ(big, 0.5);
}

// The mode does not block a write, it only adds output. A typed write prints the mode line and
// then the reallocation line; raw Write prints the reallocation line alone.
TEST(ByteStream, WritesToAReadOnlyStreamAreReportedAndCarriedOut)
{
    unsigned char bytes[4] = {};
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes, 4);
    EXPECT_EQ(Printed([&] { stream << 5; }), WriteLine + ReallocLine);
    EXPECT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(stream.Data[0], 5);
    EXPECT_EQ(bytes[0], 0); // the write grew the stream into its own buffer

    stream.SetPosition(0);
    // A float reports for itself and for the unsigned write of its bits.
    EXPECT_EQ(Printed([&] { stream << 1.0f; }), WriteLine + WriteLine + ReallocLine);
    EXPECT_EQ(Printed([&] { stream.Write("x", 1); }), ReallocLine);
    // One mode line for the string call itself, then a mode and reallocation pair for each of the
    // two characters.
    EXPECT_EQ(Printed([&] { stream.WriteString("ab", 2); }),
              WriteLine + WriteLine + ReallocLine + WriteLine + ReallocLine);
}

// Typed reads print one line and still deliver the value. Raw Read prints nothing in this mode, as
// the last check shows.
TEST(ByteStream, ReadsFromAWriteOnlyStreamAreReportedAndCarriedOut)
{
    unsigned char bytes[] = {7, 0, 0, 0};
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, bytes, 4);
    int value = 0;
    EXPECT_EQ(Printed([&] { stream >> value; }), ReadLine);
    EXPECT_EQ(value, 7);
    stream.SetPosition(0);
    unsigned char byte = 0;
    EXPECT_EQ(Printed([&] { stream >> byte; }), ReadLine);
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(Printed([&] { EXPECT_EQ(stream.Read(&byte, 1), 1u); }), "");
}

// The position begins behind the given 10 bytes, so the first write lands at index 10 and leaves
// the earlier data as it was.
TEST(ByteStream, AppendModeStartsAtTheEndOfTheGivenData)
{
    unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CByteStream stream(CByteStream::BS_Mode_Append, bytes, 10);
    EXPECT_EQ(stream.GetPosition(), 10u);
    stream << static_cast<unsigned char>(0xEE);
    EXPECT_EQ(stream.GetSize(), 11u);
    EXPECT_EQ(stream.Data[10], 0xEE);
    EXPECT_EQ(stream.Data[9], 10);
    // The position equals the size of 11 here, and null is the expected answer.
    EXPECT_EQ(stream.GetWriteData(), nullptr);
}

TEST(ByteStream, WriteStringNarrowAndWide)
{
    struct Case
    {
        CString text;
        bool terminate;
        bool wide;
        std::vector<unsigned char> bytes;
    };
    // Wide output takes two bytes per character, low byte first, and so does its terminator. The
    // last case pins sign extension: as a signed char, E9 widens to 0xFFE9 and is stored as E9 FF.
    Case const cases[] = {
        {CString("ab"), true, false, {0x61, 0x62, 0x00}},
        {CString("ab"), false, false, {0x61, 0x62}},
        {CString("ab"), true, true, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00}},
        {CString("\xE9"), false, true, {0xE9, 0xFF}},
    };
    for (Case const& c : cases)
    {
        CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
        stream.WriteString(c.text, c.terminate, c.wide);
        EXPECT_EQ(Contents(stream), c.bytes) << Str(c.text) << c.terminate << c.wide;
    }
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
    // With an explicit length the zero in the middle is written like any other character and no
    // terminator is added.
    stream.WriteString("a\0b", 3);
    EXPECT_EQ(Contents(stream), std::vector<unsigned char>({'a', 0, 'b'}));
}

// ReadString appends to the text it is given rather than replacing it, and a maxCount of 0 means
// no limit.
TEST(ByteStream, ReadStringEndsAtZeroAtTheEndOrAtTheCount)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        bool wide;
        unsigned int maxCount;
        char const* before;
        char const* after;
        unsigned int position;
    };
    // A terminator is consumed but not stored, so "hi", 0, 'x' ends at position 3; stopping at the
    // count of 1 leaves the position at 1. In wide mode a single leftover byte is not read, hence
    // position 2 of 3, and the unit 0x0141 is cut to its low byte 0x41, an 'A'.
    Case const cases[] = {
        {{'h', 'i', 0, 'x'}, false, 0, "", "hi", 3},
        {{'h', 'i'}, false, 0, "", "hi", 2},
        {{'h', 'i', 0}, false, 1, "", "h", 1},
        {{'h', 'i'}, false, 0, "a", "ahi", 2},
        {{0x41, 0x00, 0x42}, true, 0, "", "A", 2},
        {{0x41, 0x01, 0x00, 0x00}, true, 0, "", "A", 4},
        {{}, false, 0, "z", "z", 0},
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> bytes = c.bytes;
        CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.empty() ? nullptr : bytes.data(),
                           unsigned(bytes.size()));
        CString text(c.before);
        stream.ReadString(text, c.wide, c.maxCount);
        EXPECT_EQ(Str(text), c.after);
        EXPECT_EQ(stream.GetPosition(), c.position) << c.after;
    }
}

// Units are widened as unsigned values: 80 FF becomes 0xFF80, and the single narrow byte E9
// becomes 0xE9. Sign extension would set the higher bits of a wide character.
TEST(ByteStream, WideReadStringWidensWithoutSign)
{
    unsigned char bytes[] = {0xE9, 0x00, 0x80, 0xFF, 0x00, 0x00};
    CByteStream wide(CByteStream::BS_Mode_ReadOnly, bytes, 6);
    CWString text;
    wide.ReadString(text, true, 0);
    ASSERT_EQ(text.length(), 2u);
    EXPECT_EQ(static_cast<unsigned int>(text.c_str()[0]), 0xE9u);
    EXPECT_EQ(static_cast<unsigned int>(text.c_str()[1]), 0xFF80u);

    CByteStream narrow(CByteStream::BS_Mode_ReadOnly, bytes, 1);
    CWString one;
    narrow.ReadString(one, false, 0);
    ASSERT_EQ(one.length(), 1u);
    EXPECT_EQ(static_cast<unsigned int>(one.c_str()[0]), 0xE9u);
}

// The source's position marks how much is taken: at 3, bytes 0, 1 and 2 are appended, not the 7
// behind it. Both operator directions append to the target, so the size goes from 4 to 7.
TEST(ByteStream, AppendingAStreamTakesItsBytesUpToItsPosition)
{
    unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CByteStream source(CByteStream::BS_Mode_ReadOnly, bytes, 10);
    source.SetPosition(3);
    CByteStream target(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    target << static_cast<unsigned char>(0xAA);
    target << source;
    EXPECT_EQ(Contents(target), std::vector<unsigned char>({0xAA, 0, 1, 2}));
    source >> target;
    EXPECT_EQ(target.GetSize(), 7u);

    // A stream appended to itself reads its own bytes even when the write moves its buffer.
    CByteStream self(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    // 1500 bytes plus 1024 of slack give room up to 2524, so doubling to 3000 forces the buffer to
    // move while it is also the source.
    std::vector<unsigned char> big(1500, 0x5A);
    self.Write(big.data(), 1500);
    self << self;
    EXPECT_EQ(self.GetSize(), 3000u);
    EXPECT_EQ(self.Data[2999], 0x5A);
}

// Only a position below the size is silent. The size itself is reached but still reported, and
// anything larger is cut back to it, so 40 becomes 16.
TEST(ByteStream, SetPositionAtOrPastTheEndWarnsAndClamps)
{
    unsigned char bytes[16] = {};
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes, 16);
    EXPECT_EQ(Printed([&] { stream.SetPosition(15); }), "");
    EXPECT_EQ(WithoutCheckDetails(Printed([&] { stream.SetPosition(16); })), "Assert!\n");
    EXPECT_EQ(stream.GetPosition(), 16u);
    EXPECT_EQ(WithoutCheckDetails(Printed([&] { stream.SetPosition(40); })), "Assert!\n");
    EXPECT_EQ(stream.GetPosition(), 16u);
    EXPECT_EQ(stream.GetWriteData(), nullptr);
}

// Copying and assigning take over the bytes, mode and position but never share the buffer. The
// whole block runs under capture because duplicating a read-only stream must not trigger the
// read-only write reports.
TEST(ByteStream, CopiesOwnTheirBytesWithSlack)
{
    unsigned char bytes[] = {1, 2, 3, 4, 5};
    CByteStream source(CByteStream::BS_Mode_ReadOnly, bytes, 5);
    source.SetPosition(2);
    std::string printed = Printed([&] {
        CByteStream copy(source);
        EXPECT_TRUE(copy.OwnsData);
        EXPECT_NE(copy.Data, bytes);
        // 5 + 1024 is 1029, and 1032 is the next multiple of four.
        EXPECT_EQ(copy.AllocatedSize, 1032u);
        EXPECT_EQ(copy.GetPosition(), 2u);
        EXPECT_EQ(copy.Mode, CByteStream::BS_Mode_ReadOnly);
        EXPECT_EQ(Contents(copy), std::vector<unsigned char>({1, 2, 3, 4, 5}));

        CByteStream assigned(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        assigned << 99;
        assigned = source;
        // Self-assignment must keep the bytes and the position.
        assigned = assigned;
        EXPECT_EQ(Contents(assigned), Contents(copy));
        EXPECT_EQ(assigned.GetPosition(), 2u);
    });
    EXPECT_EQ(printed, "");
}

// The flag decides ownership: with true the stream takes over the heap array and the test must not
// delete it; with false the array stays the caller's, as a local array has to.
TEST(ByteStream, SetRawDataHandsOverABufferWithoutCopying)
{
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, nullptr, 0);
    unsigned char* owned = new unsigned char[3]{7, 8, 9};
    stream.SetRawData(owned, 3, true);
    unsigned char value = 0;
    stream >> value;
    EXPECT_EQ(value, 7);
    EXPECT_EQ(stream.Data, owned);
    // A second hand-over releases the first buffer (the leak checker would see it otherwise).
    unsigned char borrowed[2] = {1, 2};
    stream.SetRawData(borrowed, 2, false);
    // The earlier read had moved the position to 1; a new buffer starts again at 0.
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.GetSize(), 2u);
    EXPECT_FALSE(stream.OwnsData);
}

TEST(ByteStream, VectorsAndColoursRoundTripAsTheirComponents)
{
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    stream << C2DVector(1.0f, -2.0f) << C3DVector(0.5f, 0.25f, 8.0f) << CColor(0.1f, 0.2f, 0.3f, 0.4f)
           << CByteColor(1, 2, 3, 250);
    // Two, three and four floats, then four single bytes. The size is asserted because the slices
    // below index straight into Data; the byte colour starts at 8 + 12 + 16 = 36.
    ASSERT_EQ(stream.GetSize(), 8u + 12u + 16u + 4u);
    EXPECT_EQ(std::vector<unsigned char>(stream.Data, stream.Data + 8),
              std::vector<unsigned char>({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}));
    EXPECT_EQ(std::vector<unsigned char>(stream.Data + 36, stream.Data + 40),
              std::vector<unsigned char>({1, 2, 3, 250}));

    stream.SetPosition(0);
    C2DVector v2;
    C3DVector v3;
    CColor colour;
    CByteColor bytes;
    stream >> v2 >> v3 >> colour >> bytes;
    EXPECT_EQ(v2.X, 1.0f);
    EXPECT_EQ(v2.Y, -2.0f);
    EXPECT_EQ(v3.Z, 8.0f);
    EXPECT_TRUE(colour == CColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(bytes == CByteColor(1, 2, 3, 250));
}

// The full size is checked before any component is read. Two of the vector's three floats would
// fit in these 8 bytes, and they hold 1.0f so that a partial read would show in X and Y.
TEST(ByteStream, ShortCompositeReadChangesNoComponent)
{
    unsigned char bytes[8] = {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F};
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes, 8);
    C3DVector vector(5.0f, 6.0f, 7.0f);
    stream >> vector;
    EXPECT_EQ(vector.X, 5.0f);
    EXPECT_EQ(vector.Y, 6.0f);
    EXPECT_EQ(vector.Z, 7.0f);
    EXPECT_EQ(stream.GetPosition(), 0u);
    CColor colour(1, 1, 1, 1);
    stream >> colour;
    EXPECT_TRUE(colour == CColor(1, 1, 1, 1));
}

// The composite operator reports for itself and then each component reports again. Reading three
// floats gives 1 + 3 lines; writing two gives 2 + 2 * 3 = 8 lines, since every float write prints
// three.
TEST(ByteStream, CompositesReportOncePerComponentInTheWrongMode)
{
    unsigned char bytes[12] = {};
    CByteStream writeOnly(CByteStream::BS_Mode_WriteOnly, bytes, 12);
    C3DVector vector;
    EXPECT_EQ(Printed([&] { writeOnly >> vector; }), ReadLine + ReadLine + ReadLine + ReadLine);
    EXPECT_EQ(writeOnly.GetPosition(), 12u);

    CByteStream readOnly(CByteStream::BS_Mode_ReadOnly, bytes, 12);
    std::string const floatWrite = WriteLine + WriteLine + ReallocLine;
    EXPECT_EQ(Printed([&] { readOnly << C2DVector(1, 2); }), WriteLine + ReallocLine + floatWrite + floatWrite);
}
