// Heightmap files: the binary form with its defaults, data format report, short grids and round trip; the old PNG
// form with the scales its path carries.

#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_TGA.h"
#include "support/CheckReports.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "io/FileReaders/BinaryFileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Reads small heightmap files and checks the sizes, scales and heights that come out. The fixture
// offers two ways in: Header builds the fixed start of the binary form, to which a test appends
// its heights before passing the bytes to the inherited Read, while ReadPng makes a real PNG and
// leaves it to the reader to recognise the form. Both use the same reader object and temporary
// folder, and both give a heightmap, or null when the reader refuses the file. One test also
// writes a heightmap and compares the bytes.
class HeightmapReaderTest : public ReaderFileTest<CFileReader_Heightmap, CResourceObject_Heightmap>
{
protected:
    HeightmapReaderTest() : ReaderFileTest("resources/terrain/island.hmp") {}

    // Builds the 48 bytes before the heights: 4 for the tag, 7 fields of 4 and 16 zeros, which is
    // the 48 stored in the second field.
    static CFileBytes Header(uint32_t width, uint32_t height, float verticalScale, float cellSize, uint32_t format = 0)
    {
        CFileBytes bytes;
        bytes.Text("HMAP").U32(48).U32(1).U32(width).U32(height).F32(verticalScale).F32(cellSize).U32(format);
        return std::move(bytes.Zeros(16));
    }
    // A PNG of 2 x 1 grey pixels 51 and 255 at the path.
    std::unique_ptr<CResourceObject_Heightmap> ReadPng(const std::string& path, std::string* log = nullptr)
    {
        // The PNG is not built by hand: a TGA is read into a texture, and the PNG writer stores
        // that under the wanted path, whatever its extension.
        Folder.WriteFile("resources/terrain/source.tga", GreyTga(2, 1, {51, 255}));
        std::unique_ptr<CResourceObject> image(CFileReader_TGA().ReadFile(CFile("resources/terrain/source.tga")));
        auto* texture = dynamic_cast<CResourceObject_Texture*>(image.get());
        // This has to precede the write: the PNG writer makes no folders, and one case lies in
        // resources/map_ts8.
        CFile(path.c_str()).ValidatePath();
        EXPECT_TRUE(texture && CFileReader_PNG::WriteFile(CFile(path.c_str()), *texture));
        CResourceObject* read = ReadCapturing(TheReader, path, log);
        std::unique_ptr<CResourceObject_Heightmap> typed(dynamic_cast<CResourceObject_Heightmap*>(read));
        // A resource of another type leaves typed null while read is not, so this fails. A refused
        // file gives null on both sides and is left to the caller's check.
        EXPECT_EQ(typed.get(), read);
        return typed;
    }
};
} // namespace

TEST_F(HeightmapReaderTest, AnEmptyGridKeepsItsStoredScales)
{
    auto heightmap = Read(Header(0, 0, 40.0f, 2.5f).Data);
    ASSERT_TRUE(heightmap);
    EXPECT_EQ(heightmap->GetWidth(), 0u);
    EXPECT_EQ(heightmap->GetHeight(), 0u);
    EXPECT_EQ(heightmap->GetVerticalScale(), 40.0f);
    EXPECT_EQ(heightmap->GetHorizontalScale(), 2.5f);
    EXPECT_EQ(heightmap->GetResourceName(), CString("terrain/island.hmp"));
}

TEST_F(HeightmapReaderTest, NegativeHeightsStore0AndAShortGridReadsAsZeros)
{
    // Heights run along x first: -3 is cell (0, 0), 7.5 is (1, 0) and 2 is (0, 1). The fourth of
    // the 2 x 2 cells has no bytes.
    auto heightmap = Read(Header(2, 2, 1.0f, 1.0f).F32(-3.0f).F32(7.5f).F32(2.0f).Data);
    ASSERT_TRUE(heightmap);
    EXPECT_EQ(heightmap->GetHeight(0, 0), 0.0f);
    EXPECT_EQ(heightmap->GetHeight(1, 0), 7.5f);
    EXPECT_EQ(heightmap->GetHeight(0, 1), 2.0f);
    EXPECT_EQ(heightmap->GetHeight(1, 1), 0.0f);
}

TEST_F(HeightmapReaderTest, AnotherDataFormatIsReportedOnceAndReadAsFloats)
{
    std::string log;
    auto heightmap = Read(Header(1, 1, 1.0f, 1.0f, 3).F32(4.0f).Data, &log);
    ASSERT_TRUE(heightmap);
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\n");
    EXPECT_EQ(heightmap->GetHeight(0, 0), 4.0f);
}

TEST_F(HeightmapReaderTest, AHeaderCutShortKeepsTheDefaultsAndHugeGridsAreRefused)
{
    // These 16 bytes end after the width. The 5 is there, yet the width stays 0: an incomplete
    // header is not used in part.
    auto heightmap = Read(CFileBytes().Text("HMAP").U32(48).U32(1).U32(5).Data);
    ASSERT_TRUE(heightmap);
    EXPECT_EQ(heightmap->GetWidth(), 0u);
    EXPECT_EQ(heightmap->GetVerticalScale(), 1.0f);
    EXPECT_EQ(heightmap->GetHorizontalScale(), 100.0f);
    EXPECT_FALSE(Read(Header(4097, 4096, 1.0f, 1.0f).Data));
    // Multiplied in 32 bits these sides wrap round to 1 cell, so a size check on such a product
    // would let the grid through.
    EXPECT_FALSE(Read(Header(0xFFFFFFFF, 0xFFFFFFFF, 1.0f, 1.0f).Data));
    // Heights the file leaves out read as 0, up to 256 x 256 of them; a header alone gets no larger grid.
    std::string log;
    EXPECT_FALSE(Read(Header(4096, 4096, 1.0f, 1.0f).Data, &log));
    EXPECT_EQ(log, "WARNING: '" + FullPath() + "' claims a grid of 4096 x 4096 cells and holds 0 of them: not read\n");
    // 256 x 256 is 65536 cells, the most that may be missing. 257 x 256 is 65792: refused with no
    // heights, but accepted once 256 floats (256 * 4 bytes) bring the missing ones back to 65536.
    EXPECT_TRUE(Read(Header(256, 256, 1.0f, 1.0f).Data));
    EXPECT_FALSE(Read(Header(257, 256, 1.0f, 1.0f).Data));
    EXPECT_TRUE(Read(Header(257, 256, 1.0f, 1.0f).Zeros(256 * 4).Data));
    // One side 0: no cells, whatever the other says.
    heightmap = Read(Header(0, 0xFFFFFFFF, 1.0f, 1.0f).Data);
    ASSERT_TRUE(heightmap);
    EXPECT_EQ(heightmap->GetWidth() * heightmap->GetHeight(), 0u);
}

TEST_F(HeightmapReaderTest, AWrittenHeightmapReadsBackBitForBit)
{
    // 1/3 and 1e-30 would not survive a detour through text with six decimals, so equal bytes show
    // that the floats are stored unchanged.
    auto heightmap = Read(Header(3, 2, 12.5f, 0.75f).F32(1.0f / 3).F32(0).F32(1e-30f).F32(5e6f).F32(2).F32(9).Data);
    ASSERT_TRUE(heightmap);
    const CFile target("resources/terrain/copy.hmp");
    ASSERT_TRUE(heightmap->WriteToFile(target));
    const std::vector<uint8_t> written = CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str());
    EXPECT_EQ(written, Header(3, 2, 12.5f, 0.75f).F32(1.0f / 3).F32(0).F32(1e-30f).F32(5e6f).F32(2).F32(9).Data);
}

TEST_F(HeightmapReaderTest, TheOldPngFormTakesItsScalesFromThePath)
{
    struct SCase
    {
        const char* Path;
        float VerticalScale;
        float CellSize;
    };
    // A number after _es is the vertical scale and one after _ts the cell size; without them the
    // scales are 0 and 1, as in hill_esx, where no digits follow. The last path shows that folder
    // names count too (ts8) and that the later of two _es wins, 5 over 3.
    for (const SCase& c :
         {SCase{"resources/terrain/terrain_es40_ts2.hmp", 40, 2}, SCase{"resources/terrain/hill.hmp", 0, 1},
          SCase{"resources/terrain/hill_esx.hmp", 0, 1}, SCase{"resources/terrain/my_hill_es10.hmp", 10, 1},
          SCase{"resources/map_ts8/hill_es3_es5.hmp", 5, 8}})
    {
        auto heightmap = ReadPng(c.Path);
        ASSERT_TRUE(heightmap) << c.Path;
        EXPECT_EQ(heightmap->GetVerticalScale(), c.VerticalScale) << c.Path;
        EXPECT_EQ(heightmap->GetHorizontalScale(), c.CellSize) << c.Path;
        EXPECT_EQ(heightmap->GetWidth(), 2u);
        // Grey values are divided by 255: 51 / 255 = 0.2, which a float cannot hold exactly, hence
        // the tolerance. The vertical scale is not multiplied in, so the heights are the same for
        // each path.
        EXPECT_NEAR(heightmap->GetHeight(0, 0), 0.2f, 1e-6f);
        EXPECT_EQ(heightmap->GetHeight(1, 0), 1.0f);
        EXPECT_TRUE(heightmap->GetSourceTexture());
    }
}

TEST_F(HeightmapReaderTest, FilesUnderFourBytesGoToThePngFormAndFailThere)
{
    std::string log;
    EXPECT_FALSE(Read(CFileBytes().Text("HMA").Data, &log));
    // Three bytes cannot hold the four-byte tag, so the file counts as the old form. A file that
    // does not exist does not, and reading it gives null.
    EXPECT_TRUE(CFileReader_Heightmap::IsOldPNGFormat(CFile(FileName.c_str())));
    EXPECT_FALSE(CFileReader_Heightmap::IsOldPNGFormat(CFile("resources/terrain/missing.hmp")));
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/terrain/missing.hmp")), nullptr);
}
