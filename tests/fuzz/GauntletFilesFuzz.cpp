// The gauntlet level's two files, generator ("tlgen") and populator rules, in a whole generation run. The first byte
// picks which of the two the rest of the input is (its lowest bit: 0 rules, 1 generator); the other is a fixed file
// that exercises the same run. Rooms are one 5 x 5 template with a door on each side, registered in memory, pasted
// into a 24 x 16 map; the run's objects go into a world that is deleted with them.

#include "fuzz/FuzzTargets.h"

#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

#include <cstdlib>
#include <cstring>


namespace
{
char const FixedGenerator[] =
    "<RoomGenerator><Room resource='fuzz/room.tlmp'>"
    "<Door x='0' y='2' w='1' h='1' direction='left' resource='fuzz/thing.obx'/>"
    "<Door x='4' y='2' w='1' h='1' direction='right' resource='fuzz/thing.obx'/>"
    "<Door x='2' y='0' w='1' h='1' direction='up'/><Door x='2' y='4' w='1' h='1'/></Room>"
    "<StartDoor direction='right'/><Background sheet='1' tile='2'/></RoomGenerator>";
char const FixedRules[] =
    "<Rules><Object name='Start' resource='fuzz/thing.obx'/>"
    "<Object name='Key' resource='fuzz/thing.obx'><Restriction name='Start' min_distance='2'/></Object>"
    "<SpawnerPool probability='60' reserved_space='2'><ObjectTemplate resource='fuzz/thing.obx'/></SpawnerPool>"
    "</Rules>";

bool WriteText(char const* path, char const* text)
{
    return FuzzWriteFile(path, reinterpret_cast<uint8_t const*>(text), std::strlen(text));
}
} // namespace

int FuzzGauntletFiles(uint8_t const* data, size_t size)
{
    CGameFramework* game = CGameFramework::Game;
    if (!game || size < 1 || !WriteText("fuzz/thing.obx", "<object class='CWorldObject'/>"))
        return 0;
    const bool generatorInput = (data[0] & 1) != 0;
    if (!FuzzWriteFile(generatorInput ? "fuzz/level.tlgen" : "fuzz/rules.xml", data + 1, size - 1) ||
        !WriteText(generatorInput ? "fuzz/rules.xml" : "fuzz/level.tlgen", generatorInput ? FixedRules : FixedGenerator))
        return 0;

    CSmartPointer<CResourceObject_2DTileSheet> sheet = new CResourceObject_2DTileSheet("fuzz/tiles.tlsh");
    sheet->SetTileFlags(2, 1);
    CSmartPointer<CResourceObject_2DTileMap> room =
        new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile("fuzz/room.tlmp")));
    room->SetSize(5, 5);
    room->SetTileSheet(1, sheet.Get());
    CResourceObject_2DTileMap::CTile floor;
    floor.SheetIndex = 1;
    floor.TileIndex = 1;
    for (unsigned int y = 0; y < 5; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            room->SetTile(x, y, floor);
    CResourceObject::ResourceManager.RegisterResource(*room);
    CSmartPointer<CResourceObject_2DTileMap> map =
        new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile("fuzz/map.tlmp")));
    map->SetSize(24, 16);

    CWorld* world = new CWorld;
    game->SetCurrentWorld(world);
    auto* object = new CWorldObject(CIndexedString(CString("tiles"), CIndexedString::NoNumber));
    auto* tiles = new CObjectComponent_2DTileMap(CIndexedString(CString("tilemap"), CIndexedString::NoNumber));
    object->AddObjectComponent(*tiles, true);
    world->AddObject(*object, true);
    tiles->SetTileMapResource(map.Get());
    std::srand(1);
    CWorldObject_PathData* pathData = nullptr;
    CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile("fuzz/level.tlgen"), CFile("fuzz/rules.xml"), tiles,
                                                           pathData, false);
    game->SetCurrentWorld(nullptr);
    delete world;
    CResourceObject::ResourceManager.UnregisterResource(*room);
    return 0;
}
