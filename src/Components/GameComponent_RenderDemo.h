#pragma once
// The demo's own drawing and its player: on its first update with a GL context it starts the renderer and builds a
// program from the built-in shaders, so a run shows the device at work. It also makes a texture in code, builds a
// heightmap and a tile sheet from its pixels and then uploads it, and loads the demo's material and builds the
// program of its shader. It draws into player 0's viewport "player0" of the world scene graph ("GameWorld"), which the
// viewport layout's widget keeps over the window, seen through the camera the view manager makes for that player; it logs
// where the player, walked by its own third-person input, starts and stops; it records the player's path on its first
// visit to the clearing and has the level's ghost replay it once the player is back. It draws everything through that
// viewport: a tiled plane with the forest floor's material is its ground, a turning lit sphere stands in the clearing
// and, while the first mouse button or a finger is held, a marker shows under the first cursor. Its debug drawing (the
// collision world, the sphere's outline, the blast's reach) shows only while the debug-lines switch (F6) is on; it
// publishes that switch as "demo.debug.lines" for the game script. The game starts paused under the start screen,
// whose "Start" shows the HUD in its place: the component logs how often "Options" was pressed when the HUD appears,
// and closes the command screen when its close button is pressed. Standing in for an AI's shoot action, it turns the
// clearing's turret's gun on the nearest enemy the turret perceives and pulls its trigger whenever the gun may fire (a
// dart every two seconds), the recoil showing on the gun while it fires; it logs the darts that hit the
// player (and keeps the HUD's health bar with the player's health then), the barrel the darts break and its blast,
// whose reach it outlines while debug lines are on. When the dungeon level arrives it generates its rooms from
// DungeonGeneratorFile into the level's tile map, builds the map's collision, puts the player, the torch's light and
// the path data in a free cell of the first room, builds the navigation graph there (drawn for the demo), puts the
// warden, an AI character, in another room to patrol nodes it places in three more (its brain's evaluators shown), lays
// a healing draught to pick up, a checkpoint and the ranger to talk to by the player's doorway, logs the draught taken,
// the checkpoint recorded and the dialogue screen opened, and shows the dungeon from straight above through an
// orthographic camera over the player.
#include "framework/components/DungeonGenerationData.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/SceneAtom.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"

#include <memory>
#include <vector>

class CClientShader;
class CDemoBoneControls;
class CDemoValley;
class CGraphicsObject_Mesh;
class CObjectComponent_DataRecorder;
class CObjectComponent_Camera;
class CObjectComponent_Explosion;
class CObjectComponent_ProjectileWeapon;
class CObjectComponent_SkeletalMesh;
class CWorldObjectAction;
class CObjectComponent_GraphicPlane;
class CWorldObject;
class CClientView;
class CGraphicsObjectBase;
class CGraphicsObject_Light;
class CPlayerCamera;
class CSceneGraph;
class CViewport;
class CResourceObject_Material;

class CUIScreen;

class CGameComponent_RenderDemo : public CGameComponent,
                                  public CUIEventListener,
                                  public CUIButtonListener,
                                  public CObjectHealthListener,
                                  public CAnimationSequenceEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_RenderDemo(const CIndexedString& name);
    ~CGameComponent_RenderDemo() override;

    void Update(float dt) override;
    // Sets up the frame the framework renders next: the viewport's view and clear colour, and the lines.
    void PostWorldUpdate(float dt) override;
    bool UpdateWhenPaused() const override { return true; }
    // Notes the start screen and listens to the command screen's close button.
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override;
    void OnButtonPress(CUIButton& button) override;
    // The barrel's death: its blast is looked for after the world's update.
    void OnDeath(CObjectComponent_Health* health) override;

    // The program, once built.
    const CClientShader* GetShader() const { return Shader.get(); }
    // The view of the demo's viewport; null before the first frame.
    const CClientView* GetView() const;
    // The viewport "player0" of the viewport layout the demo draws into; null before the first frame.
    CViewport* GetViewport() const { return Viewport.Get(); }
    // The gradient texture and what is built from it, once made.
    CResourceObject_Texture* GetTexture() const { return Texture.Get(); }
    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }
    CResourceObject_2DTileSheet* GetTileSheet() const { return TileSheet.Get(); }

    // The turning lit sphere in the world, once made.
    const CGraphicsObject_Mesh* GetSphere() const { return Sphere.get(); }

    // Player 0's camera, as the view manager published it; null before there is one.
    CPlayerCamera* GetPlayerCamera() const;

    // The material, once loaded.
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }

    // The rooms placed in the dungeon level, in placing order; empty before it arrives.
    const std::vector<CDungeonGenerationData::CRoom>& GetDungeonRooms() const { return DungeonRooms; }
    // Where the player and the path data were put in the dungeon: the middle of a free cell of the first room.
    const C3DVector& GetDungeonStart() const { return DungeonStart; }
    // The warden put in the dungeon, while it lives.
    CWorldObjectBase* GetDungeonWarden() const { return Warden.Get(); }
    // What the demo laid by the player's doorway in the dungeon, while each lives: the draught (held by the inventory
    // that picked it up), the checkpoint and the ranger.
    CWorldObjectBase* GetDungeonItem() const { return Item.Get(); }
    CWorldObjectBase* GetDungeonCheckpoint() const { return Checkpoint.Get(); }
    CWorldObjectBase* GetDungeonRanger() const { return Ranger.Get(); }

    // The material the demo draws with.
    static const char* const MaterialFile;
    // The dungeon's room-generator file.
    static const char* const DungeonGeneratorFile;
    // The dungeon's AI character.
    static const char* const WardenTemplateFile;
    // What the dungeon's first room gets: an item that picks itself up, a checkpoint and a dialogue giver.
    static const char* const ItemTemplateFile;
    static const char* const CheckpointTemplateFile;
    static const char* const RangerTemplateFile;
    // The name of the world viewport of the viewport layout.
    static const char* const ViewportName;
    // The ground plane's material.
    static const char* const GroundMaterialFile;
    // The game property that carries the debug-lines switch to scripts.
    static const char* const DebugLinesProperty;

    // Fills a square of MarkerSize pixels centred on the first cursor while the first mouse button is held; nothing
    // without a GL context or a window.
    static void DrawCursorMarker();
    static const int MarkerSize = 24;

private:
    // Built before the texture's first upload, which drops its pixels.
    void MakeTextureData();
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();
    void PrepareFrame();
    // The debug-lines switch into DebugLinesProperty, before the game script's update reads it.
    void PublishDebugLines();
    // The viewport, the drawable and its materials, once the world scene graph is there.
    void MakeScene();
    // The current level's collision world, grid and elements, into the "GameWorld" scene graph.
    static void DrawCollisionWorld();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_2DTileSheet> TileSheet;
    CSmartPointer<CResourceObject_Material> Material;
    CSceneGraph* World = nullptr;
    CSmartPointer<CViewport> Viewport;
    // "Start" shows the HUD in place of the start screen: says how often "Options" was pressed.
    void NoteHudShown() const;
    CWeakPointer<CUIScreen> CommandScreen;
    CWeakPointer<CUIButton> CommandClose;
    bool Listening = false;
    // The finger's marker, drawn over the UI.
    CSmartPointer<CGraphicsObjectBase> Marker;
    CSmartPointer<CResourceObject_Material> MarkerMaterial;
    // A sphere generated as a raw mesh, made render-ready and drawn by a mesh drawable with the lit shader.
    void MakeSphere();
    CSmartPointer<CResourceObject_RawTriangleMesh> SphereSource;
    CSmartPointer<CResourceObject_TriangleMesh> SphereMesh;
    CSmartPointer<CResourceObject_Material> SphereMaterial;
    std::unique_ptr<CGraphicsObject_Mesh> Sphere;
    // The ground's graphic plane and its owner, which stands in no world: the plane joins the scene graph by hand.
    CSmartPointer<CWorldObject> GroundOwner;
    CSmartPointer<CObjectComponent_GraphicPlane> Ground;
    CSmartPointer<CResourceObject_Material> GroundMaterial;
    // The valley round the clearing and its glider.
    std::unique_ptr<CDemoValley> Valley;
    // The tail, the rolling barrel and the test arm of the clearing.
    std::unique_ptr<CDemoBoneControls> BoneControls;
    // The world's light on the sphere; the scene graph owns it.
    CSmartPointer<CGraphicsObject_Light> Light;
    float Time = 0.0f;

    // Logs where the player starts to move and where it stops.
    void WatchPlayer();
    bool Steering = false;
    // The ghost: player 0's recorder runs from the first sight of the player until the player leaves the level (its
    // file is written then); from then on the level's ghost ("demo.objects.ghost") replays it wherever it stands.
    void RunGhost();
    bool GhostRecorded = false;
    CWeakPointer<CObjectComponent_DataRecorder> Recorder;
    // The viewport shows player 0's camera, which stays at the player plus its template's offset, blended with the
    // cameras the scripts activate; it logs the view's bank in whole degrees as it changes.
    void FollowPlayer();
    int Bank = 0;

    // The turret ("demo.objects.turret") stands still while its gun is turned on the nearest enemy its perception
    // lists in its own world, through its weapon's aim (its body's weapon-aim node turns the gun bone after it). Once
    // the gun may fire again it pulls the trigger: continuous fire on, and off a third of a second of game time later;
    // while it is on the body's firing blend lays the recoil over the gun. A drop in the weapon's ammunition is a dart
    // out, logged with that enemy and where the gun bone points; the firing blend's weight is logged as it changes.
    void WatchTurret();
    // Aims the weapon at enemy and pulls or lets go of its trigger.
    void DriveTurret(CWorldObjectBase& turret, CObjectComponent_ProjectileWeapon& weapon, CWorldObjectBase* enemy);
    // Logs where the turret's gun bone points, in world degrees, against its base and the enemy.
    void LogTurretAim(CWorldObjectBase& turret, CWorldObjectBase* enemy);
    CWeakPointer<CObjectComponent_ProjectileWeapon> TurretWeapon;
    int TurretAmmo = 0;
    // Game time of the pull while the trigger is held, else negative.
    float TurretPullTime = -1.0f;
    // The firing blend's weight last logged; negative before the first.
    float TurretRecoilWeight = -1.0f;
    // A drop in player 0's health that starts a new take-hit reaction is a dart's hit (the thorns only set the
    // health): logged, and the HUD's bar set to what is left.
    void WatchHits();
    CWeakPointer<CObjectComponent_Health> PlayerHealth;
    float LastHealth = 0.0f;
    CWeakPointer<CWorldObjectAction> LastReaction;
    float HitTime = 0.0f;
    // Player 0's figure, listened to for the ends of its sequences: its speed selector ("FigureSpeed") logged as its
    // choice changes, with the speed that made it, and a hit's flinch logged as it ends, with the time since the hit
    // and its length (run to its end, the two agree).
    void WatchFigure();
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;
    CWeakPointer<CObjectComponent_SkeletalMesh> Figure;
    int FigureSpeedInput = -1;
    // The barrel ("demo.objects.barrel"), listened to until it dies; then the explosion its death left where it stood,
    // whose growing reach is outlined while it lasts.
    void WatchBarrel();
    void ShowBlast();
    CWeakPointer<CObjectComponent_Health> Barrel;
    bool BlastPending = false;
    C3DVector BlastCentre;
    CWeakPointer<CObjectComponent_Explosion> Blast;

    // The dungeon ("demo.objects.dungeon"), once per arrival with the player in it: generated, collided with, the
    // player, light and path data ("demo.objects.dungeonlight", "demo.objects.pathdata") moved into its first room
    // and the graph built.
    void BuildDungeon();
    // Whether the current world is the dungeon that was built.
    bool InDungeon() const;
    CWeakPointer<CWorldObjectBase> Dungeon;
    std::vector<CDungeonGenerationData::CRoom> DungeonRooms;
    C3DVector DungeonStart;
    // Drawn once as the game starts: the dungeon's rooms come from it, not from however many draws the levels before it
    // took, so content added to those levels leaves the dungeon as it was.
    unsigned int DungeonSeed = 0;
    // The dungeon switched the graph's and the brains' debug drawing on.
    bool SwitchedDebugDrawingOn = false;
    // The warden, the level's path its round: on a free cell of the room nearest the player's after the three
    // nearest, which get the path's nodes; only cells the graph reaches count.
    void PlaceWarden(CWorldObjectBase& dungeon, float tileWidth, float tileHeight);
    CWeakPointer<CWorldObjectBase> Warden;
    // On the line from the player's doorway cell into the first room: the draught one cell back out of it (where the
    // README run's first walk goes), the checkpoint one cell in and the ranger one further, each on the free cell nearest
    // there (the draught's outside the first room, the others inside it).
    void FurnishDungeon(CWorldObjectBase& dungeon, float tileWidth, float tileHeight);
    // Logs, once an arrival, the draught in player 0's inventory and the checkpoint recorded as player 0's.
    void WatchDungeonThings();
    CWeakPointer<CWorldObjectBase> Item;
    CWeakPointer<CWorldObjectBase> Checkpoint;
    CWeakPointer<CWorldObjectBase> Ranger;
    bool ItemTaken = false;
    bool CheckpointRecorded = false;
    // Looks straight down on the player in the dungeon; owned here, on no object.
    CSmartPointer<CObjectComponent_Camera> TopCamera;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
