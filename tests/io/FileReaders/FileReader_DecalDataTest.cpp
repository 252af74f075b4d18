// Decal data files: the record count against the data, any magic, and the byte-for-byte round trip.

#include "framework/io/FileReaders/FileReader_DecalData.h"

#include "framework/graphics/ResourceObject_DecalData.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "io/FileReaders/BinaryFileBytes.h"

#include <gtest/gtest.h>

namespace
{
// Builds decal files byte by byte, reads them, and compares the decals or the bytes written back.
// A file is four magic bytes, three 32-bit numbers of which the last is the record count, and then
// the records. Record appends one record in the same layout for both the input and the expected
// output, so a change of the layout has to be made there.
class DecalDataReaderTest : public ReaderFileTest<CFileReader_DecalData, CResourceObject_DecalData>
{
protected:
    DecalDataReaderTest() : ReaderFileTest("resources/levels/marks.dcl") {}

    // Returns the builder it was given, so more bytes can be chained on. The fixed floats, such as
    // -7.25 and 0.5, are exact in binary, which lets the tests compare them with plain equality.
    static CFileBytes& Record(CFileBytes& bytes, float x, uint8_t index, uint8_t rotation)
    {
        return bytes.Vec(x, 2, 3).Vec(0, 0, 1).F32(-7.25f).F32(0.5f).U8(index).U8(rotation).U8(0xAB).U8(0xCD);
    }
};
} // namespace

TEST_F(DecalDataReaderTest, NoRecordsForACountOf0WhateverFollows)
{
    CFileBytes bytes;
    bytes.Text("DECA").U32(16).U32(1).U32(0);
    // A whole record follows the count of 0, so a reader that went by the length of the data would
    // find one decal here.
    Record(bytes, 1, 2, 3);
    auto data = Read(bytes.Data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetDecals().empty());
    EXPECT_EQ(data->GetResourceName(), CString("levels/marks.dcl"));
}

TEST_F(DecalDataReaderTest, AnyMagicReadsAndRecordsRoundTripByteForByte)
{
    CFileBytes bytes;
    // Magic and the first two numbers differ from what the writer puts out, which shows that
    // reading depends on none of them.
    bytes.Text("XYZW").U32(99).U32(7).U32(2);
    Record(bytes, 1, 2, 64);
    // An index of 255 is the largest a byte holds and would turn negative if it were handled as a
    // signed byte.
    Record(bytes, -4, 255, 0);
    auto data = Read(bytes.Data);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetDecals().size(), 2u);
    const CDecalInfo& first = data->GetDecals()[0];
    EXPECT_EQ(first.Position, C3DVector(1, 2, 3));
    EXPECT_EQ(first.Reserved, -7.25f);
    EXPECT_EQ(first.Size, 0.5f);
    EXPECT_EQ(first.Rotation, 64);
    EXPECT_EQ(first.Padding[0], 0xAB);
    EXPECT_EQ(first.Padding[1], 0xCD);

    const CFile target("resources/levels/copy.dcl");
    ASSERT_TRUE(data->WriteToFile(target));
    CFileBytes expected;
    // The header is not copied from the input: 99 and 7 come back as 16 and 1. Byte-for-byte
    // equality therefore holds for the records.
    expected.Text("DECA").U32(16).U32(1).U32(2);
    Record(expected, 1, 2, 64);
    Record(expected, -4, 255, 0);
    EXPECT_EQ(CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str()), expected.Data);

    // A plain file stands where the folder would have to be, so the target cannot be created and
    // the write must report false.
    Folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(data->WriteToFile(CFile("blocked/copy.dcl")));
}

TEST_F(DecalDataReaderTest, AFileCutInTheHeaderIsEmptyAndCountsStopAtTheData)
{
    // These are 14 bytes, two short of the 16-byte header, so the cut falls inside the count. The
    // result is still an object, just an empty one.
    auto data = Read(CFileBytes().Text("DECA").U32(16).U32(1).U16(1).Data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetDecals().empty());

    CFileBytes bytes;
    // The count claims 4294967295 records, but the data holds one record and a stray byte. The
    // complete record is kept and the odd byte is ignored.
    bytes.Text("DECA").U32(16).U32(1).U32(0xFFFFFFFF);
    Record(bytes, 1, 2, 3).U8(9);
    data = Read(bytes.Data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetDecals().size(), 1u);
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/levels/missing.dcl")), nullptr);
}
