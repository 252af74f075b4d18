#pragma once
// The demo dungeon level's builder, on the level's tile-map object ("demo.objects.dungeon"). When the player first
// stands in the level it generates the rooms from its generator file into the object's tile map (the random draws
// seeded from the seed the game gave it), builds the map's collision, puts the player (grown to the tile maps'
// scale, its pace with it), the torch's light ("demo.objects.dungeonlight") and the path data
// ("demo.objects.pathdata") on a free cell of the first room and builds the navigation graph from there (shown with
// the brains' evaluators), puts the warden in another room to walk the level's patrol path over three more, and lays
// a draught, a checkpoint and the ranger by the player's doorway; it tells when the player takes the draught and when
// the checkpoint records the player. It keeps a camera that looks straight down, for the view of the dungeon.

#include "framework/components/DungeonGenerationData.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_Camera;
class CWorldObjectBase;

class CObjectComponent_DungeonBuilder : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DungeonBuilder(const CIndexedString& name);
    ~CObjectComponent_DungeonBuilder() override;

    // "Generator" (the room-generator file) and the templates "Warden", "Item", "Checkpoint" and "Ranger"; what is
    // left out stays.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Builds once, in the first update that finds player 0 in the owner's world; then watches what it laid.
    void Update(float dt) override;

    // The seed of the rooms' random draws, drawn once as the game starts, so that the dungeon does not depend on how
    // many draws the levels before it took.
    static void SetGenerationSeed(unsigned int seed);

    // The rooms placed, in placing order; empty before the build.
    const std::vector<CDungeonGenerationData::CRoom>& GetRooms() const { return Rooms; }
    // Where the player and the path data were put: the middle of a free cell of the first room.
    const C3DVector& GetStart() const { return Start; }
    // What the build put in the level, while each lives: the warden, and by the player's doorway the draught (held by
    // the inventory that picked it up), the checkpoint and the ranger.
    CWorldObjectBase* GetWarden() const { return Warden.Get(); }
    CWorldObjectBase* GetItem() const { return Item.Get(); }
    CWorldObjectBase* GetCheckpoint() const { return Checkpoint.Get(); }
    CWorldObjectBase* GetRanger() const { return Ranger.Get(); }
    // Looks straight down, on no object; whoever shows the dungeon moves it over the player.
    CObjectComponent_Camera* GetTopCamera() const { return TopCamera.Get(); }

    CString GeneratorFile = CString("resources/hollowpinestorm/levels/dungeon.tlgen");
    CString WardenTemplate = CString("resources/hollowpinestorm/objects/warden.obx");
    CString ItemTemplate = CString("resources/hollowpinestorm/objects/draught.obx");
    CString CheckpointTemplate = CString("resources/hollowpinestorm/objects/checkpoint.obx");
    CString RangerTemplate = CString("resources/hollowpinestorm/objects/ranger.obx");

private:
    void Build(CWorldObjectBase& dungeon, CWorldObjectBase& player);
    // The warden, the level's path its round: on a free cell of the room nearest the player's after the three
    // nearest, which get the path's nodes; only cells the graph reaches count.
    void PlaceWarden(CWorldObjectBase& dungeon, float tileWidth, float tileHeight);
    // On the line from the player's doorway cell into the first room: the draught one cell back out of it (where the
    // README run's first walk goes), the checkpoint one cell in and the ranger one further, each on the free cell
    // nearest there (the draught's outside the first room, the others inside it).
    void FurnishDungeon(CWorldObjectBase& dungeon, float tileWidth, float tileHeight);
    // Logs, once each, the draught in player 0's inventory and the checkpoint recorded as player 0's.
    void WatchThings();

    bool Built = false;
    bool ItemTaken = false;
    bool CheckpointRecorded = false;
    // The build switched the graph's and the brains' debug drawing on.
    bool SwitchedDebugDrawingOn = false;
    std::vector<CDungeonGenerationData::CRoom> Rooms;
    C3DVector Start;
    CWeakPointer<CWorldObjectBase> Warden;
    CWeakPointer<CWorldObjectBase> Item;
    CWeakPointer<CWorldObjectBase> Checkpoint;
    CWeakPointer<CWorldObjectBase> Ranger;
    CSmartPointer<CObjectComponent_Camera> TopCamera;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DungeonBuilder)
