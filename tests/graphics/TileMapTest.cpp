// 2D tile maps and tile sheets: cells, copying and pasting areas, sheets and their change notices, and how a sheet
// cuts its texture into tiles.

#include "support/StdoutCapture.h"

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using CTile = CResourceObject_2DTileMap::CTile;

// Builds the cells that the map tests store and compare. Sheet index 0 marks an empty cell
// whatever its tile number, so Cell(0) is what the tests expect wherever nothing was placed.
CTile Cell(unsigned char sheet, unsigned char tile = 0, unsigned short flags = 0)
{
    CTile cell;
    cell.SheetIndex = sheet;
    cell.TileIndex = tile;
    cell.Flags = flags;
    return cell;
}

// Counts change notices and can run an action in the middle of one, to unregister a listener or
// delete the map. The test owns the listener, so Calls stays readable after the map is gone.
class CCountingListener : public CTileMapChangeListener
{
public:
    void OnTileMapChange(CResourceObject_2DTileMap* map) override
    {
        ++Calls;
        if (Action)
            Action(map);
    }
    int Calls = 0;
    std::function<void(CResourceObject_2DTileMap*)> Action;
};

TEST(TileMap, ResizingKeepsCellsAndOutsideReadsAreReportedPlaceholders)
{
    CResourceObject_2DTileMap map("m");
    map.SetSize(3, 2);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
            map.SetTile(x, y, Cell(1, static_cast<unsigned char>(y * 3 + x)));
    // The tile numbers 0 to 5 reveal a cell that moved. Row 1 starts at flat index 3 in the old
    // width but at 5 in the new one, so copying the storage straight across would put cell (0,1)
    // at (3,0).
    map.SetSize(5, 4);
    EXPECT_EQ(map.GetWidth(), 5u);
    EXPECT_EQ(map.GetHeight(), 4u);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            EXPECT_EQ(map.GetTile(x, y), (x < 3 && y < 2) ? Cell(1, static_cast<unsigned char>(y * 3 + x)) : Cell(0))
                << x << "," << y;

    std::string output = CaptureStdoutOf([&] {
        // An outside read returns a reference that can be written to. The assignment must not
        // stick: the next outside read still has to equal EmptyTile. Columns end at 4 and rows at
        // 3, so both reads are just past the edge.
        map.GetTile(5, 0) = Cell(9);
        EXPECT_EQ(map.GetTile(0, 4), CResourceObject_2DTileMap::EmptyTile);
    });
    EXPECT_EQ(CountReports(output), 2u);
    map.SetTile(5, 0, Cell(9));
    map.SetTile(0, 9, Cell(9));
    // The tile number keeps only its low byte: 263 becomes 7.
    map.Clear(1, 7 + 256);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            EXPECT_EQ(map.GetTile(x, y), Cell(1, 7));
}

TEST(TileMap, PasteWritesOnlyCellsWithASheetAndNotifiesOnce)
{
    CResourceObject_2DTileMap map("m");
    map.SetSize(3, 2);
    map.Clear(5, 5);
    CResourceObject_2DTileMap source("s");
    source.SetSize(2, 2);
    // Two of the four source cells have sheet 0 but tile numbers 1 and 4. They must be skipped, so
    // the sheet index alone decides what is pasted.
    source.SetTile(0, 0, Cell(0, 1));
    source.SetTile(1, 0, Cell(1, 2));
    source.SetTile(0, 1, Cell(2, 3));
    source.SetTile(1, 1, Cell(0, 4));
    CCountingListener listener;
    map.RegisterChangeListener(&listener);
    // Registering the same listener twice must count once: the paste below makes one call, and a
    // single unregister later silences it.
    map.RegisterChangeListener(&listener);
    map.PasteMap(1, 0, source);
    EXPECT_EQ(listener.Calls, 1);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
        {
            // With the paste offset (1, 0), source cell (1,0) lands on (2,0) and source cell (0,1)
            // on (1,1). All other cells keep the (5, 5) they had.
            CTile expected = Cell(5, 5);
            if (x == 2 && y == 0)
                expected = Cell(1, 2);
            if (x == 1 && y == 1)
                expected = Cell(2, 3);
            EXPECT_EQ(map.GetTile(x, y), expected) << x << "," << y;
        }
    // Outside the map nothing is written, and the listeners still hear of it.
    map.PasteMap(0, 2, source);
    EXPECT_EQ(listener.Calls, 2);
    map.UnregisterChangeListener(&listener);
    map.PasteMap(0, 0, source);
    EXPECT_EQ(listener.Calls, 2);
}

TEST(TileMap, CopyAndCompareAreas)
{
    CResourceObject_2DTileMap map("m");
    map.SetSize(4, 2);
    for (unsigned int x = 0; x < 4; ++x)
        map.SetTile(x, 1, Cell(1, static_cast<unsigned char>(x)));
    CResourceObject_2DTileMap copy("c");
    CCountingListener listener;
    copy.RegisterChangeListener(&listener);
    // The target has no size of its own yet; CopyMap gives it the size of the area and notifies
    // the target's listeners once.
    map.CopyMap(0, 0, 4, 2, copy);
    EXPECT_EQ(listener.Calls, 1);
    EXPECT_TRUE(copy == map);
    // Only the flags differ from the copied cell, so equality has to compare them too.
    copy.SetTile(3, 1, Cell(1, 3, 1));
    EXPECT_FALSE(copy == map);

    // Past the source's edge a new target keeps empty cells; a map copied into itself reads its old cells.
    CResourceObject_2DTileMap part("p");
    // The area covers columns 2 to 4 and rows 1 to 2 of a 4 x 2 map, so column 4 and row 2 do not
    // exist.
    map.CopyMap(2, 1, 3, 2, part);
    EXPECT_EQ(part.GetWidth(), 3u);
    EXPECT_EQ(part.GetTile(0, 0), Cell(1, 2));
    EXPECT_EQ(part.GetTile(1, 0), Cell(1, 3));
    EXPECT_EQ(part.GetTile(2, 0), Cell(0));
    EXPECT_EQ(part.GetTile(0, 1), Cell(0));
    // Source and target are the same map, which shrinks to 2 x 1. Resizing before reading would
    // lose row 1, where the wanted cells are.
    map.CopyMap(1, 1, 2, 1, map);
    EXPECT_EQ(map.GetTile(0, 0), Cell(1, 1));
    EXPECT_EQ(map.GetTile(1, 0), Cell(1, 2));
    // Names take no part in the comparison.
    EXPECT_TRUE(CResourceObject_2DTileMap("a") == CResourceObject_2DTileMap("b"));
}

TEST(TileMap, SheetsGrowTheListAndNotifyOnlyOnChange)
{
    CResourceObject_2DTileMap map("m");
    CCountingListener listener;
    map.RegisterChangeListener(&listener);
    CResourceObject_2DTileSheet* sheet = new CResourceObject_2DTileSheet("s");
    // Setting index 3 in an empty list fills 0 to 2 with null. Reading index 4, past the end, also
    // gives null.
    map.SetTileSheet(3, sheet);
    EXPECT_EQ(listener.Calls, 1);
    EXPECT_EQ(map.GetTileSheet(0), nullptr);
    EXPECT_EQ(map.GetTileSheet(2), nullptr);
    EXPECT_EQ(map.GetTileSheet(3), sheet);
    EXPECT_EQ(map.GetTileSheet(4), nullptr);
    map.SetTileSheet(3, sheet);
    EXPECT_EQ(listener.Calls, 1);
}

TEST(TileMap, ListenersMayUnregisterOthersOrDeleteTheMap)
{
    auto* map = new CResourceObject_2DTileMap("m");
    CCountingListener first;
    CCountingListener second;
    // The second listener is removed while the notice is under way, and must not be called even
    // though it was registered when the notice began.
    first.Action = [&](CResourceObject_2DTileMap* m) { m->UnregisterChangeListener(&second); };
    map->RegisterChangeListener(&first);
    map->RegisterChangeListener(&second);
    map->NotifyListeners();
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 0);

    // Registered again so that a listener is still waiting when the first one deletes the map.
    // NotifyListeners must then stop without touching the map or its list. The test must not
    // delete the map itself.
    map->RegisterChangeListener(&second);
    first.Action = [](CResourceObject_2DTileMap* m) { delete m; };
    map->NotifyListeners();
    EXPECT_EQ(first.Calls, 2);
    EXPECT_EQ(second.Calls, 0);
}

TEST(TileSheet, TileSizesCutTheTextureIntoNumberedTiles)
{
    CResourceObject_2DTileSheet sheet("s");
    EXPECT_EQ(sheet.GetTileUVPixelSize(), C2DVector(64.0f, 64.0f));
    // Pixels can't be turned into texture fractions without a texture, so there are no tiles yet.
    sheet.SetTileUVPixelSize(C2DIntVector(8, 8));
    EXPECT_EQ(sheet.GetTileCount(), 0u);

    // 1 / 0.25 = 4 columns and 1 / 0.5 = 2 rows make 8 tiles, numbered row by row. Tile 5 is
    // column 1 of row 1, at (0.25, 0.5); number 8 is past the end and reads as zero.
    sheet.SetTileUVSize(C2DVector(0.25f, 0.5f));
    EXPECT_EQ(sheet.GetTileCount(), 8u);
    EXPECT_EQ(sheet.GetTileUVPos(5), C2DVector(0.25f, 0.5f));
    EXPECT_EQ(sheet.GetTileUVPos(8), C2DVector(0.0f, 0.0f));
    sheet.SetTileFlags(7, 0xBEEF);
    sheet.SetTileFlags(8, 1);
    EXPECT_EQ(sheet.GetTileFlags(7), 0xBEEF);
    EXPECT_EQ(sheet.GetTileFlags(8), 0);

    // Setting a texture keeps the fractions, the count and the flags. On 256 x 128, tiles of 128 x
    // 128 pixels then give 2 columns and 1 row.
    sheet.SetTexture(new CResourceObject_Texture("tiles", 256, 128, PF_RGBA8888));
    EXPECT_EQ(sheet.GetTileUVSize(), C2DVector(0.25f, 0.5f));
    EXPECT_EQ(sheet.GetTileCount(), 8u);
    EXPECT_EQ(sheet.GetTileFlags(7), 0xBEEF);
    sheet.SetTileUVPixelSize(C2DIntVector(128, 128));
    EXPECT_EQ(sheet.GetTileCount(), 2u);
    EXPECT_EQ(sheet.GetTileUVPixelSize(), C2DVector(128.0f, 128.0f));
    // Written through the tile sheet reader's writer.
    CTempWorkingFolder folder;
    EXPECT_TRUE(sheet.WriteToFile(CFile("written.tlsh")));
}

TEST(TileSheet, UnusableOrHugeTileCountsGiveNoTiles)
{
    CResourceObject_2DTileSheet sheet("s");
    // None of these sizes gives a usable column and row count: zero would divide by zero, a
    // negative one counts below zero, NaN fails ordinary comparisons, and 1 / infinity is 0.
    for (C2DVector size : {C2DVector(0.0f, 0.5f), C2DVector(-0.25f, 0.5f), C2DVector(NAN, 0.5f),
                           C2DVector(0.25f, INFINITY)})
    {
        sheet.SetTileUVSize(size);
        EXPECT_EQ(sheet.GetTileCount(), 0u);
        EXPECT_EQ(sheet.GetTileUVPos(0), C2DVector(0.0f, 0.0f));
    }
    // A million columns by a million rows is 10^12 tiles, more than 32 bits can count. The sheet
    // refuses it with a warning that carries its name, while 256 x 256 = 65536 below is accepted.
    std::string output = CaptureStdoutOf([&] { sheet.SetTileUVSize(C2DVector(1e-6f, 1e-6f)); });
    EXPECT_EQ(sheet.GetTileCount(), 0u);
    EXPECT_NE(output.find("WARNING: tile sheet s:"), std::string::npos);
    sheet.SetTileUVSize(C2DVector(1.0f / 256.0f, 1.0f / 256.0f));
    EXPECT_EQ(sheet.GetTileCount(), 65536u);
}
} // namespace
