#include "framework/components/ObjectComponent_2DTileMap.h"

// The tile-map methods of script objects: a sheet into a map's slot, one cell, and a new empty map drawn and collided
// on a world object. Sizes and indices come from scripts, so each is checked before it sizes or indexes anything.

#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/Script.h"
#include "framework/core/SharedObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/File.h"

#include <algorithm>

namespace
{
// The tile-map reader's cap on cells.
const unsigned long long MaxCells = 16777216ull;
// Cells hold the sheet and tile index in 8 bits each.
const int MaxCellIndex = 255;
// Names tried for a new map's file before giving up; each try looks up the registry and the file system once.
const int MaxNameAttempts = 100000;

CResourceObject_2DTileMap* TileMapArgument(CScript* script)
{
    return static_cast<CResourceObject_2DTileMap*>(
        script->GetObjectArgument(0, Class_CResourceObject_2DTileMap, false, nullptr));
}

int luaSetTileMapSheet(CScript* script)
{
    CResourceObject_2DTileMap* map = TileMapArgument(script);
    const int slot = script->GetIntArgument(1, false, 0);
    const CString path = script->GetStringArgument(2, false, CString::EmptyString);
    auto* sheet = static_cast<CResourceObject_2DTileSheet*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_2DTileSheet, false));
    if (!map)
        return 0;
    // A slot no cell can name would only grow the list, up to billions of entries for a negative index.
    if (slot < 0 || slot > MaxCellIndex)
    {
        CLogOutput::Printf("ERROR: SetTileMapSheet(): sheet slot %d is outside 0 to %d.\n", slot, MaxCellIndex);
        return 0;
    }
    map->SetTileSheet(static_cast<unsigned int>(slot), sheet);
    return 0;
}

int luaSetTileMapTile(CScript* script)
{
    CResourceObject_2DTileMap* map = TileMapArgument(script);
    const int x = script->GetIntArgument(1, false, 0);
    const int y = script->GetIntArgument(2, false, 0);
    const int sheetIndex = script->GetIntArgument(3, false, 0);
    const int tileIndex = script->GetIntArgument(4, false, 0);
    if (!map || x < 0 || y < 0 || sheetIndex < 0 || sheetIndex > MaxCellIndex)
        return 0;
    const CResourceObject_2DTileSheet* sheet = map->GetTileSheet(static_cast<unsigned int>(sheetIndex));
    if (!sheet)
        return 0;
    // Cut to 8 bits, the cell would draw another tile than the one asked for and take that one's flags.
    if (tileIndex < 0 || tileIndex > MaxCellIndex)
    {
        CLogOutput::Printf("ERROR: SetTileMapTile(): tile %d is outside 0 to %d.\n", tileIndex, MaxCellIndex);
        return 0;
    }
    CResourceObject_2DTileMap::CTile cell;
    cell.SheetIndex = static_cast<unsigned char>(sheetIndex);
    cell.TileIndex = static_cast<unsigned char>(tileIndex);
    cell.Flags = sheet->GetTileFlags(static_cast<unsigned int>(tileIndex));
    map->SetTile(static_cast<unsigned int>(x), static_cast<unsigned int>(y), cell);
    return 0;
}

// The level's "<name>_data/tilemap.tlmp", numbered past every registered map and existing file; false when no free
// name turned up.
bool FreeTileMapFile(const CWorld& world, CFile& file)
{
    CString drive, folder, name, extension;
    world.GetFileSource().SplitPath(drive, folder, name, extension);
    file = CFile(drive + folder + name + "_data/tilemap.tlmp");
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt)
    {
        const CString resourceName = CResourceManager::GetResourceNameForFile(file);
        if (!CResourceObject::ResourceManager.GetRegisteredResource(resourceName, Class_CResourceObject_2DTileMap) &&
            !file.Exists())
            return true;
        file.IncrementCopyNumber();
    }
    return false;
}

int luaCreateTileMapComponent(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const int width = script->GetIntArgument(1, true, 10);
    const int height = script->GetIntArgument(2, true, 10);
    const int tileSize = script->GetIntArgument(3, true, 100);
    if (!object)
        return 0;
    CWorld* world = object->GetWorld();
    if (!world)
    {
        CLogOutput::Printf("WARNING: CreateTileMapComponent(): '%s' is in no world.\n",
                           object->GetName().GetString().c_str());
        return 0;
    }
    // An empty row still costs memory, so a map without columns counts its rows as cells.
    if (width < 0 || height < 0 ||
        std::max(1ull, static_cast<unsigned long long>(width)) * std::max(1ull, static_cast<unsigned long long>(height)) >
            MaxCells)
    {
        CLogOutput::Printf("ERROR: CreateTileMapComponent(): a map of %d x %d cells is not made (at most %llu cells).\n",
                           width, height, MaxCells);
        return 0;
    }
    if (tileSize <= 0)
    {
        CLogOutput::Printf("ERROR: CreateTileMapComponent(): tile size %d is not above 0.\n", tileSize);
        return 0;
    }
    CFile file;
    if (!FreeTileMapFile(*world, file))
    {
        CLogOutput::Printf("ERROR: CreateTileMapComponent(): no free file name after %d tries (the last '%s').\n",
                           MaxNameAttempts, file.GetFullPathName().c_str());
        return 0;
    }

    // Held here: attaching activates the components, and whatever that sets off may remove them or the object.
    CWeakPointer<CWorldObjectBase> owner(object);
    CSmartPointer<CResourceObject_2DTileMap> map(
        new CResourceObject_2DTileMap(CResourceManager::GetResourceNameForFile(file)));
    map->SetFileSource(file);
    map->SetSize(static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    CResourceObject::ResourceManager.RegisterResource(*map);

    const float size = static_cast<float>(tileSize);
    CSmartPointer<CObjectComponent_2DTileMap> drawing(
        new CObjectComponent_2DTileMap(Class_CObjectComponent_2DTileMap.GetUniqueObjectName()));
    drawing->SetTileMapResource(map.Get());
    drawing->SetTileSize(size, size);
    object->AddObjectComponent(*drawing, true);

    CSmartPointer<CObjectComponent_2DTileMapPhysics> physics(
        new CObjectComponent_2DTileMapPhysics(Class_CObjectComponent_2DTileMapPhysics.GetUniqueObjectName()));
    physics->SetTileSize(size, size);
    physics->SetTileMapResource(map.Get());
    if (CWorldObjectBase* stillThere = owner.Get())
        stillThere->AddObjectComponent(*physics, true);
    return script->Push(static_cast<CObjectBase*>(map.Get()));
}

const ScriptFuncInfo TileMapLuaMethods[] = {
    {luaSetTileMapSheet, "SetTileMapSheet"},
    {luaSetTileMapTile, "SetTileMapTile"},
    {luaCreateTileMapComponent, "CreateTileMapComponent"},
    {nullptr, nullptr},
};
} // namespace

void CObjectComponent_2DTileMap::RegisterScriptFunctions(void*, CScript* script)
{
    if (script)
        script->RegisterScriptObjectMethods(TileMapLuaMethods);
}
