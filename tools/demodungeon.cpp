// Writes the dungeon level's tile maps below the resources folder given as its argument, through the engine's own
// tile-map writer:
//   hollowpinestorm/levels/dungeon/hall.tlmp      10 x 8, a door in the middle of every side
//   hollowpinestorm/levels/dungeon/chamber.tlmp    7 x 6, doors to the left and below
//   hollowpinestorm/levels/dungeon/passage_h.tlmp  8 x 4, doors left and right
//   hollowpinestorm/levels/dungeon/passage_v.tlmp  4 x 8, doors up and down
//   hollowpinestorm/levels/dungeon/crypt.tlmp      6 x 6, one door, up
//   hollowpinestorm/levels/dungeon/alcove.tlmp     5 x 5, one door, left
//   hollowpinestorm/levels/dungeon/map.tlmp        48 x 32 and empty: the map the level generates into
// and the gauntlet's rooms (the game's generator grows and populates them when the gauntlet level loads):
//   hollowpinestorm/levels/gauntlet/arena.tlmp     9 x 7, a door in the middle of every side
//   hollowpinestorm/levels/gauntlet/vault.tlmp     7 x 6, doors to the left and below
//   hollowpinestorm/levels/gauntlet/hall_h.tlmp    8 x 4, doors left and right
//   hollowpinestorm/levels/gauntlet/hall_v.tlmp    4 x 8, doors up and down
//   hollowpinestorm/levels/gauntlet/den.tlmp       6 x 6, one door, up
//   hollowpinestorm/levels/gauntlet/map.tlmp       40 x 28 and empty
// Every map names the tile sheet resources/hollowpinestorm/tiles/dungeon.tlsh in its slot 1 (slot 0 stays empty: the
// generator pastes only cells of other slots). Rooms are walled all round; their door cells hold the threshold tile,
// and hollowpinestorm/levels/dungeon.tlgen and gauntlet.tlgen list the same doors. The floor's slabs vary in a fixed pattern.
//
//   demodungeon <resources folder>

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/io/File.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The sheet's tiles (tools/demoart draws them) and their flags in dungeon.tlsh: 1 blocks, 2 is a wall to the light.
enum ETile : unsigned char
{
    Floor = 1,
    Wall = 2,
    MossyFloor = 4,
    Threshold = 5,
    CrackedFloor = 6,
    TorchWall = 7,
};
const unsigned short WallFlags = 1 | 2;

struct CDoorCells
{
    unsigned int X, Y, W, H;
};

struct CRoomPlan
{
    const char* Name;
    unsigned int Width, Height;
    std::vector<CDoorCells> Doors;
};

CResourceObject_2DTileMap::CTile Cell(unsigned char tile)
{
    CResourceObject_2DTileMap::CTile cell;
    cell.SheetIndex = 1;
    cell.TileIndex = tile;
    cell.Flags = tile == Wall || tile == TorchWall ? WallFlags : 0;
    return cell;
}

bool WriteRoom(const std::string& folder, const CRoomPlan& plan, CResourceObject_2DTileSheet& sheet)
{
    CSmartPointer<CResourceObject_2DTileMap> map = new CResourceObject_2DTileMap(CString(plan.Name));
    map->SetTileSheet(1, &sheet);
    map->SetSize(plan.Width, plan.Height);
    for (unsigned int y = 0; y < plan.Height; ++y)
        for (unsigned int x = 0; x < plan.Width; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == plan.Width - 1 || y == plan.Height - 1;
            unsigned char tile = Floor;
            if (edge)
                // A torch in the top wall every fourth cell, away from the corners.
                tile = y == 0 && x % 4 == 2 ? TorchWall : Wall;
            else if ((x * 5 + y * 3) % 7 == 0)
                tile = MossyFloor;
            else if ((x * 3 + y * 11) % 13 == 0)
                tile = CrackedFloor;
            map->SetTile(x, y, Cell(tile));
        }
    for (const CDoorCells& door : plan.Doors)
        for (unsigned int y = door.Y; y < door.Y + door.H; ++y)
            for (unsigned int x = door.X; x < door.X + door.W; ++x)
                map->SetTile(x, y, Cell(Threshold));
    const std::string path = folder + plan.Name + ".tlmp";
    return map->WriteToFile(CFile(CString(path.c_str())));
}

// The rooms into the folder, then the empty map of that size.
bool WriteLevel(const std::string& folder, const std::vector<CRoomPlan>& rooms, unsigned int width,
                unsigned int height, CResourceObject_2DTileSheet& sheet)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const CRoomPlan& room : rooms)
        if (!WriteRoom(folder, room, sheet))
        {
            std::fprintf(stderr, "demodungeon: could not write %s%s.tlmp\n", folder.c_str(), room.Name);
            return false;
        }
    CSmartPointer<CResourceObject_2DTileMap> target = new CResourceObject_2DTileMap(CString("map"));
    target->SetTileSheet(1, &sheet);
    target->SetSize(width, height);
    const std::string path = folder + "map.tlmp";
    if (!target->WriteToFile(CFile(CString(path.c_str()))))
    {
        std::fprintf(stderr, "demodungeon: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demodungeon <resources folder>\n");
        return 2;
    }
    const std::string levels = std::string(argv[1]) + "/hollowpinestorm/levels/";

    // Only the sheet's path goes into the maps, as the engine looks it up from the working folder.
    CSmartPointer<CResourceObject_2DTileSheet> sheet = new CResourceObject_2DTileSheet(CString("dungeon"));
    sheet->SetFileSource(CFile(CString("resources/hollowpinestorm/tiles/dungeon.tlsh")));

    const std::vector<CRoomPlan> dungeon = {
        {"hall", 10, 8, {{0, 3, 1, 2}, {9, 3, 1, 2}, {4, 0, 2, 1}, {4, 7, 2, 1}}},
        {"chamber", 7, 6, {{0, 2, 1, 2}, {2, 5, 2, 1}}},
        {"passage_h", 8, 4, {{0, 1, 1, 2}, {7, 1, 1, 2}}},
        {"passage_v", 4, 8, {{1, 0, 2, 1}, {1, 7, 2, 1}}},
        {"crypt", 6, 6, {{2, 0, 2, 1}}},
        {"alcove", 5, 5, {{0, 2, 1, 2}}},
    };
    const std::vector<CRoomPlan> gauntlet = {
        {"arena", 9, 7, {{0, 3, 1, 1}, {8, 3, 1, 1}, {4, 0, 1, 1}, {4, 6, 1, 1}}},
        {"vault", 7, 6, {{0, 2, 1, 2}, {3, 5, 1, 1}}},
        {"hall_h", 8, 4, {{0, 1, 1, 2}, {7, 1, 1, 2}}},
        {"hall_v", 4, 8, {{1, 0, 2, 1}, {1, 7, 2, 1}}},
        {"den", 6, 6, {{2, 0, 2, 1}}},
    };
    return WriteLevel(levels + "dungeon/", dungeon, 48, 32, *sheet) &&
                   WriteLevel(levels + "gauntlet/", gauntlet, 40, 28, *sheet)
               ? 0
               : 1;
}
