/*
 * Builds a dungeon level into a tile map and fills it from two XML files, one for the layout and
 * one for the populator rules. Loading the component and the script function both go through
 * GenerateWorld, which admits one run at a time and hands the work to a CGenerationRun on the
 * stack. The run lays out the rooms, calls the populator script, then places rule objects, path
 * data, random spawns and doors, in that order. Navigation is built by the callers afterwards:
 * OnBeginPlay after a load, the script function at its own end.
 */
#include "Components/ObjectComponent_GauntletLevelGenerator.h"

// [SECTION] Populator rules
// [SECTION] The component
// [SECTION] Generation run
// [SECTION] Script function

#include "framework/AI/pathfinding/GraphSearch.h"
#include "framework/AI/pathfinding/PathBuilder_2DTileMap.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/DungeonGenerationData.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Group.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_GauntletLevelGenerator, &Class_CObjectComponentBase)

namespace
{
using CPopulatorData = CObjectComponent_GauntletLevelGenerator::CPopulatorData;

CBasicScriptRegisterer PopulatorRegisterer;

// The root element has to outlive the local document, so the callers take it over in a unique_ptr.
// They also test it for null before use.
CXmlElement* ReadPlainXml(const CFile& file)
{
    CXmlDocument document(file, CCryptoEncoder());
    return document.getDocumentElement(false);
}

// Gives null for an empty path and for a resource that is not an object template, so each caller
// tests the result before placing anything.
CSmartPointer<CResourceObject_ObjectTemplate> LoadTemplate(const CString& path)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
}
} // namespace

// [SECTION] Populator rules

CPopulatorData::CPopulatorData()
    : PopulatorScript(new CScript()), ScriptText(new CResourceObject_Script(CString("LevelPopulatorScript")))
{
}

CPopulatorData::~CPopulatorData()
{
    // A populator callback may still be running when the rules go (a script that regenerates its own level).
    CScript::Destroy(PopulatorScript);
    PopulatorScript = nullptr;
}

// Linear search in file order. With duplicate names the first object wins, so restrictions can
// measure only against that one. The pointer goes into the Objects vector and is good only until
// that vector grows.
CPopulatorData::CPopulatorObject* CPopulatorData::GetNamedObject(const CString& name)
{
    for (CPopulatorObject& object : Objects)
    {
        if (object.Name == name)
            return &object;
    }
    return nullptr;
}

// Adds to whatever data already holds; without a root element data stays as it was. The order of
// Object elements matters: objects are placed in this order, and a restriction counts only against
// an object placed earlier.
void CObjectComponent_GauntletLevelGenerator::ReadPopulatorRuleFile(const CFile& file, CPopulatorData& data)
{
    std::unique_ptr<CXmlElement> root(ReadPlainXml(file));
    if (!root)
        return;
    // Collected during the loop and reported after it, so a file far over a limit gives one
    // warning of each kind instead of one for each surplus element.
    bool objectsCut = false, poolsCut = false, restrictionsCut = false;
    for (const CXmlElement* child = root->getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("SpawnerPool"))
        {
            if (data.SpawnerPools.size() >= CPopulatorData::MaxSpawnerPools)
            {
                poolsCut = true;
                continue;
            }
            CPopulatorData::CPopulatorSpawnerPool pool;
            pool.ReadFromXML(*child);
            // Read after the base pool's own part. Each attribute uses the field's present value
            // as its default, so one that is left out keeps what the pool already had.
            pool.probability = child->getFloatAttribute("probability", pool.probability);
            pool.probability_func = child->getStringAttribute("probability_func", pool.probability_func);
            pool.min_size = child->getIntAttribute("min_size", pool.min_size);
            pool.reserved_space = child->getIntAttribute("reserved_space", pool.reserved_space);
            data.SpawnerPools.push_back(std::move(pool));
        }
        else if (child->hasTagName("Object"))
        {
            if (data.Objects.size() >= CPopulatorData::MaxObjects)
            {
                objectsCut = true;
                continue;
            }
            CPopulatorData::CPopulatorObject object;
            object.Resource = LoadTemplate(child->getStringAttribute("resource", CString::EmptyString));
            object.Name = child->getStringAttribute("name", CString::EmptyString);
            object.min_size = child->getIntAttribute("min_size", object.min_size);
            object.max_size = child->getIntAttribute("max_size", object.max_size);
            for (const CXmlElement* rule = child->getFirstChild(); rule; rule = rule->getNextElement())
            {
                if (rule->isTextElement() || !rule->hasTagName("Restriction"))
                    continue;
                if (object.Restrictions.size() >= CPopulatorData::MaxRestrictions)
                {
                    restrictionsCut = true;
                    // Leaves only the restriction loop. The object itself is still added below,
                    // with the first MaxRestrictions of its rules.
                    break;
                }
                CPopulatorData::CPositionRestriction restriction;
                restriction.Name = rule->getStringAttribute("name", CString::EmptyString);
                restriction.min_distance = rule->getIntAttribute("min_distance", restriction.min_distance);
                restriction.max_distance = rule->getIntAttribute("max_distance", restriction.max_distance);
                object.Restrictions.push_back(restriction);
            }
            data.Objects.push_back(std::move(object));
        }
        else if (child->hasTagName("Script"))
        {
            const CString text = child->getFirstSubText();
            if (text.empty())
                continue;
            data.ScriptText->SetText(const_cast<char*>(text.c_str()), static_cast<unsigned int>(text.length()), false);
            data.PopulatorScript->Open(&PopulatorRegisterer, &data,
                                       *data.ScriptText, CString("populatorscript"));
        }
    }
    const CString path = file.GetRelativePathName(false);
    if (objectsCut)
        CLogOutput::Printf("WARNING: %s: more than %u Object elements; the rest are left out\n", path.c_str(),
                           static_cast<unsigned int>(CPopulatorData::MaxObjects));
    if (poolsCut)
        CLogOutput::Printf("WARNING: %s: more than %u SpawnerPool elements; the rest are left out\n", path.c_str(),
                           static_cast<unsigned int>(CPopulatorData::MaxSpawnerPools));
    if (restrictionsCut)
        CLogOutput::Printf("WARNING: %s: an Object has more than %u Restriction elements; the rest are left out\n",
                           path.c_str(), static_cast<unsigned int>(CPopulatorData::MaxRestrictions));
}

// [SECTION] The component

CObjectComponent_GauntletLevelGenerator::CObjectComponent_GauntletLevelGenerator(const CIndexedString& name)
    : CObjectComponentBase(name)
{
}

CObjectComponent_GauntletLevelGenerator::~CObjectComponent_GauntletLevelGenerator() = default;

void CObjectComponent_GauntletLevelGenerator::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("rule_file"), rule_file);
    element.setAttribute(CString("populator_rule_file"), populator_rule_file);
}

// The present values serve as defaults, so an element without these attributes leaves the two
// paths unchanged.
void CObjectComponent_GauntletLevelGenerator::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    rule_file = element.getStringAttribute("rule_file", rule_file);
    populator_rule_file = element.getStringAttribute("populator_rule_file", populator_rule_file);
}

namespace
{
CObjectComponent_2DTileMap* TileMapOf(const CWorldObjectBase* object)
{
    return object ? dynamic_cast<CObjectComponent_2DTileMap*>(object->GetObjectComponent(Class_CObjectComponent_2DTileMap))
                  : nullptr;
}

void BuildNavigation(CWorldObject_PathData& pathData)
{
    CSmartPointer<CPathBuilder_2DTileMap> builder = new CPathBuilder_2DTileMap();
    builder->Build(&pathData, nullptr);
}
} // namespace

// Generates the level as part of loading. Objects enter the world with the activate flag off, and
// navigation is not built yet: the path data object is only remembered in GeneratedPathData for
// OnBeginPlay. Without an owner that has a tile map, or without a world, nothing is generated.
void CObjectComponent_GauntletLevelGenerator::PostSerialize()
{
    CObjectComponentBase::PostSerialize();
    CObjectComponent_2DTileMap* tileMap = TileMapOf(GetOwner());
    if (!tileMap || !GetWorld())
        return;
    CWorldObject_PathData* pathData = nullptr;
    GenerateWorld(CFile(rule_file), CFile(populator_rule_file), tileMap, pathData, false);
    GeneratedPathData = pathData;
}

// Second half of the work begun in PostSerialize. The remembered path data is fetched again and
// tested, because generation may have made none or the object may be gone by now.
void CObjectComponent_GauntletLevelGenerator::OnBeginPlay()
{
    CObjectComponentBase::OnBeginPlay();
    CWorldObject_PathData* pathData = GeneratedPathData.Get();
    if (pathData && TileMapOf(GetOwner()) && GetWorld())
        BuildNavigation(*pathData);
}

// [SECTION] Generation run

namespace
{
// A populator callback may call "GauntletGenerateWorld" itself; one run at a time, or it would recurse without end.
int RunsInProgress = 0;
// Kept apart from the seed's value so that 0 is a usable seed and not a mark for "none".
bool HasGenerationSeed = false;
unsigned int GenerationSeed = 0;

// State of a single generation run, shared by its steps: the rooms, the group that collects placed
// objects, the room graph and the distances worked out from it. Tile rows count downwards while
// world Y counts upwards, which is why the position formulas add X but subtract Y.
class CGenerationRun
{
public:
    using CRoom = CDungeonGenerationData::CRoom;

    CGenerationRun(CWorld& world, CObjectComponent_2DTileMap& tileMap, bool activate)
        : World(world), TileMapObject(tileMap.GetOwner()), Activate(activate)
    {
        // Read once, before Run makes the tile map's object a child of the group. Every later
        // position is counted from this stored value, even if a callback moves the object.
        Origin = TileMapObject->GetPosition();
        SizeX = tileMap.GetTileSizeX();
        SizeY = tileMap.GetTileSizeY();
    }

    // Adds the object made from the template at the position; null when no world object can be made.
    CWorldObjectBase* Place(const CResourceObject_ObjectTemplate* objectTemplate, const C3DVector& position)
    {
        CWorldObjectBase* object = CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate);
        if (!object)
            return nullptr;
        // The position is set before the object joins the world, so it never exists there at its
        // template's position.
        object->SetPosition(position);
        World.AddObject(*object, Activate);
        if (CWorldObject_Group* group = Group.Get())
            group->AddChild(*object, -1);
        return object;
    }

    // World position near the middle of a room, using whole-tile halves. With the origin at 0,
    // tiles of 10 by 10 and a 7 by 5 room at X 4, Y 2, X is (4 + 3) * 10 = 70, Y is -(2 + 1 + 2) *
    // 10 = -50, and Z is 10.
    C3DVector RoomAnchor(const CRoom& room) const
    {
        const int w = RoomWidth(room), h = RoomHeight(room);
        return C3DVector(Origin.X + static_cast<float>(room.X + w / 2) * SizeX,
                         Origin.Y - static_cast<float>(room.Y + 1 + h / 2) * SizeY, Origin.Z + 10.0f);
    }

    // A room without a tile map counts as 0 by 0. It then fails any positive min_size, gets no
    // pool spawns, and doors leading to it are not placed.
    static int RoomWidth(const CRoom& room) { return room.TileMap ? static_cast<int>(room.TileMap->GetWidth()) : 0; }
    static int RoomHeight(const CRoom& room) { return room.TileMap ? static_cast<int>(room.TileMap->GetHeight()) : 0; }

    // Door steps from room s to room r; 0 for a room the graph does not reach.
    float Distance(int s, int r)
    {
        // The search writes the source's cost again when an edge leads back to it (a round trip of two steps).
        if (s == r)
            return 0.0f;
        // One Dijkstra search gives the costs to all rooms from s, so it is run once for each
        // source and kept. This relies on Run finishing the graph before the first object is
        // placed; an edge added later would not show in stored costs.
        auto found = Distances.find(s);
        if (found == Distances.end())
        {
            CGraphSearch_Dijkstra<CNavigationGraph> search(RoomGraph->GetGraph(), s);
            found = Distances.emplace(s, search.GetCostToNode()).first;
        }
        const std::vector<float>& costs = found->second;
        return r >= 0 && static_cast<size_t>(r) < costs.size() ? costs[static_cast<size_t>(r)] : 0.0f;
    }

    // Tells whether the object may go into room r. The size rule holds in both passes, and the
    // distance rules are dropped on the retry.
    bool Eligible(CPopulatorData& rules, const CPopulatorData::CPopulatorObject& object, int r, bool retry)
    {
        const CRoom& room = Rooms[static_cast<size_t>(r)];
        if (object.min_size > RoomWidth(room) || object.min_size > RoomHeight(room))
            return false;
        if (retry)
            return true;
        for (const CPopulatorData::CPositionRestriction& restriction : object.Restrictions)
        {
            const CPopulatorData::CPopulatorObject* other = rules.GetNamedObject(restriction.Name);
            // A restriction that names an unknown object, or one not placed yet, has no effect.
            // That includes an object naming itself, since its PlacedRoom is set only after its
            // room is chosen.
            if (!other || other->PlacedRoom < 0)
                continue;
            const float distance = Distance(other->PlacedRoom, r);
            // Both limits are inclusive. With min_distance 2 and max_distance 4, rooms 2, 3 or 4
            // doors away pass, while 1 and 5 fail. An unreachable room reads as 0, so any
            // min_distance of 1 or more rules it out.
            if (distance < static_cast<float>(restriction.min_distance) ||
                distance > static_cast<float>(restriction.max_distance))
                return false;
        }
        return true;
    }

    // Picks a random room in up to two passes, the second without distance rules, and falls back
    // to room 0. Rooms must not be empty; Run returns early in that case. Rooms already in use are
    // not excluded, so several objects can share one.
    int ChooseRoom(CPopulatorData& rules, const CPopulatorData::CPopulatorObject& object)
    {
        const int n = static_cast<int>(Rooms.size());
        std::vector<int> order(static_cast<size_t>(n));
        for (bool retry : {false, true})
        {
            for (int i = 0; i < n; ++i)
                order[static_cast<size_t>(i)] = i;
            // Shuffles in place: entry i swaps with a random entry from 0 to i, itself included.
            // The mask keeps the draw within 0 to 32767 however large RAND_MAX is.
            for (int i = 1; i < n; ++i)
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>((std::rand() & 0x7FFF) % (i + 1))]);
            int chosen = -1;
            // There is no break, so the last eligible room in the shuffled order wins. With the
            // order 2, 0, 1 and only rooms 2 and 0 eligible, the result is 0.
            for (int r : order)
                if (Eligible(rules, object, r, retry))
                    chosen = r;
            if (chosen >= 0)
                return chosen;
            if (!retry)
                CLogOutput::OutputString(CString("CObjectComponent_GauntletLevelGenerator::GenerateWorld: Failed to place "
                                                 "object '") +
                                         object.Name + "' - retrying with no distance restrictions\n");
        }
        CLogOutput::OutputString(CString("CObjectComponent_GauntletLevelGenerator::GenerateWorld: ***** Still Failed to "
                                         "place object '") +
                                 object.Name + "' -just using room 0\n");
        return 0;
    }

    // Chance in percent that the pool spawns on this tile. Without a function name it is the fixed
    // probability; otherwise the script gets the room index and the world X and Y. A failed call
    // or a result that is not a number gives 0, which means no spawn.
    float PoolChance(CPopulatorData& rules, const CPopulatorData::CPopulatorSpawnerPool& pool, int room,
                     const C3DVector& position)
    {
        if (pool.probability_func.empty())
            return pool.probability;
        CManagedPropertyArray args;
        args.AddInt(room);
        args.push_back(new CProperty_Float(position.X));
        args.push_back(new CProperty_Float(position.Y));
        // Any number counts: CallFloatFunction would drop a whole one (the script's "return 100").
        CScript::ReturnValue value;
        EPropertyType type = PropertyType_Null;
        if (!rules.PopulatorScript->CallFunction(pool.probability_func.c_str(), args, &value, type))
            return 0.0f;
        return type == PropertyType_Float ? value.Float : type == PropertyType_Int ? static_cast<float>(value.Int) : 0.0f;
    }

    // Tries the pools on each unblocked tile, in file order, and the first one that spawns takes
    // the tile. The start room is left out, and so is any room with a side of 3 tiles or fewer.
    void ScatterPools(CPopulatorData& rules, int startRoom)
    {
        std::vector<C2DVector> tiles;
        for (size_t i = 0; i < Rooms.size(); ++i)
        {
            const CRoom& room = Rooms[i];
            const int w = RoomWidth(room), h = RoomHeight(room);
            if (static_cast<int>(i) == startRoom || w <= 3 || h <= 3)
                continue;
            tiles.clear();
            CDungeonGenerationData::GetUnblockedTiles(room, tiles, C2DVector(SizeX, -SizeY));
            int skip = 0;
            for (const C2DVector& tile : tiles)
            {
                // Space is reserved in list order, not by distance. With reserved_space 2, a spawn
                // on entry 5 passes over entries 6 and 7, and entry 8 is tried again. The count
                // starts afresh in each room.
                if (skip > 0)
                {
                    --skip;
                    continue;
                }
                const C3DVector position(Origin.X + tile.X + SizeX * 0.5f, Origin.Y + tile.Y - SizeY * 0.5f,
                                         Origin.Z + 20.0f);
                for (CPopulatorData::CPopulatorSpawnerPool& pool : rules.SpawnerPools)
                {
                    // Strict, unlike the size rule for objects: a pool with min_size 5 needs a
                    // room of at least 6 by 6.
                    if (!(pool.min_size < w && pool.min_size < h))
                        continue;
                    // Drawn before the script is asked, so random numbers taken inside the
                    // callback cannot change this roll.
                    const int r = std::rand();
                    const float chance = PoolChance(rules, pool, static_cast<int>(i), position);
                    // The roll runs from 0 to 100. A chance of 0 never spawns, 100 spawns on 100
                    // of the 101 values, and anything above 100 always does. The negated form also
                    // turns a NaN from the script into no spawn.
                    if (!(static_cast<float>(r % 101) < chance))
                        continue;
                    CSpawnerPool::CSpawnerItem* item = pool.ChooseItemToSpawn();
                    if (!item || !item->Template)
                        continue;
                    CWorldObjectBase* object = Place(item->Template.Get(), position);
                    if (!object)
                        continue;
                    object->SetLifetime(-1.0f);
                    skip = pool.reserved_space;
                    break;
                }
            }
        }
    }

    // Works through each room's own door list, so a connection listed by both rooms, each with a
    // template, gets an object from each side.
    void PlaceDoors()
    {
        const int n = static_cast<int>(Rooms.size());
        for (const CRoom& room : Rooms)
        {
            for (const CDungeonGenerationData::CDoor& door : room.Doors)
            {
                const int j = door.ConnectedRoom;
                if (j < 0 || j >= n || !door.ObjectTemplate)
                    continue;
                const CRoom& other = Rooms[static_cast<size_t>(j)];
                if (RoomWidth(other) <= 1 || RoomHeight(other) <= 1)
                    continue;
                // Door coordinates are relative to their room. With the origin at 0 and tiles of
                // 10 by 10, door 6, 1 in a room at 4, 2 lands at X 100 and Y -40.
                Place(door.ObjectTemplate.Get(),
                      C3DVector(Origin.X + static_cast<float>(room.X + door.X) * SizeX,
                                Origin.Y - static_cast<float>(room.Y + door.Y + 1) * SizeY, Origin.Z));
            }
        }
    }

    CWorldObject_Group* Run(const CFile& generatorFile, const CFile& ruleFile, CObjectComponent_2DTileMap& tileMap,
                            CWorldObject_PathData*& pathData)
    {
        CPopulatorData rules;
        CObjectComponent_GauntletLevelGenerator::ReadPopulatorRuleFile(ruleFile, rules);
        CDungeonGenerationData generation;
        std::unique_ptr<CXmlElement> root(ReadPlainXml(generatorFile));
        if (root)
            generation.ReadFromXML(*root);
        CResourceObject_2DTileMap* map = tileMap.GetTileMapResource();
        if (map)
        {
            // Tested again after GenerateMap, so a map released in the meantime is not touched.
            const CWeakPointer<CResourceObject_2DTileMap> alive(map);
            generation.GenerateMap(*map, Rooms);
            // The background fill after the pastes tells no listener; the drawing and collision follow this.
            if (alive.Get())
                alive->NotifyListeners();
        }

        Group = new CWorldObject_Group(Class_CWorldObject_Group.GetUniqueObjectName());
        World.AddObject(*Group, true);
        // The group is moved while it still has no children, so no placed object can shift with
        // it. It joins the world as active whatever the Activate flag says.
        Group->SetPosition(C3DVector(Origin.X - 200.0f, Origin.Y - 200.0f, Origin.Z));
        Group->AddChild(*TileMapObject, -1);
        // The steps below need at least one room: ChooseRoom falls back to room 0 and the path
        // data is anchored there. The group, already holding the tile map's object, is still
        // returned.
        if (Rooms.empty())
        {
            CLogOutput::Printf("WARNING: CObjectComponent_GauntletLevelGenerator::GenerateWorld: %s gave no room; the "
                               "level is left unpopulated\n",
                               generatorFile.GetRelativePathName(false).c_str());
            return Group.Get();
        }

        {
            // OnActivate runs once, before any OnRoomCreated call and before anything is placed.
            // The order of the arguments is what the script's parameters depend on.
            CManagedPropertyArray args;
            args.AddObject(&World);
            args.AddObject(TileMapObject.Get());
            args.AddObject(Group.Get());
            args.push_back(new CProperty_Float(SizeX));
            args.push_back(new CProperty_Float(SizeY));
            rules.PopulatorScript->CallVoidFunction("OnActivate", args);
        }
        RoomGraph = new CResourceObject_PathData(CString("GauntletRoomGraph"));
        for (size_t i = 0; i < Rooms.size(); ++i)
        {
            const CRoom& room = Rooms[i];
            const int w = RoomWidth(room), h = RoomHeight(room);
            CManagedPropertyArray args;
            for (int value : {static_cast<int>(i), room.X, room.Y, w, h, static_cast<int>(room.Doors.size())})
                args.AddInt(value);
            rules.PopulatorScript->CallVoidFunction("OnRoomCreated", args);
            // Nodes are added in room order, one for each room, because the edges below and
            // Distance use the room index as the node number. Skipping a room here would shift all
            // later ones.
            RoomGraph->AddNode(C3DVector(static_cast<float>(room.X + w / 2), static_cast<float>(room.Y + 1 + h / 2), 0.0f));
        }
        const int n = static_cast<int>(Rooms.size());
        // Each edge costs 1, so the cost of a path is its number of doors. Doors that lead to no
        // valid room are left out.
        for (size_t i = 0; i < Rooms.size(); ++i)
            for (const CDungeonGenerationData::CDoor& door : Rooms[i].Doors)
                if (door.ConnectedRoom >= 0 && door.ConnectedRoom < n)
                    RoomGraph->AddEdge(CGraphEdge(static_cast<unsigned int>(i),
                                                  static_cast<unsigned int>(door.ConnectedRoom), 1.0f));

        // Stays 0 when no object is named Start, and then room 0 is the one kept free of pool
        // spawns. If several objects have that name, the last one decides.
        int startRoom = 0;
        for (CPopulatorData::CPopulatorObject& object : rules.Objects)
        {
            const int chosen = ChooseRoom(rules, object);
            static const CString Start("Start");
            if (object.Name.length() == Start.length() && object.Name.compare(Start, true) == 0)
                startRoom = chosen;
            // Set even when the object has no template, so such an entry can serve as a marker
            // that later objects measure their distance from.
            object.PlacedRoom = chosen;
            if (object.Resource)
                Place(object.Resource.Get(), RoomAnchor(Rooms[static_cast<size_t>(chosen)]));
        }

        CSmartPointer<CResourceObject_ObjectTemplate> pathTemplate =
            LoadTemplate(CString("~/environments/templates/pathdata.obx"));
        const C3DVector anchor = RoomAnchor(Rooms[0]);
        if (CWorldObjectBase* placed =
                pathTemplate ? Place(pathTemplate.Get(), C3DVector(anchor.X + SizeX * 0.5f, anchor.Y - SizeY * 0.5f,
                                                                   anchor.Z))
                             : nullptr)
        {
            // Null if the template makes some other kind of object. The game property below is set
            // to the placed object either way.
            pathData = dynamic_cast<CWorldObject_PathData*>(placed);
            if (CGameFramework* game = CGameFramework::Game.Get())
                game->GetGameProperties().SetProperty(CString("game.world.pathbuilder"),
                                                      CProperty_ObjectReference(placed));
        }

        ScatterPools(rules, startRoom);
        PlaceDoors();
        return Group.Get();
    }

private:
    CWorld& World;
    // Held for the run: a populator callback may take the tile map out of its world.
    CSmartPointer<CWorldObjectBase> TileMapObject;
    CSmartPointer<CWorldObject_Group> Group;
    bool Activate;
    C3DVector Origin;
    float SizeX = 0.0f;
    float SizeY = 0.0f;
    std::vector<CRoom> Rooms;
    CSmartPointer<CResourceObject_PathData> RoomGraph;
    // Costs to all rooms, keyed by the source room; filled on demand by Distance.
    std::map<int, std::vector<float>> Distances;
};
} // namespace

// Returns null without a tile map or a world, or when called from inside another run. pathData is
// cleared first, so it is null in all these cases. A non-null group does not mean the level was
// populated, as a layout without rooms returns one too.
CWorldObject_Group* CObjectComponent_GauntletLevelGenerator::GenerateWorld(const CFile& generatorFile,
                                                                           const CFile& ruleFile,
                                                                           CObjectComponent_2DTileMap* tileMap,
                                                                           CWorldObject_PathData*& pathData,
                                                                           bool activate)
{
    pathData = nullptr;
    CWorld* world = tileMap ? tileMap->GetWorld() : nullptr;
    if (!world)
        return nullptr;
    if (RunsInProgress > 0)
    {
        CLogOutput::Printf("ERROR: CObjectComponent_GauntletLevelGenerator::GenerateWorld: called from inside a "
                           "generation run; nothing is generated\n");
        return nullptr;
    }
    ++RunsInProgress;
    // Reseeded at the start of each run, so repeated runs begin from the same random sequence.
    // std::rand is shared by the whole process, so other code that uses it is affected as well.
    if (HasGenerationSeed)
        std::srand(GenerationSeed);
    CSmartPointer<CObjectComponent_2DTileMap> keep(tileMap);
    CGenerationRun run(*world, *tileMap, activate);
    CWorldObject_Group* group = run.Run(generatorFile, ruleFile, *tileMap, pathData);
    --RunsInProgress;
    return group;
}

// Takes effect at the start of the next run and stays in force for later ones until
// ClearGenerationSeed.
void CObjectComponent_GauntletLevelGenerator::SetGenerationSeed(unsigned int seed)
{
    GenerationSeed = seed;
    HasGenerationSeed = true;
}

// Later runs go on from wherever std::rand stands; the generator itself is not reset here.
void CObjectComponent_GauntletLevelGenerator::ClearGenerationSeed()
{
    HasGenerationSeed = false;
}

// [SECTION] Script function

int CObjectComponent_GauntletLevelGenerator::ScriptGenerateWorld(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString generatorFile = script->GetStringArgument(1, false, CString::EmptyString);
    const CString ruleFile = script->GetStringArgument(2, false, CString::EmptyString);
    const bool buildPathData = script->GetBoolArgument(3, true, false);
    const bool activate = script->GetBoolArgument(4, true, true);
    CObjectComponent_2DTileMap* tileMap = TileMapOf(object);
    if (!tileMap || !tileMap->GetWorld())
        return 0;
    // The object leaves its world and comes back below; nothing else may free it meanwhile.
    CSmartPointer<CWorldObjectBase> hold(object);
    CSmartPointer<CObjectComponent_2DTileMap> holdMap(tileMap);
    CWorldObject_PathData* pathData = nullptr;
    CSmartPointer<CWorldObject_Group> group =
        CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile(generatorFile), CFile(ruleFile), tileMap, pathData,
                                                               activate);
    if (!group)
        return 0;
    // Taking the object out of its world and putting it back may free the path data, so it is
    // watched weakly and tested again before navigation is built.
    const CWeakPointer<CWorldObject_PathData> placed(pathData);
    tileMap->SetTileMapResource(tileMap->GetTileMapResource());
    auto* collision = dynamic_cast<CObjectComponent_2DTileMapPhysics*>(
        object->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics));
    // The collision component is handed the map again because generation changed its tiles after
    // the component last read them.
    if (collision)
        collision->OnTileMapChange(tileMap->GetTileMapResource());
    // The world is asked for anew, since a populator callback may have taken the object out of it;
    // in that case it is not put back.
    if (CWorld* world = object->GetWorld())
    {
        world->RemoveObject(*object, true, false);
        world->AddObject(*object, true);
    }
    if (collision)
        collision->OnOwnerMove();
    // Comes last, so navigation is built only after the tile map and its collision have taken up
    // the new layout.
    if (buildPathData && placed.Get())
        BuildNavigation(*placed.Get());
    return script->Push(group.Get());
}
