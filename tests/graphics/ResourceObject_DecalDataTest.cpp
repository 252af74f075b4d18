// Decal placement lists: the record layout, the debug line and the decal writer.

#include "framework/graphics/ResourceObject_DecalData.h"

#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{
// The writer copies records straight from memory, so moving or resizing a member would change the
// file format.
TEST(DecalDataTest, RecordsHaveTheFileLayout)
{
    EXPECT_EQ(sizeof(CDecalInfo), 36u);
    EXPECT_EQ(offsetof(CDecalInfo, Normal), 12u);
    EXPECT_EQ(offsetof(CDecalInfo, Size), 28u);
    EXPECT_EQ(offsetof(CDecalInfo, MaterialIndex), 32u);
    EXPECT_EQ(offsetof(CDecalInfo, Rotation), 33u);
}

TEST(DecalDataTest, AnEmptyListWritesAHeaderOnlyAndCountsNoDecals)
{
    CTempWorkingFolder folder;
    CResourceObject_DecalData data(CString("d"));
    std::vector<CString> lines;
    data.GetDebugText(lines);
    EXPECT_EQ(lines.back(), CString("Decals: 0"));
    // The folder a does not exist yet, so writing has to create it.
    ASSERT_TRUE(data.WriteToFile(CFile(CString((folder.Path() + "/a/empty.dcl").c_str()))));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/a/empty.dcl");
    // The last four bytes are the number of decals, lowest byte first.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'D', 'E', 'C', 'A', 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DecalDataTest, RecordsAreWrittenAsTheyLie)
{
    CTempWorkingFolder folder;
    CResourceObject_DecalData data(CString("d"));
    CDecalInfo decal;
    decal.Position = C3DVector(1, 2, 3);
    decal.Size = 0.5f;
    decal.MaterialIndex = 4;
    decal.Rotation = 255;
    data.GetDecals() = {decal, decal};
    ASSERT_TRUE(data.WriteToFile(CFile(CString((folder.Path() + "/two.dcl").c_str()))));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/two.dcl");
    // A header of 16 bytes and two records of 36.
    ASSERT_EQ(bytes.size(), 16u + 72u);
    EXPECT_EQ(bytes[12], 2);
    // The second record starts at 16 + 36 = 52 and must equal the struct byte for byte.
    EXPECT_EQ(std::memcmp(&bytes[16 + 36], &decal, sizeof(decal)), 0);
    // The path uses a file as if it were a folder, so it cannot be opened and the writer returns
    // false.
    EXPECT_FALSE(data.WriteToFile(CFile(CString((folder.Path() + "/two.dcl/inside").c_str()))));
}
} // namespace
