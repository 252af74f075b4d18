// Tile maps and tile sheets: the two path widths of the map, its sheet slots and cells, short files; the sheet's
// tile size, tile layout and flag lists, and both writers.

#include "framework/io/FileReaders/FileReader_2DTileMap.h"
#include "framework/io/FileReaders/FileReader_2DTileSheet.h"

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "io/FileReaders/BinaryFileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Provides two sheets for the maps to name: ground has a texture and so has tiles, walls has
// neither but still loads. With 64 by 64 tiles the 256 by 128 image gives 4 columns and 2 rows.
class TileMapReaderTest : public ReaderWithResourcesTest<CFileReader_2DTileMap, CResourceObject_2DTileMap>
{
protected:
    TileMapReaderTest() : ReaderWithResourcesTest("resources/maps/level.tlmp")
    {
        Folder.WriteFile("resources/maps/tiles.tga", GreyTga(256, 128));
        Folder.WriteFile("resources/maps/ground.tlsh",
                         std::string("<2DTileSheet Resource=\"resources/maps/tiles.tga\" TileSizeX=\"64\"/>"));
        Folder.WriteFile("resources/maps/walls.tlsh", std::string("<2DTileSheet/>"));
    }
    // Builds 20 bytes: the four letters, three 32-bit values and two 16-bit ones. The chained
    // calls return a reference to the temporary, so the move hands its bytes to the returned
    // object instead of copying them.
    static CFileBytes Header(uint32_t version, uint32_t sheets, uint16_t width, uint16_t height)
    {
        return std::move(CFileBytes().Text("TILM").U32(20).U32(version).U32(sheets).U16(width).U16(height));
    }
    // Writes to a path of its own, so the file that was read stays untouched, and returns the
    // bytes for comparison.
    std::vector<uint8_t> Written(const CResourceObject_2DTileMap& map)
    {
        const CFile target("resources/maps/written.tlmp");
        EXPECT_TRUE(map.WriteToFile(target));
        return CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str());
    }
};

// Sheet tests share one 256 by 128 texture, so the expected tile counts follow from the tile size
// in the text.
class TileSheetReaderTest : public ReaderWithResourcesTest<CFileReader_2DTileSheet, CResourceObject_2DTileSheet>
{
protected:
    TileSheetReaderTest() : ReaderWithResourcesTest("resources/maps/sheet.tlsh")
    {
        Folder.WriteFile("resources/maps/tiles.tga", GreyTga(256, 128));
    }
    std::unique_ptr<CResourceObject_2DTileSheet> ReadText(const std::string& text)
    {
        return Read(std::vector<uint8_t>(text.begin(), text.end()));
    }
};
} // namespace

TEST_F(TileMapReaderTest, AVersion1MapIsWrittenBackAsVersion2WithTheSamePaths)
{
    const std::string first = "resources/maps/ground.tlsh", second = "resources/maps/walls.tlsh";
    // Version 1, three sheet slots, and a grid of two cells in one row.
    CFileBytes bytes = Header(1, 3, 2, 1);
    bytes.U32(static_cast<uint32_t>(first.size())).WideZ(first.c_str());
    // The stored length counts characters without a terminator, so the zero unit that WideZ
    // appended is taken off again. Left in, its two bytes would shift what follows.
    bytes.Data.resize(bytes.Data.size() - 2);
    // Length 0 with no path after it: an unused slot between two used ones.
    bytes.U32(0);
    bytes.U32(static_cast<uint32_t>(second.size())).WideZ(second.c_str());
    bytes.Data.resize(bytes.Data.size() - 2);
    // Two cells of four bytes: sheet, tile, then 16 bits of flags. The top bit is set in the first
    // cell's flags to show that it survives.
    bytes.U8(1).U8(5).U16(0x8001).U8(2).U8(0).U16(7);
    auto map = Read(bytes.Data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetResourceName(), CString("maps/level.tlmp"));
    ASSERT_EQ(map->GetNumTileSheets(), 3u);
    ASSERT_TRUE(map->GetTileSheet(0));
    EXPECT_EQ(map->GetTileSheet(0)->GetTileCount(), 8u);
    // The unused slot keeps its place as null, so the sheet numbers in the cells still point to
    // the right sheets.
    EXPECT_EQ(map->GetTileSheet(1), nullptr);
    ASSERT_TRUE(map->GetTileSheet(2));
    EXPECT_EQ(map->GetTile(0, 0).TileIndex, 5);
    EXPECT_EQ(map->GetTile(0, 0).Flags, 0x8001);
    EXPECT_EQ(map->GetTile(1, 0).SheetIndex, 2);

    // The same map in version 2: paths take one byte for each character, and the unused slot is
    // again a bare length of 0. The whole file is compared.
    CFileBytes expected = Header(2, 3, 2, 1);
    expected.U32(static_cast<uint32_t>(first.size())).Text(first.c_str()).U32(0);
    expected.U32(static_cast<uint32_t>(second.size())).Text(second.c_str());
    expected.U8(1).U8(5).U16(0x8001).U8(2).U8(0).U16(7);
    EXPECT_EQ(Written(*map), expected.Data);
}

TEST_F(TileMapReaderTest, WithoutSheetsTheCellsFollowTheHeaderAndMissingCellsStayEmpty)
{
    CFileBytes bytes = Header(2, 0, 2, 2);
    // Nine bytes for a grid that needs sixteen: two whole cells and the first byte of a third.
    bytes.U8(1).U8(2).U16(3).U8(4).U8(5).U16(6).U8(7);
    auto map = Read(bytes.Data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetWidth(), 2u);
    EXPECT_EQ(map->GetHeight(), 2u);
    EXPECT_EQ(map->GetTile(1, 0).TileIndex, 5);
    // The third cell is at column 0 of row 1, since cells run row by row. Its single byte is not
    // used in part: the cell stays empty.
    EXPECT_EQ(map->GetTile(0, 1), CResourceObject_2DTileMap::EmptyTile);
}

TEST_F(TileMapReaderTest, ShortHeadersHugeCountsAndMissingSheetsAreSafe)
{
    std::vector<uint8_t> cut = Header(2, 0, 1, 1).Data;
    // One byte short of the 20-byte header.
    cut.resize(19);
    EXPECT_FALSE(Read(cut));
    EXPECT_FALSE(Read(Header(2, 0, 0xFFFF, 0xFFFF).Data));
    // Cells the file cannot hold are refused, the sheet entries before them counted at their least.
    std::string log;
    // Three slots are claimed but only eight bytes follow. At four bytes for each length the slots
    // need at least twelve, so no room is left for cells; without that reckoning the eight bytes
    // would pass for two cells.
    EXPECT_FALSE(Read(Header(2, 3, 0xFFFF, 2).U32(0).U32(0).Data, &log));
    EXPECT_EQ(log, "WARNING: '" + FullPath() + "' claims a grid of 65535 x 2 cells and holds 0 of them: not read\n");
    // This file and the next both lack 65536 cells, 256 x 256 here and 131070 - 65534 there, and
    // both still load. The refused one above lacks 131070.
    EXPECT_TRUE(Read(Header(2, 0, 256, 256).Data));
    EXPECT_TRUE(Read(Header(2, 0, 0xFFFF, 2).Zeros(4 * 65534).Data));
    // Both the slot count and the path length far exceed the file. The map ends up with the one
    // slot the bytes provide, not with the four billion claimed.
    auto map = Read(Header(2, 0xFFFFFFFF, 1, 1).U32(0xFFFFFFF0).Text("resources/maps/none.tlsh").Data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetTileSheet(0), nullptr);
    EXPECT_EQ(map->GetNumTileSheets(), 1u);
    // Here the length is right, 24 characters, but the sheet does not exist: the slot is null and
    // the map still loads.
    map = Read(Header(2, 1, 0, 0).U32(24).Text("resources/maps/none.tlsh").Data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetTileSheet(0), nullptr);
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/maps/missing.tlmp")), nullptr);
}

TEST_F(TileSheetReaderTest, TilesAreCutFromTheTextureRowByRow)
{
    auto sheet = ReadText("<2DTileSheet Resource=\"resources/maps/tiles.tga\" TileSizeX=\"64\" TileSizeY=\"64\"/>");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->GetTexture());
    EXPECT_EQ(sheet->GetTileCount(), 8u);
    // Tile 5 in rows of four is column 1, row 1. Its corner is at 64 / 256 = 0.25 and 64 / 128 =
    // 0.5, values a float holds exactly.
    EXPECT_EQ(sheet->GetTileUVPos(5).X, 0.25f);
    EXPECT_EQ(sheet->GetTileUVPos(5).Y, 0.5f);

    // A missing texture does not refuse the sheet; without one it has no tiles to count.
    sheet = ReadText("<2DTileSheet Resource=\"resources/maps/none.tga\"/>");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetTexture(), nullptr);
    EXPECT_EQ(sheet->GetTileCount(), 0u);
    EXPECT_FALSE(ReadText("<TileSheet/>"));
}

TEST_F(TileSheetReaderTest, FlagValuesSplitAtCommasAndSpacesAndEachElementStartsAtTile0)
{
    // The fraction of 64.9 is dropped: kept, it would leave only three whole columns in 256
    // pixels. The first list holds ten values for eight tiles, so the last two have no tile.
    auto sheet = ReadText("<2DTileSheet Resource=\"resources/maps/tiles.tga\" TileSizeX=\"64.9\">"
                          "<Flags values=\"1, 2,,3 x 70000,9,9,9,9,9\"/><Flags values=\"4\"/></2DTileSheet>");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->GetTileCount(), 8u);
    // Doubled separators add no value, "x" reads as 0, and 70000 keeps its low 16 bits, 4464. The
    // second element starts over at tile 0 and replaces the 1 there with 4, leaving the rest.
    const unsigned short expected[8] = {4, 2, 3, 0, 70000 & 0xFFFF, 9, 9, 9};
    for (unsigned int tile = 0; tile < 8; ++tile)
        EXPECT_EQ(sheet->GetTileFlags(tile), expected[tile]) << tile;
}

TEST_F(TileSheetReaderTest, TheWriterUsesSixDecimalsAndATrailingCommaAndReadsBack)
{
    // Tiles of 32 by 64 cut the image into 8 columns and 2 rows, so 16 tiles, of which only two
    // get flags.
    auto sheet = ReadText("<2DTileSheet Resource=\"resources/maps/tiles.tga\" TileSizeX=\"32\" TileSizeY=\"64\">"
                          "<Flags values=\"7,8\"/></2DTileSheet>");
    ASSERT_TRUE(sheet);
    const CFile target("resources/maps/copy.tlsh");
    ASSERT_TRUE(sheet->WriteToFile(target));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str());
    CXmlDocument document(CString(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getStringAttribute("TileSizeX", CString()), CString("32.000000"));
    EXPECT_EQ(root->getStringAttribute("Resource", CString()), CString("resources/maps/tiles.tga"));
    // One value for each of the 16 tiles, the unset ones as 0.
    EXPECT_EQ(root->getChildByName("Flags")->getStringAttribute("values", CString()),
              CString("7,8,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"));
    std::unique_ptr<CResourceObject> again(TheReader.ReadFile(target));
    auto* copy = dynamic_cast<CResourceObject_2DTileSheet*>(again.get());
    ASSERT_TRUE(copy);
    // Still 16 tiles after reading back, and the second flag is in its place, so the closing comma
    // does no harm.
    EXPECT_EQ(copy->GetTileCount(), 16u);
    EXPECT_EQ(copy->GetTileFlags(1), 8);

    // Without a texture: an empty "Resource", read back as a sheet without a texture.
    CResourceObject_2DTileSheet bare("bare");
    // Replaces the copy written above; its contents have already been checked.
    ASSERT_TRUE(bare.WriteToFile(target));
    std::unique_ptr<CResourceObject> bareAgain(TheReader.ReadFile(target));
    auto* bareCopy = dynamic_cast<CResourceObject_2DTileSheet*>(bareAgain.get());
    ASSERT_TRUE(bareCopy);
    EXPECT_EQ(bareCopy->GetTexture(), nullptr);
}

TEST_F(TileMapReaderTest, FilesNamingThemselvesLoadWithoutThemselves)
{
    const std::string self = "resources/maps/level.tlmp";
    // The map names its own file as its sheet. Following that path would lead back to the file
    // being read, so the slot must come out null.
    auto map = Read(Header(2, 1, 0, 0).U32(static_cast<uint32_t>(self.size())).Text(self.c_str()).Data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetTileSheet(0), nullptr);

    Folder.WriteFile("resources/maps/self.tlsh", std::string("<2DTileSheet Resource=\"resources/maps/self.tlsh\"/>"));
    CResourceObject* sheet = nullptr;
    // The fixture's own reader is for maps, so a sheet reader is made on the spot. The result
    // leaves the lambda as a plain pointer and is then handed to a unique_ptr.
    CaptureStdoutOf([&] { sheet = CFileReader_2DTileSheet().ReadFile(CFile("resources/maps/self.tlsh")); });
    std::unique_ptr<CResourceObject> held(sheet);
    // The checked cast comes first, so that the static cast after it is valid.
    ASSERT_TRUE(dynamic_cast<CResourceObject_2DTileSheet*>(sheet));
    EXPECT_EQ(static_cast<CResourceObject_2DTileSheet*>(sheet)->GetTexture(), nullptr);
}
