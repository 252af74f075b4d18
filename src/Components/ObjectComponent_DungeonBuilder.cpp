#include "Components/ObjectComponent_DungeonBuilder.h"

#include "Components/DemoLookup.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/PathBuilder_2DTileMap.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_PatrolRoute.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/FileReaders/FileReader.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DungeonBuilder, &Class_CObjectComponentBase)

namespace
{
// The dungeon is built to the tile maps' scale, a hundred times the clearing's: the player's figure grows to stay in
// sight from above, and the view from above shows ten cells from top to bottom from well over the walls.
const float DungeonFigureScale = 40.0f;
const float TopViewHeight = 1000.0f;
// The top of the dungeon level's floor slab, where the things laid there stand; a figure's middle stands its half
// height (the player's box, scaled as the figures are) above it.
const float DungeonFloorHeight = 10.0f;
const float DungeonFigureHalfHeight = 0.9f * DungeonFigureScale;

// Drawn once as the game starts (see SetGenerationSeed).
unsigned int GivenGenerationSeed = 0;

} // namespace

CObjectComponent_DungeonBuilder::CObjectComponent_DungeonBuilder(const CIndexedString& name)
    : CObjectComponentBase(name), TopCamera(new CObjectComponent_Camera())
{
    TopCamera->FollowOwner = false;
    TopCamera->SetProjectionType(PROJECTION_Orthographic);
    // Straight down, with +y up the screen: the map's first row at the top.
    TopCamera->SetRotation(CQuaternion(CEulerRotation(0.5f * PI, 0.5f * PI, 0.0f)));
    TopCamera->OrthoBoundsExtent = C2DVector(0.0f, TopViewHeight);
    TopCamera->OrthoBoundsOrigin = C2DVector(0.0f, -0.5f * TopViewHeight);
}

// The switches are the program's: the levels after this one (and games made after it, as tests make many in one
// process) start without them, or the brains of the clearing's metre-sized levels would write their evaluators over
// the whole view.
CObjectComponent_DungeonBuilder::~CObjectComponent_DungeonBuilder()
{
    if (SwitchedDebugDrawingOn)
    {
        GDebugRenderPathData = false;
        GAIBrainDrawDebugInfo = false;
    }
}

void CObjectComponent_DungeonBuilder::SetGenerationSeed(unsigned int seed)
{
    GivenGenerationSeed = seed;
}

void CObjectComponent_DungeonBuilder::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    GeneratorFile = element.getStringAttribute("Generator", GeneratorFile);
    WardenTemplate = element.getStringAttribute("Warden", WardenTemplate);
    ItemTemplate = element.getStringAttribute("Item", ItemTemplate);
    CheckpointTemplate = element.getStringAttribute("Checkpoint", CheckpointTemplate);
    RangerTemplate = element.getStringAttribute("Ranger", RangerTemplate);
}

void CObjectComponent_DungeonBuilder::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("Generator"), GeneratorFile);
    element.setAttribute(CString("Warden"), WardenTemplate);
    element.setAttribute(CString("Item"), ItemTemplate);
    element.setAttribute(CString("Checkpoint"), CheckpointTemplate);
    element.setAttribute(CString("Ranger"), RangerTemplate);
}

void CObjectComponent_DungeonBuilder::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    CWorldObjectBase* dungeon = GetOwner();
    CWorldObjectBase* player = DemoPlayerObject();
    if (Built)
    {
        WatchThings();
        return;
    }
    // Once, when the player first stands in the dungeon's world.
    if (!dungeon || !dungeon->GetWorld() || !player || player->GetWorld() != dungeon->GetWorld())
        return;
    Built = true;
    Build(*dungeon, *player);
}

void CObjectComponent_DungeonBuilder::WatchThings()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
    CWorldObjectBase* item = ItemTaken ? nullptr : Item.Get();
    const auto* inventory =
        item && body ? static_cast<CObjectComponent_Inventory*>(body->GetObjectComponent(Class_CObjectComponent_Inventory))
                     : nullptr;
    if (inventory && inventory->IsItemInInventory(*item))
    {
        ItemTaken = true;
        CLogOutput::Printf("demo: the player picks up the draught; its inventory holds %u\n", inventory->GetNumItems());
    }
    const CWorldObjectBase* checkpoint = CheckpointRecorded ? nullptr : Checkpoint.Get();
    auto* checkpoints = checkpoint && player ? CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
                                                   Class_CGameComponent_CheckpointManager)
                                             : nullptr;
    const CCheckpointInfo* record = checkpoints ? checkpoints->GetCheckPoint(*player) : nullptr;
    if (record && record->CheckpointObject.Get() == checkpoint)
    {
        CheckpointRecorded = true;
        CLogOutput::Printf("demo: the checkpoint at (%.0f, %.0f) records the player\n", checkpoint->GetPosition().X,
                           checkpoint->GetPosition().Y);
    }
}

void CObjectComponent_DungeonBuilder::Build(CWorldObjectBase& owner, CWorldObjectBase& playerObject)
{
    static const CString pathDataPath("demo.objects.pathdata");
    static const CString lightPath("demo.objects.dungeonlight");
    CWorldObjectBase* const dungeon = &owner;
    CWorldObjectBase* const player = &playerObject;
    Rooms.clear();
    auto* tiles = dynamic_cast<CObjectComponent_2DTileMap*>(dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMap));
    auto* collision = dynamic_cast<CObjectComponent_2DTileMapPhysics*>(
        dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics));
    CResourceObject_2DTileMap* map = tiles ? tiles->GetTileMapResource() : nullptr;
    std::unique_ptr<CXmlElement> rooms(CFileReader::ReadXmlRoot(CFile(GeneratorFile.c_str()), "RoomGenerator"));
    if (!map || !rooms)
    {
        CLogOutput::Printf("WARNING: demo: the dungeon has no tile map or %s did not load; no rooms\n",
                           GeneratorFile.c_str());
        return;
    }
    CDungeonGenerationData generator;
    generator.ReadFromXML(*rooms);
    // A paste tells the map's listeners; the bedrock filled in afterwards does not, so the map tells them once more.
    const CWeakPointer<CResourceObject_2DTileMap> alive(map);
    std::srand(GivenGenerationSeed);
    generator.GenerateMap(*map, Rooms);
    if (alive.Get())
        map->NotifyListeners();
    if (!alive.Get() || Rooms.empty())
    {
        CLogOutput::Printf("WARNING: demo: no room fits the dungeon\n");
        return;
    }
    if (collision)
        collision->BuildCollisionData();
    const float w = tiles->GetTileSizeX(), h = tiles->GetTileSizeY();
    std::vector<C2DVector> free;
    CDungeonGenerationData::GetUnblockedTiles(Rooms[0], free, C2DVector(w, -h));
    CLogOutput::Printf("demo: the dungeon generated %u rooms into its %u x %u map, the first with %u free cells\n",
                       static_cast<unsigned int>(Rooms.size()), map->GetWidth(), map->GetHeight(),
                       static_cast<unsigned int>(free.size()));
    if (free.empty())
        return;
    // The middle one of the first room's free cells, at its centre.
    const C2DVector corner = free[free.size() / 2];
    const C3DVector origin = dungeon->GetPosition();
    Start = C3DVector(origin.X + corner.X + 0.5f * w, origin.Y + corner.Y - 0.5f * h, origin.Z);
    player->SetPosition(C3DVector(Start.X, Start.Y, player->GetPosition().Z));
    if (CObjectComponent_Physics* body = player->GetPhysicsComponent())
        body->ResetPhysics();
    if (auto* figure = dynamic_cast<CObjectComponent_SkeletalMesh*>(
            player->GetObjectComponent(Class_CObjectComponent_SkeletalMesh)))
        figure->SetScale(C3DVector(DungeonFigureScale, DungeonFigureScale, DungeonFigureScale));
    // Its pace grows with it, or a walk from room to room would outlast the run.
    if (auto* mover = dynamic_cast<CObjectComponent_SimplePhysics*>(player->GetPhysicsComponent()))
    {
        CXmlElement settings(CString("object"));
        auto* pace = new CXmlElement(CString("Properties"));
        pace->setAttribute(CString("acceleration"), mover->GetAcceleration() * DungeonFigureScale);
        pace->setAttribute(CString("deceleration"), mover->GetDeceleration() * DungeonFigureScale);
        pace->setAttribute(CString("max_speed"), mover->GetMaxSpeed() * DungeonFigureScale);
        settings.addChildElement(pace);
        mover->ReadFromXML(settings);
    }
    if (auto* light = dynamic_cast<CWorldObjectBase*>(DemoPublishedObject(lightPath)))
        light->SetPosition(C3DVector(Start.X, Start.Y, light->GetPosition().Z));
    auto* pathData = dynamic_cast<CWorldObject_PathData*>(DemoPublishedObject(pathDataPath));
    if (pathData)
    {
        pathData->SetPosition(C3DVector(Start.X, Start.Y, pathData->GetPosition().Z));
        // As the gauntlet builds it: a node every edge length, not simplified.
        CSmartPointer<CPathBuilder_2DTileMap> builder = new CPathBuilder_2DTileMap();
        builder->SimplifyGraphSwitch = false;
        builder->Build(pathData, nullptr);
        const CResourceObject_PathData* data = pathData->GetPathData();
        CLogOutput::Printf("demo: the path builder joins %u nodes from (%.0f, %.0f)\n",
                           data ? data->GetNumNodes() : 0u, Start.X, Start.Y);
        // The demo shows its graph, and the warden's brain its evaluators.
        if (!GDebugRenderPathData || !GAIBrainDrawDebugInfo)
            SwitchedDebugDrawingOn = true;
        GDebugRenderPathData = true;
        GAIBrainDrawDebugInfo = true;
        PlaceWarden(*dungeon, w, h);
    }
    FurnishDungeon(*dungeon, w, h);
    CLogOutput::Printf("demo: the player starts in the dungeon at (%.0f, %.0f), seen from above\n", Start.X,
                       Start.Y);
}

namespace
{
float PlanarSquaredDistance(const C3DVector& a, const C3DVector& b)
{
    const float dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

// The index of the entry nearest the point among those not taken yet (the first of equals), or the count.
size_t NearestUntaken(const std::vector<C3DVector>& points, const std::vector<bool>& taken, const C3DVector& to)
{
    size_t best = points.size();
    for (size_t i = 0; i < points.size(); ++i)
        if (!taken[i] && (best == points.size() ||
                          PlanarSquaredDistance(points[i], to) < PlanarSquaredDistance(points[best], to)))
            best = i;
    return best;
}
} // namespace

void CObjectComponent_DungeonBuilder::PlaceWarden(CWorldObjectBase& dungeon, float w, float h)
{
    static const CString pathDataPath("demo.objects.pathdata");
    auto* pathData = dynamic_cast<CWorldObject_PathData*>(DemoPublishedObject(pathDataPath));
    const CResourceObject_PathData* data = pathData ? pathData->GetPathData() : nullptr;
    CWorld* world = dungeon.GetWorld();
    // A path publishes nothing when activated: the level's one path is the round.
    CWorldObject_Path* patrol = nullptr;
    if (world)
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
            if (object && object->GetClass().IsA(Class_CWorldObject_Path))
            {
                patrol = static_cast<CWorldObject_Path*>(object.Get());
                break;
            }
    if (!data || !patrol || patrol->GetNumPathNodes() == 0 || !world || w <= 0.0f || h <= 0.0f)
    {
        CLogOutput::Printf("WARNING: demo: the dungeon has no graph or no patrol path; no warden\n");
        return;
    }
    // The cells the graph reaches: its nodes stand at their centres.
    const C3DVector origin = dungeon.GetPosition();
    std::set<std::pair<long long, long long>> reached;
    for (unsigned int i = 0; i < data->GetNumNodes(); ++i)
    {
        const C3DVector& at = data->GetNode(i).Position;
        reached.emplace(static_cast<long long>(std::floor((at.X - origin.X) / w)),
                        static_cast<long long>(std::floor((origin.Y - at.Y) / h)));
    }
    // Every other room the graph reaches stands for the centre of its reached free cell nearest its middle.
    std::vector<C3DVector> rooms;
    std::vector<C2DVector> free;
    for (size_t k = 1; k < Rooms.size(); ++k)
    {
        const CDungeonGenerationData::CRoom& room = Rooms[k];
        if (!room.TileMap)
            continue;
        const C3DVector middle(origin.X + (room.X + 0.5f * room.TileMap->GetWidth()) * w,
                               origin.Y - (room.Y + 0.5f * room.TileMap->GetHeight()) * h, 0.0f);
        free.clear();
        CDungeonGenerationData::GetUnblockedTiles(room, free, C2DVector(w, -h));
        bool found = false;
        C3DVector best;
        for (const C2DVector& corner : free)
        {
            if (!reached.count({static_cast<long long>(std::floor(corner.X / w + 0.5f)),
                                static_cast<long long>(std::floor(-corner.Y / h + 0.5f))}))
                continue;
            const C3DVector centre(origin.X + corner.X + 0.5f * w, origin.Y + corner.Y - 0.5f * h, 0.0f);
            if (!found || PlanarSquaredDistance(centre, middle) < PlanarSquaredDistance(best, middle))
                best = centre;
            found = true;
        }
        if (found)
            rooms.push_back(best);
    }
    const unsigned int nodes = patrol->GetNumPathNodes();
    if (rooms.size() < nodes)
    {
        CLogOutput::Printf("WARNING: demo: %u rooms besides the first are reached, %u needed; no warden\n",
                           static_cast<unsigned int>(rooms.size()), nodes);
        return;
    }
    // The round starts in the room nearest the player's and goes on through the rooms nearest that one, so that it
    // stays beside the player's room rather than crossing it.
    std::vector<bool> taken(rooms.size(), false);
    std::vector<size_t> round;
    const size_t near = NearestUntaken(rooms, taken, Start);
    taken[near] = true;
    round.push_back(near);
    while (round.size() < nodes)
    {
        const size_t next = NearestUntaken(rooms, taken, rooms[near]);
        taken[next] = true;
        round.push_back(next);
    }
    // The warden starts at the round's last node: a way onto the round from any other room may pass the player before
    // the round has begun.
    const C3DVector start = rooms[round.back()];

    auto* made = CWorldObjectBase::CreateWorldObjectFromTemplate(
        CResourceObject_ObjectTemplate::LoadFromPath(CString(WardenTemplate.c_str())));
    const CSmartPointer<CWorldObjectBase> warden(made);
    auto* route = warden ? dynamic_cast<CObjectComponent_PatrolRoute*>(
                               warden->GetObjectComponent(Class_CObjectComponent_PatrolRoute))
                         : nullptr;
    if (!route)
    {
        CLogOutput::Printf("WARNING: demo: %s made no object with a patrol route; no warden\n", WardenTemplate.c_str());
        return;
    }
    // The nodes keep their height; the warden stands on the floor as they do.
    CString text;
    for (unsigned int i = 0; i < nodes; ++i)
        if (CWorldObjectBase* node = patrol->GetPathNode(i))
        {
            const C3DVector& at = rooms[round[i]];
            node->SetPosition(C3DVector(at.X, at.Y, node->GetPosition().Z));
            text += CString::Printf(i ? ", (%.0f, %.0f)" : "(%.0f, %.0f)", at.X, at.Y);
        }
    const CWorldObjectBase* first = patrol->GetPathNode(0);
    warden->SetTransient(true);
    warden->SetPosition(C3DVector(start.X, start.Y, first ? first->GetPosition().Z : origin.Z));
    world->AddObject(*warden, true);
    route->SetPathObject(patrol);
    Warden = warden.Get();
    CLogOutput::Printf("demo: the warden starts at (%.0f, %.0f) and patrols %s\n", start.X, start.Y, text.c_str());
}

namespace
{
// A transient object of the template standing at the point, added to the world; null when the template makes none.
// Held by the caller too: the world's listeners may remove it again.
CSmartPointer<CWorldObjectBase> LayFromTemplate(CWorld& world, const char* file, const C3DVector& at)
{
    const CSmartPointer<CWorldObjectBase> made(CWorldObjectBase::CreateWorldObjectFromTemplate(
        CResourceObject_ObjectTemplate::LoadFromPath(CString(file))));
    if (!made)
    {
        CLogOutput::Printf("WARNING: demo: %s made no world object\n", file);
        return made;
    }
    made->SetTransient(true);
    made->SetPosition(at);
    world.AddObject(*made, true);
    return made;
}
} // namespace

void CObjectComponent_DungeonBuilder::FurnishDungeon(CWorldObjectBase& dungeon, float w, float h)
{
    Item = nullptr;
    Checkpoint = nullptr;
    Ranger = nullptr;
    CWorld* world = dungeon.GetWorld();
    const CDungeonGenerationData::CRoom& first = Rooms[0];
    if (!world || !first.TileMap || w <= 0.0f || h <= 0.0f)
        return;
    // The centres of the free cells, the first room's apart from the others'; the player's own is taken.
    const C3DVector origin = dungeon.GetPosition();
    std::vector<C3DVector> inside, outside;
    std::vector<C2DVector> free;
    for (size_t k = 0; k < Rooms.size(); ++k)
    {
        free.clear();
        CDungeonGenerationData::GetUnblockedTiles(Rooms[k], free, C2DVector(w, -h));
        for (const C2DVector& corner : free)
            (k == 0 ? inside : outside)
                .push_back(C3DVector(origin.X + corner.X + 0.5f * w, origin.Y + corner.Y - 0.5f * h, 0.0f));
    }
    std::vector<bool> takenInside(inside.size(), false), takenOutside(outside.size(), false);
    for (size_t i = 0; i < inside.size(); ++i)
        takenInside[i] = PlanarSquaredDistance(inside[i], Start) < 1.0f;
    // One cell along the axis from the player's cell towards the first room's middle: the player starts in a doorway.
    const C3DVector middle(origin.X + (first.X + 0.5f * first.TileMap->GetWidth()) * w,
                           origin.Y - (first.Y + 0.5f * first.TileMap->GetHeight()) * h, 0.0f);
    const float dx = middle.X - Start.X, dy = middle.Y - Start.Y;
    const C3DVector step = std::fabs(dx) >= std::fabs(dy) ? C3DVector(dx >= 0.0f ? w : -w, 0.0f, 0.0f)
                                                          : C3DVector(0.0f, dy >= 0.0f ? h : -h, 0.0f);
    const auto take = [](const std::vector<C3DVector>& cells, std::vector<bool>& taken, const C3DVector& near,
                         C3DVector& at)
    {
        const size_t found = NearestUntaken(cells, taken, near);
        if (found == cells.size())
            return false;
        taken[found] = true;
        at = cells[found];
        return true;
    };
    C3DVector itemAt, checkpointAt, rangerAt;
    if (!take(outside, takenOutside, Start - step, itemAt) ||
        !take(inside, takenInside, Start + step, checkpointAt) ||
        !take(inside, takenInside, Start + step * 2.0f, rangerAt))
    {
        CLogOutput::Printf("WARNING: demo: too few free cells by the first room for the draught, checkpoint and "
                           "ranger\n");
        return;
    }
    Item = LayFromTemplate(*world, ItemTemplate.c_str(), C3DVector(itemAt.X, itemAt.Y, DungeonFloorHeight)).Get();
    Checkpoint = LayFromTemplate(*world, CheckpointTemplate.c_str(),
                                 C3DVector(checkpointAt.X, checkpointAt.Y, DungeonFloorHeight))
                     .Get();
    Ranger = LayFromTemplate(*world, RangerTemplate.c_str(),
                             C3DVector(rangerAt.X, rangerAt.Y, DungeonFloorHeight + DungeonFigureHalfHeight))
                 .Get();
    CLogOutput::Printf("demo: a draught lies at (%.0f, %.0f), a checkpoint at (%.0f, %.0f) and the ranger waits at "
                       "(%.0f, %.0f)\n",
                       itemAt.X, itemAt.Y, checkpointAt.X, checkpointAt.Y, rangerAt.X, rangerAt.Y);
}

