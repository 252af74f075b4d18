#include "Components/GameComponent_RenderDemo.h"

#include "Components/DemoBoneControls.h"
#include "Components/DemoValley.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/PathBuilder_2DTileMap.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_PatrolRoute.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/io/FileReaders/FileReader.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/MathDefines.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "Platform/opengles/Texture.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"
#include "framework/components/ObjectComponent_Explosion.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/ObjectComponent_GraphicPlane.h"
#include "framework/core/WorldObject.h"
#include "framework/io/XmlElement.h"
#include "framework/core/LogOutput.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControlBase.h"
#include "framework/core/World.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

IMPLEMENT_OBJECT_CLASS(CGameComponent_RenderDemo, &Class_CGameComponent)

namespace
{
// The dungeon is built to the tile maps' scale, a hundred times the clearing's: the player's figure grows to stay in
// sight from above, and the view from above shows ten cells from top to bottom from well over the walls.
const float DungeonFigureScale = 40.0f;
const float TopViewHeight = 1000.0f;
const float TopCameraHeight = 1000.0f;
// The top of the dungeon level's floor slab, where the things the demo lays there stand; a figure's middle stands its
// half height (the player's box, scaled as the figures are) above it.
const float DungeonFloorHeight = 10.0f;
const float DungeonFigureHalfHeight = 0.9f * DungeonFigureScale;

// Where the turning sphere stands, and the middle of its outline.
const C3DVector SphereCentre(4.0f, -3.0f, 1.2f);

// A circle of debug lines round the centre in the plane of the two unit axes, for this frame; a null drawer is the
// current scene graph's.
void OutlineCircle(const C3DVector& centre, const C3DVector& u, const C3DVector& v, float radius, const CColor& colour,
                   CGraphicsObject_Debug* lines)
{
    const int segments = 24;
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = 6.2831853f * i / segments, a1 = 6.2831853f * (i + 1) / segments;
        CDebugRender::DrawLine(centre + (u * std::cos(a0) + v * std::sin(a0)) * radius,
                               centre + (u * std::cos(a1) + v * std::sin(a1)) * radius, colour, false, lines);
    }
}

// The marker under the finger, in the UI's scene graph: blended and sorted after every widget (and before the cursor),
// so no part of the HUD hides it.
class CDemoMarker : public CGraphicsObjectBase
{
public:
    CDemoMarker() : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName())
    {
        CullingEnabled = false;
        SetPriorityGroup(CIndexedString("PRIORITY_GROUP_UI", CIndexedString::NoNumber));
        TranslucentSortBias = 0.5f * CGameComponent_Cursor::OverUISortBias;
    }

    void RenderAtom(const CClientView&, const CSceneAtom*, bool) override
    {
        CGameComponent_RenderDemo::DrawCursorMarker();
    }
};

} // namespace

CGameComponent_RenderDemo::CGameComponent_RenderDemo(const CIndexedString& name)
    : CGameComponent(name), Valley(new CDemoValley), BoneControls(new CDemoBoneControls), DungeonSeed(static_cast<unsigned int>(std::rand()))
{
    // The gauntlet grows from the same seed, whatever drew random numbers before it.
    CObjectComponent_GauntletLevelGenerator::SetGenerationSeed(DungeonSeed);
    // Made while the game description is read, before the first screen is shown.
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
    {
        ui->RegisterUIEventListener(*this);
        Listening = true;
    }
}

// The program's GL objects follow the context rule: gone with a lost context, never deleted in another.
CGameComponent_RenderDemo::~CGameComponent_RenderDemo()
{
    CObjectComponent_GauntletLevelGenerator::ClearGenerationSeed();
    if (CUIManager* ui = Listening ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->UnregisterUIEventListener(*this);
    if (CUIButton* close = CommandClose.Get())
        close->UnregisterButtonListener(*this);
    if (CObjectComponent_Health* barrel = Barrel.Get())
        barrel->UnregisterHealthListener(this);
    if (CObjectComponent_SkeletalMesh* figure = Figure.Get())
        figure->UnRegisterAnimationEventListener(*this);
    // The switches are the program's: a game made after this one (tests make many in one process) starts without them,
    // or the brains of its metre-sized levels would write their evaluators over the whole view.
    if (SwitchedDebugDrawingOn)
    {
        GDebugRenderPathData = false;
        GAIBrainDrawDebugInfo = false;
    }
    if (Viewport && CClientRenderer::GetClientView() == &Viewport->GetClientView())
        CClientRenderer::SetClientView(nullptr);
    // The drawables leave the world's scene graph as they go; the viewport stays with the view manager, drawing
    // the world without the demo's things.
    Marker = nullptr;
    Sphere.reset();
    Ground = nullptr;
    GroundOwner = nullptr;
    Valley.reset();
    if (World && Light && CGameFramework::Game && CGameFramework::Game->GameWorldSceneGraph == World)
        World->RemoveLight(*Light);
}

const CClientView* CGameComponent_RenderDemo::GetView() const
{
    return Viewport ? &Viewport->GetClientView() : nullptr;
}

void CGameComponent_RenderDemo::OnUIScreenShown(CUIScreen* screen, const CString& tag)
{
    if (!screen)
        return;
    if (screen->GetWidgetName() == "hud")
        NoteHudShown();
    if (screen->GetClass().IsA(Class_CDialogueTreeScreen))
    {
        const auto* dialogue = CGameFramework::StaticGetGameComponent<CGameComponent_DialogueTreeManager>(
            Class_CGameComponent_DialogueTreeManager);
        const CResourceObject_DialogueTree* tree = dialogue ? dialogue->GetCurrentTree() : nullptr;
        CLogOutput::Printf("demo: the dialogue screen opens: %s\n", tree ? tree->GetDescription().c_str() : "no tree");
    }
    if (tag == "commandscreen")
    {
        CommandScreen = screen;
        if (auto* close = dynamic_cast<CUIButton*>(screen->GetChildByName("close", true, false)))
        {
            if (CUIButton* old = CommandClose.Get())
                old->UnregisterButtonListener(*this);
            close->RegisterButtonListener(*this);
            CommandClose = close;
        }
    }
}

void CGameComponent_RenderDemo::OnButtonPress(CUIButton& button)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (ui && &button == CommandClose.Get() && CommandScreen)
    {
        CLogOutput::Printf("demo: the command screen closes\n");
        ui->CloseScreen(*CommandScreen);
    }
}

void CGameComponent_RenderDemo::NoteHudShown() const
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return;
    // A Lua number may arrive as any numeric kind.
    const CProperty* options = game->GetGameProperties().GetProperty("demo.ui.options", PropertyType_Null);
    CLogOutput::Printf("demo: start pressed after %d press(es) of options; the HUD replaces the start screen\n",
                       options ? static_cast<int>(std::atof(options->ToString().c_str())) : 0);
}

void CGameComponent_RenderDemo::Update(float dt)
{
    CGameComponent::Update(dt);
    PublishDebugLines();
    WatchPlayer();
    RunGhost();
    WatchBarrel();
    BuildDungeon();
    WatchDungeonThings();
    // Nothing to draw with until a window has made its context current.
    if (Shader || CHostGLContext::GetCurrentGeneration() == 0)
        return;
    CClientRenderer::CreateClientRenderer();
    Shader.reset(new CClientShader());
    Shader->Init("demo", std::vector<CShaderSource>());
    MakeTextureData();
    BuildMaterialProgram();
}

void CGameComponent_RenderDemo::PublishDebugLines()
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return;
    // Written only when it differs: a frame of play takes no heap block.
    static const CString path(DebugLinesProperty);
    const CProperty* shown = game->GetGameProperties().GetProperty(path, PropertyType_Bool);
    if (!shown || static_cast<const CProperty_Bool*>(shown)->GetValue() != GDrawDebugLines)
        game->GetGameProperties().SetProperty(path, CProperty_Bool(GDrawDebugLines));
}

namespace
{
void LogDebugText(const CResourceObject& resource)
{
    std::vector<CString> lines;
    resource.GetDebugText(lines);
    for (const CString& line : lines)
        CLogOutput::OutputString(CString("demo: ") + line + "\n");
}
} // namespace

void CGameComponent_RenderDemo::MakeTextureData()
{
    const unsigned int side = 64;
    Texture = new CResourceObject_Texture("demo_gradient", side, side, PF_RGBA8888);
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
            Texture->SetPixel(x, y, CColor(x / float(side - 1), y / float(side - 1), 0.5f, 1.0f));
    Heightmap = new CResourceObject_Heightmap("demo_heightmap", *Texture);
    TileSheet = new CResourceObject_2DTileSheet("demo_tiles");
    TileSheet->SetTexture(Texture.Get());
    TileSheet->SetTileUVPixelSize(C2DIntVector(16, 16));
    LogDebugText(*Texture);
    LogDebugText(*Heightmap);
    CLogOutput::Printf("demo: heightmap %u x %u, heights %.3f to %.3f, centre %.3f\n", Heightmap->GetWidth(),
                       Heightmap->GetHeight(), Heightmap->GetMinHeight(), Heightmap->GetMaxHeight(),
                       Heightmap->GetHeight(C3DVector(side / 2.0f, side / 2.0f, 0.0f)));
    LogDebugText(*TileSheet);
    CLogOutput::Printf("demo: tile sheet of %u tiles, tile 5 at (%.2f, %.2f)\n", TileSheet->GetTileCount(),
                       TileSheet->GetTileUVPos(5).X, TileSheet->GetTileUVPos(5).Y);
    Texture->GetClientTexture();
}

const char* const CGameComponent_RenderDemo::MaterialFile = "resources/hollowpinestorm/materials/lantern.mat";

void CGameComponent_RenderDemo::BuildMaterialProgram()
{
    Material = static_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(MaterialFile), Class_CResourceObject_Material, true));
    const CResourceObject_Shader* shader = Material ? Material->GetShaderResource(0) : nullptr;
    const auto* technique = shader ? dynamic_cast<const CPixelShaderTechnique_Programmable*>(
                                         shader->GetTechnique(SHADERTECHNIQUE_Default))
                                   : nullptr;
    if (technique)
        technique->GetClientShader();
}

const char* const CGameComponent_RenderDemo::ViewportName = "player0";
const char* const CGameComponent_RenderDemo::DungeonGeneratorFile = "resources/hollowpinestorm/levels/dungeon.tlgen";
const char* const CGameComponent_RenderDemo::WardenTemplateFile = "resources/hollowpinestorm/objects/warden.obx";
const char* const CGameComponent_RenderDemo::ItemTemplateFile = "resources/hollowpinestorm/objects/draught.obx";
const char* const CGameComponent_RenderDemo::CheckpointTemplateFile = "resources/hollowpinestorm/objects/checkpoint.obx";
const char* const CGameComponent_RenderDemo::RangerTemplateFile = "resources/hollowpinestorm/objects/ranger.obx";
const char* const CGameComponent_RenderDemo::GroundMaterialFile = "resources/hollowpinestorm/materials/ground.mat";
const char* const CGameComponent_RenderDemo::DebugLinesProperty = "demo.debug.lines";

void CGameComponent_RenderDemo::MakeSphere()
{
    SphereSource = CMeshUtil::GenerateSphereMesh(CString("demo_sphere"), 0.3f, 16);
    // The generator winds its triangles so that the smoothed normals face the centre: turned out for the light.
    for (C3DVector& normal : SphereSource->Normals)
        normal = -normal;
    SphereMesh = new CResourceObject_TriangleMesh(*SphereSource);
    LogDebugText(*SphereSource);
    CLogOutput::Printf("demo: sphere of %u chunk(s), %u triangles\n", SphereMesh->GetNumMeshChunks(),
                       SphereMesh->GetNumTriangles());
    SphereMaterial = new CResourceObject_Material(CString("demo_sphere_material"));
    SphereMaterial->SetShaderResource(Material ? Material->GetShaderResource(0) : nullptr, 0);
    SphereMaterial->SetTexture(Texture.Get(), 0, 0);
    SphereMaterial->SetDiffuseColor(CColor(1.0f, 0.9f, 0.7f, 1.0f), 0);
    Sphere.reset(new CGraphicsObject_Mesh(Class_CGraphicsObjectBase.GetUniqueObjectName()));
    Sphere->SetMeshResource(*SphereMesh);
    Sphere->SetMaterial(SphereMaterial.Get(), 0);
}

void CGameComponent_RenderDemo::PostWorldUpdate(float dt)
{
    CGameComponent::PostWorldUpdate(dt);
    Time += dt;
    FollowPlayer();
    if (GDrawDebugLines)
        DrawCollisionWorld();
    if (Shader && CHostGLContext::GetCurrentGeneration() != 0 && CClientRenderer::IsClientRendererInitialized())
        PrepareFrame();
    if (World)
        Valley->Update(*World, dt);
    // After the world's update, in which the gun fired.
    WatchTurret();
    WatchHits();
    WatchFigure();
    ShowBlast();
    BoneControls->Update(dt);
}

void CGameComponent_RenderDemo::DrawCollisionWorld()
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    CGameComponent* found = nullptr;
    if (!world || !game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem))
        return;
    if (CPhysicsWorldBase* physics = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world))
        physics->RenderDebug(static_cast<CPhysicsWorldBase::EPhysicsDebugRenderFlags>(
            CPhysicsWorldBase::PhysicsDebugRender_Grid | CPhysicsWorldBase::PhysicsDebugRender_Elements));
}

void CGameComponent_RenderDemo::MakeScene()
{
    CGameFramework* game = CGameFramework::Game.Get();
    World = game ? game->GameWorldSceneGraph : nullptr;
    // The viewport layout's widgets make the viewports: the world seen by player 0, the UI over it, the debug
    // screens over both.
    Viewport = World && game->ViewManager ? game->ViewManager->GetViewportByName(ViewportName) : nullptr;
    if (!Viewport || Sphere)
        return;

    // Blended, so that the marker's atom is sorted with the UI's blended widgets, after them.
    MarkerMaterial = new CResourceObject_Material(CString("demo_marker"));
    MarkerMaterial->SetDiffuseColor(CColor(1.0f, 0.5f, 0.0f, 1.0f), 0);
    MarkerMaterial->EnableAlphaBlend(true, 0);

    if (CUIManager* ui = game->UIManager.Get())
    {
        Marker = new CDemoMarker();
        Marker->SetMaterial(MarkerMaterial.Get(), 0);
        ui->GetUISceneGraph()->AddGraphicsObject(*Marker);
    }

    // The sphere stands between the cabin and the pine, lit from the upper left of the view by a light of the world.
    MakeSphere();
    Sphere->Position = SphereCentre;
    Sphere->Scale = C3DVector(3.0f, 3.0f, 3.0f);
    World->AddGraphicsObject(*Sphere);
    // The ground in front of the camera: a graphic plane at height 0, 28 by 24 units from its owner's corner, with
    // the forest floor repeated every 4 units.
    GroundOwner = new CWorldObject(CIndexedString("demo_ground", CIndexedString::NoNumber));
    Ground = new CObjectComponent_GraphicPlane(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());
    GroundOwner->AddObjectComponent(*Ground, true);
    GroundMaterial = static_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
        CFile(GroundMaterialFile), Class_CResourceObject_Material, true));
    Ground->SetMaterial(0, GroundMaterial.Get(), 0);
    CXmlElement settings(CString("object"));
    auto* tiling = new CXmlElement(CString("Tiling"));
    tiling->setAttribute(CString("TileSize"), 4.0f);
    settings.addChildElement(tiling);
    auto* size = new CXmlElement(CString("Size"));
    size->setAttribute(CString("x"), 28.0f);
    size->setAttribute(CString("y"), 24.0f);
    settings.addChildElement(size);
    Ground->ReadFromXML(settings);
    GroundOwner->SetPosition(C3DVector(-12.0f, -16.0f, 0.0f));
    World->AddGraphicsObject(*Ground->GetPlane());
    Light = new CGraphicsObject_Light(CIndexedString("demo_light", CIndexedString::NoNumber));
    Light->Direction = C3DVector(0.6f, -0.6f, -0.5f);
    Light->LightColor = CColor(0.9f, 0.9f, 0.8f, 1.0f);
    Light->SpecularColor = CColor(0.0f, 0.0f, 0.0f, 1.0f);
    World->AddLight(*Light);

    FollowPlayer();
}

void CGameComponent_RenderDemo::PrepareFrame()
{
    QELApplication* application = QELApplication::GlobalApplication;
    if (application == nullptr || !application->Window)
        return;
    if (!Viewport)
        MakeScene();
    if (!Viewport)
        return;

    const float pulse = 0.5f + 0.5f * std::sin(Time);
    Viewport->ClearColor = CColor(0.1f, 0.15f + 0.2f * pulse, 0.3f, 1.0f);

    // The sphere turns about the vertical.
    Sphere->Rotation = CQuaternion(0.0f, 0.0f, std::sin(0.5f * Time), std::cos(0.5f * Time));
    World->UpdateTransform(*Sphere);
    if (!GDrawDebugLines)
        return;

    // The sphere outlined for this frame: a ring round its middle, one standing up, and its axis.
    CGraphicsObject_Debug* lines = World->GetDebugObject();
    const CColor ring(1.0f, 0.9f, 0.2f, 1.0f);
    const C3DVector& c = SphereCentre;
    OutlineCircle(c, C3DVector(1.0f, 0.0f, 0.0f), C3DVector(0.0f, 1.0f, 0.0f), 1.0f, ring, lines);
    OutlineCircle(c, C3DVector(0.0f, 1.0f, 0.0f), C3DVector(0.0f, 0.0f, 1.0f), 1.0f, ring, lines);
    lines->DrawLine(c + C3DVector(0.0f, 0.0f, -1.2f), c + C3DVector(0.0f, 0.0f, 1.2f), CColor(0.2f, 1.0f, 0.4f, 1.0f),
                    false);
}

// [SECTION] The player under its camera

namespace
{
CWorldObjectBase* PlayerObject()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetWorldObject() : nullptr;
}

// The take-hit reaction the object's action manager is playing, or null.
CWorldObjectAction_TakeHit* RunningHitReaction(const CWorldObjectBase& object)
{
    const CObjectComponent_ActionManager* manager = object.GetActionManagerComponent();
    auto* reaction = manager && !manager->GetQueue().empty()
                         ? dynamic_cast<CWorldObjectAction_TakeHit*>(manager->GetQueue().front().Get())
                         : nullptr;
    return reaction && !reaction->IsFinished() ? reaction : nullptr;
}

// The object published under a game property path (a level's "property" attribute, a view manager's camera), or null.
CObjectBase* PublishedObject(const CString& path)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* found = game ? game->GetGameProperties().GetProperty(path, PropertyType_Object) : nullptr;
    return found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
}

} // namespace

CPlayerCamera* CGameComponent_RenderDemo::GetPlayerCamera() const
{
    // A level with a view of its own (the race course's camera, high behind the player's car) publishes it under
    // "demo.cameras.level"; it counts while its world is the current one.
    static const CString levelKey("demo.cameras.level");
    CGameFramework* game = CGameFramework::Game.Get();
    auto* level = dynamic_cast<CPlayerCamera*>(PublishedObject(levelKey));
    if (level && game && level->GetWorld() && level->GetWorld() == game->GetCurrentWorld())
        return level;
    // Otherwise the camera of the view manager's first template.
    static const CString key = CString(CGameComponent_ViewManager::PlayerCameraProperty) + CString(0u);
    CObjectBase* object = PublishedObject(key);
    return object && object->GetClass().IsA(Class_CPlayerCamera) ? dynamic_cast<CPlayerCamera*>(object) : nullptr;
}

void CGameComponent_RenderDemo::WatchPlayer()
{
    CWorldObjectBase* player = PlayerObject();
    CObjectComponent_Physics* body = player ? player->GetPhysicsComponent() : nullptr;
    if (!body)
        return;
    // The player's input sets the velocity it asks for every frame: a horizontal one while a movement key is held.
    const C3DVector& wanted = body->GetDesiredVelocity();
    const bool steering = wanted.X * wanted.X + wanted.Y * wanted.Y > 0.0f;
    // A hit's reaction stops the body for the frame it starts in, and the input walks it on the next: a stop is told
    // once the reaction is over.
    if (Steering && !steering && RunningHitReaction(*player))
        return;
    const C3DVector& at = player->GetPosition();
    if (steering && !Steering)
        CLogOutput::Printf("demo: the player at (%.2f, %.2f) heads along (%.2f, %.2f)\n", at.X, at.Y, wanted.X,
                           wanted.Y);
    if (Steering && !steering)
    {
        const CPlayerCamera* camera = GetPlayerCamera();
        const C3DVector eye = camera ? camera->GetPosition() : C3DVector();
        CLogOutput::Printf("demo: the player stops at (%.2f, %.2f, %.2f), its camera at (%.2f, %.2f, %.2f)\n", at.X,
                           at.Y, at.Z, eye.X, eye.Y, eye.Z);
    }
    Steering = steering;
}

void CGameComponent_RenderDemo::RunGhost()
{
    if (!GhostRecorded)
    {
        CWorldObjectBase* player = PlayerObject();
        auto* recorder = player ? dynamic_cast<CObjectComponent_DataRecorder*>(
                                      player->GetObjectComponent(Class_CObjectComponent_DataRecorder))
                                : nullptr;
        if (!recorder)
            return;
        recorder->SetRecording(true);
        Recorder = recorder;
        GhostRecorded = true;
        CLogOutput::Printf("demo: recording the player's path to %s\n",
                           recorder->GetRecordingPath().GetFullPathName().c_str());
        return;
    }
    // The file is whole once the recorder has stopped: its player left the level, which ends or deactivates it.
    const CObjectComponent_DataRecorder* recorder = Recorder.Get();
    if (recorder && recorder->IsRecording())
        return;
    static const CString ghostPath("demo.objects.ghost");
    auto* ghost = dynamic_cast<CWorldObjectBase*>(PublishedObject(ghostPath));
    auto* playback = ghost ? dynamic_cast<CObjectComponent_DataPlayback*>(
                                 ghost->GetObjectComponent(Class_CObjectComponent_DataPlayback))
                           : nullptr;
    if (!playback || playback->IsPlaying())
        return;
    playback->SetPlaying(true);
    CLogOutput::Printf("demo: the ghost replays the player's path of the first visit from %s\n",
                       playback->GetFilePath().GetFullPathName().c_str());
}

void CGameComponent_RenderDemo::FollowPlayer()
{
    CPlayerCamera* camera = GetPlayerCamera();
    CObjectComponent_Camera* component = camera ? camera->GetCameraComponent() : nullptr;
    // A level that directs its own view with an object carrying a camera (the race course's camera controller, which
    // blends its intro and driver cameras into it) publishes that object as its camera instead.
    CGameFramework* game = CGameFramework::Game.Get();
    auto* director = dynamic_cast<CWorldObjectBase*>(PublishedObject(CString("demo.cameras.level")));
    if (director && !dynamic_cast<CPlayerCamera*>(director) && game && director->GetWorld() &&
        director->GetWorld() == game->GetCurrentWorld())
        if (auto* directed = static_cast<CObjectComponent_Camera*>(
                director->GetObjectComponent(Class_CObjectComponent_Camera)))
            component = directed;
    // In the dungeon the view looks straight down on the player, wherever it goes.
    const CWorldObjectBase* player = InDungeon() && TopCamera ? PlayerObject() : nullptr;
    if (player)
    {
        component = TopCamera.Get();
        const C3DVector& at = player->GetPosition();
        TopCamera->SetPosition(C3DVector(at.X, at.Y, at.Z + TopCameraHeight));
    }
    if (!Viewport || !component)
        return;
    // A new camera (a level entered again makes one) takes the viewport over; cameras the scripts add beside it stay.
    if (!Viewport->ContainsCamera(*component) || Viewport->GetDefaultCamera() != component)
    {
        while (!Viewport->GetCameras().empty() && Viewport->GetCameras().front().Camera.Get() != component)
            Viewport->RemoveCamera(*Viewport->GetCameras().front().Camera);
        while (Viewport->GetCameras().size() > 1)
            Viewport->RemoveCamera(*Viewport->GetCameras().back().Camera);
        Viewport->AddCamera(*component, 1.0f);
        Viewport->SetCameraAsDefault(*component);
        Viewport->SetCameraWeight(*component, 1.0f, 0.0f);
    }
    // The view from above stays alone: the player camera the dungeon's arrival makes would blend in.
    if (player)
        while (Viewport->GetCameras().size() > 1)
        {
            const auto& cameras = Viewport->GetCameras();
            CObjectComponent_Camera* other = cameras.front().Camera.Get() != component ? cameras.front().Camera.Get()
                                                                                       : cameras.back().Camera.Get();
            if (!other)
                break;
            Viewport->RemoveCamera(*other);
        }
    // The camera follows the player by itself; the view takes its place up at once.
    Viewport->Update(0.0f);
    // How far the view banks (its left axis lifted is positive), logged whenever it changes by a whole degree; the
    // view from above has no bank.
    const CClientView& view = Viewport->GetClientView();
    const int bank = player ? Bank
                            : static_cast<int>(std::lround(
                                  std::atan2(view.GetLeftVector().Z, view.GetUpVector().Z) * 57.2957795f));
    if (bank != Bank)
        CLogOutput::Printf("demo: the view banks %d degrees\n", bank);
    Bank = bank;
}

// [SECTION] The dungeon

bool CGameComponent_RenderDemo::InDungeon() const
{
    const CWorldObjectBase* dungeon = Dungeon.Get();
    CGameFramework* game = CGameFramework::Game.Get();
    return dungeon && game && dungeon->GetWorld() && dungeon->GetWorld() == game->GetCurrentWorld();
}

void CGameComponent_RenderDemo::BuildDungeon()
{
    static const CString dungeonPath("demo.objects.dungeon");
    static const CString pathDataPath("demo.objects.pathdata");
    static const CString lightPath("demo.objects.dungeonlight");
    auto* dungeon = dynamic_cast<CWorldObjectBase*>(PublishedObject(dungeonPath));
    CWorldObjectBase* player = PlayerObject();
    // Once per arrival, and only once the player stands in the dungeon's world.
    if (!dungeon || dungeon == Dungeon.Get() || !dungeon->GetWorld() || !player ||
        player->GetWorld() != dungeon->GetWorld())
        return;
    Dungeon = dungeon;
    DungeonRooms.clear();
    auto* tiles = dynamic_cast<CObjectComponent_2DTileMap*>(dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMap));
    auto* collision = dynamic_cast<CObjectComponent_2DTileMapPhysics*>(
        dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics));
    CResourceObject_2DTileMap* map = tiles ? tiles->GetTileMapResource() : nullptr;
    std::unique_ptr<CXmlElement> rooms(CFileReader::ReadXmlRoot(CFile(DungeonGeneratorFile), "RoomGenerator"));
    if (!map || !rooms)
    {
        CLogOutput::Printf("WARNING: demo: the dungeon has no tile map or %s did not load; no rooms\n",
                           DungeonGeneratorFile);
        return;
    }
    CDungeonGenerationData generator;
    generator.ReadFromXML(*rooms);
    // A paste tells the map's listeners; the bedrock filled in afterwards does not, so the map tells them once more.
    const CWeakPointer<CResourceObject_2DTileMap> alive(map);
    std::srand(DungeonSeed);
    generator.GenerateMap(*map, DungeonRooms);
    if (alive.Get())
        map->NotifyListeners();
    if (!alive.Get() || DungeonRooms.empty())
    {
        CLogOutput::Printf("WARNING: demo: no room fits the dungeon\n");
        return;
    }
    if (collision)
        collision->BuildCollisionData();
    const float w = tiles->GetTileSizeX(), h = tiles->GetTileSizeY();
    std::vector<C2DVector> free;
    CDungeonGenerationData::GetUnblockedTiles(DungeonRooms[0], free, C2DVector(w, -h));
    CLogOutput::Printf("demo: the dungeon generated %u rooms into its %u x %u map, the first with %u free cells\n",
                       static_cast<unsigned int>(DungeonRooms.size()), map->GetWidth(), map->GetHeight(),
                       static_cast<unsigned int>(free.size()));
    if (free.empty())
        return;
    // The middle one of the first room's free cells, at its centre.
    const C2DVector corner = free[free.size() / 2];
    const C3DVector origin = dungeon->GetPosition();
    DungeonStart = C3DVector(origin.X + corner.X + 0.5f * w, origin.Y + corner.Y - 0.5f * h, origin.Z);
    player->SetPosition(C3DVector(DungeonStart.X, DungeonStart.Y, player->GetPosition().Z));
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
    if (auto* light = dynamic_cast<CWorldObjectBase*>(PublishedObject(lightPath)))
        light->SetPosition(C3DVector(DungeonStart.X, DungeonStart.Y, light->GetPosition().Z));
    auto* pathData = dynamic_cast<CWorldObject_PathData*>(PublishedObject(pathDataPath));
    if (pathData)
    {
        pathData->SetPosition(C3DVector(DungeonStart.X, DungeonStart.Y, pathData->GetPosition().Z));
        // As the gauntlet builds it: a node every edge length, not simplified.
        CSmartPointer<CPathBuilder_2DTileMap> builder = new CPathBuilder_2DTileMap();
        builder->SimplifyGraphSwitch = false;
        builder->Build(pathData, nullptr);
        const CResourceObject_PathData* data = pathData->GetPathData();
        CLogOutput::Printf("demo: the path builder joins %u nodes from (%.0f, %.0f)\n",
                           data ? data->GetNumNodes() : 0u, DungeonStart.X, DungeonStart.Y);
        // The demo shows its graph, and the warden's brain its evaluators.
        GDebugRenderPathData = true;
        GAIBrainDrawDebugInfo = true;
        SwitchedDebugDrawingOn = true;
        PlaceWarden(*dungeon, w, h);
    }
    FurnishDungeon(*dungeon, w, h);
    if (!TopCamera)
    {
        TopCamera = new CObjectComponent_Camera();
        TopCamera->FollowOwner = false;
        TopCamera->SetProjectionType(PROJECTION_Orthographic);
        // Straight down, with +y up the screen: the map's first row at the top.
        TopCamera->SetRotation(CQuaternion(CEulerRotation(0.5f * PI, 0.5f * PI, 0.0f)));
        TopCamera->OrthoBoundsExtent = C2DVector(0.0f, TopViewHeight);
        TopCamera->OrthoBoundsOrigin = C2DVector(0.0f, -0.5f * TopViewHeight);
    }
    CLogOutput::Printf("demo: the player starts in the dungeon at (%.0f, %.0f), seen from above\n", DungeonStart.X,
                       DungeonStart.Y);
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

void CGameComponent_RenderDemo::PlaceWarden(CWorldObjectBase& dungeon, float w, float h)
{
    static const CString pathDataPath("demo.objects.pathdata");
    auto* pathData = dynamic_cast<CWorldObject_PathData*>(PublishedObject(pathDataPath));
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
    for (size_t k = 1; k < DungeonRooms.size(); ++k)
    {
        const CDungeonGenerationData::CRoom& room = DungeonRooms[k];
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
    const size_t near = NearestUntaken(rooms, taken, DungeonStart);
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
        CResourceObject_ObjectTemplate::LoadFromPath(CString(WardenTemplateFile)));
    const CSmartPointer<CWorldObjectBase> warden(made);
    auto* route = warden ? dynamic_cast<CObjectComponent_PatrolRoute*>(
                               warden->GetObjectComponent(Class_CObjectComponent_PatrolRoute))
                         : nullptr;
    if (!route)
    {
        CLogOutput::Printf("WARNING: demo: %s made no object with a patrol route; no warden\n", WardenTemplateFile);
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

void CGameComponent_RenderDemo::FurnishDungeon(CWorldObjectBase& dungeon, float w, float h)
{
    Item = nullptr;
    Checkpoint = nullptr;
    Ranger = nullptr;
    ItemTaken = false;
    CheckpointRecorded = false;
    CWorld* world = dungeon.GetWorld();
    const CDungeonGenerationData::CRoom& first = DungeonRooms[0];
    if (!world || !first.TileMap || w <= 0.0f || h <= 0.0f)
        return;
    // The centres of the free cells, the first room's apart from the others'; the player's own is taken.
    const C3DVector origin = dungeon.GetPosition();
    std::vector<C3DVector> inside, outside;
    std::vector<C2DVector> free;
    for (size_t k = 0; k < DungeonRooms.size(); ++k)
    {
        free.clear();
        CDungeonGenerationData::GetUnblockedTiles(DungeonRooms[k], free, C2DVector(w, -h));
        for (const C2DVector& corner : free)
            (k == 0 ? inside : outside)
                .push_back(C3DVector(origin.X + corner.X + 0.5f * w, origin.Y + corner.Y - 0.5f * h, 0.0f));
    }
    std::vector<bool> takenInside(inside.size(), false), takenOutside(outside.size(), false);
    for (size_t i = 0; i < inside.size(); ++i)
        takenInside[i] = PlanarSquaredDistance(inside[i], DungeonStart) < 1.0f;
    // One cell along the axis from the player's cell towards the first room's middle: the player starts in a doorway.
    const C3DVector middle(origin.X + (first.X + 0.5f * first.TileMap->GetWidth()) * w,
                           origin.Y - (first.Y + 0.5f * first.TileMap->GetHeight()) * h, 0.0f);
    const float dx = middle.X - DungeonStart.X, dy = middle.Y - DungeonStart.Y;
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
    if (!take(outside, takenOutside, DungeonStart - step, itemAt) ||
        !take(inside, takenInside, DungeonStart + step, checkpointAt) ||
        !take(inside, takenInside, DungeonStart + step * 2.0f, rangerAt))
    {
        CLogOutput::Printf("WARNING: demo: too few free cells by the first room for the draught, checkpoint and "
                           "ranger\n");
        return;
    }
    Item = LayFromTemplate(*world, ItemTemplateFile, C3DVector(itemAt.X, itemAt.Y, DungeonFloorHeight)).Get();
    Checkpoint = LayFromTemplate(*world, CheckpointTemplateFile,
                                 C3DVector(checkpointAt.X, checkpointAt.Y, DungeonFloorHeight))
                     .Get();
    Ranger = LayFromTemplate(*world, RangerTemplateFile,
                             C3DVector(rangerAt.X, rangerAt.Y, DungeonFloorHeight + DungeonFigureHalfHeight))
                 .Get();
    CLogOutput::Printf("demo: a draught lies at (%.0f, %.0f), a checkpoint at (%.0f, %.0f) and the ranger waits at "
                       "(%.0f, %.0f)\n",
                       itemAt.X, itemAt.Y, checkpointAt.X, checkpointAt.Y, rangerAt.X, rangerAt.Y);
}

void CGameComponent_RenderDemo::WatchDungeonThings()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
    if (!body)
        return;
    CWorldObjectBase* item = ItemTaken ? nullptr : Item.Get();
    const auto* inventory =
        item ? static_cast<CObjectComponent_Inventory*>(body->GetObjectComponent(Class_CObjectComponent_Inventory))
             : nullptr;
    if (inventory && inventory->IsItemInInventory(*item))
    {
        ItemTaken = true;
        CLogOutput::Printf("demo: the player picks up the draught; its inventory holds %u\n", inventory->GetNumItems());
    }
    const CWorldObjectBase* checkpoint = CheckpointRecorded ? nullptr : Checkpoint.Get();
    auto* checkpoints = checkpoint ? CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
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

// [SECTION] The turret, its darts and the barrel

namespace
{
// A third of a second of game time: long enough for the weapon's next update to fire and the recoil to show.
const float TurretPullLength = 1.0f / 3.0f;

// The turret's body, its firing blend and its recoil sequence, by the names its template and tree give them.
CObjectComponent_SkeletalMesh* TurretBody(CWorldObjectBase& turret)
{
    static const CIndexedString bodyName(CString("TurretBody"), CIndexedString::NoNumber);
    return dynamic_cast<CObjectComponent_SkeletalMesh*>(turret.GetObjectComponentByName(bodyName));
}

CAnimationSource_BlendByFiring* TurretFiring(CObjectComponent_SkeletalMesh& body)
{
    static const CIndexedString firingName(CString("TurretFiring"), CIndexedString::NoNumber);
    return dynamic_cast<CAnimationSource_BlendByFiring*>(body.GetAnimationBlendTree().GetAnimationNode(firingName));
}

float Degrees(float radians)
{
    return radians * 180.0f / PI;
}

// Bearing of to seen from from, in degrees about +Z.
float BearingDegrees(const C3DVector& from, const C3DVector& to)
{
    return Degrees(std::atan2(to.Y - from.Y, to.X - from.X));
}
} // namespace

void CGameComponent_RenderDemo::WatchTurret()
{
    static const CString turretPath("demo.objects.turret");
    auto* turret = dynamic_cast<CWorldObjectBase*>(PublishedObject(turretPath));
    CObjectComponent_ProjectileWeapon* weapon =
        turret ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*turret, 0, CString::EmptyString) : nullptr;
    if (!weapon)
        return;
    const int ammo = static_cast<int>(weapon->CurrentAmmo);
    // A level entered again brings a turret of its own.
    const bool same = weapon == TurretWeapon.Get();
    const bool fired = same && ammo < TurretAmmo;
    if (!same)
    {
        TurretPullTime = -1.0f;
        TurretRecoilWeight = -1.0f;
    }
    TurretWeapon = weapon;
    TurretAmmo = ammo;
    auto* perception =
        dynamic_cast<CObjectComponent_Perception*>(turret->GetObjectComponent(Class_CObjectComponent_Perception));
    // Nearest first; an entry may outlive its object or follow it into another level.
    CWorldObjectBase* enemy = nullptr;
    if (perception)
        for (const CObjectComponent_Perception::CPerceivedObject& entry : perception->Enemies)
            if (CWorldObjectBase* object = entry.Object.Get())
                if (object->GetWorld() == turret->GetWorld())
                {
                    enemy = object;
                    break;
                }
    if (fired)
    {
        CLogOutput::Printf("demo: the turret fired a dart at %s, %d left\n",
                           enemy ? enemy->GetName().GetString().c_str() : "nothing", ammo);
        LogTurretAim(*turret, enemy);
    }
    // The weight this frame's update gave the recoil: 1 from the frame after a pull to the frame after the let-go.
    if (CObjectComponent_SkeletalMesh* body = TurretBody(*turret))
        if (CAnimationSource_BlendByFiring* firing = TurretFiring(*body))
            if (firing->GetInputWeight(1) != TurretRecoilWeight)
            {
                TurretRecoilWeight = firing->GetInputWeight(1);
                CLogOutput::Printf("demo: the turret's recoil blend weighs %.0f at %.2f s\n", TurretRecoilWeight, Time);
            }
    DriveTurret(*turret, *weapon, enemy);
}

void CGameComponent_RenderDemo::DriveTurret(CWorldObjectBase& turret, CObjectComponent_ProjectileWeapon& weapon,
                                           CWorldObjectBase* enemy)
{
    if (enemy)
    {
        // Level, as the darts fly: the gun's mouth sits at the height of a player's middle.
        C3DVector aim(enemy->GetPosition().X - turret.GetPosition().X, enemy->GetPosition().Y - turret.GetPosition().Y,
                      0.0f);
        const float length = std::sqrt(aim.X * aim.X + aim.Y * aim.Y);
        if (length > 0.0f)
        {
            weapon.SetAimDirection(aim * (1.0f / length));
            weapon.SetAimDirectionOverride(true);
        }
    }
    if (TurretPullTime >= 0.0f)
    {
        if (Time - TurretPullTime >= TurretPullLength)
        {
            weapon.EnableContinuousFire(false);
            TurretPullTime = -1.0f;
        }
        return;
    }
    CWorld* world = turret.GetWorld();
    if (!enemy || !world || !weapon.HasAmmo() ||
        !(world->WorldTime - weapon.GetLastFireTime() > static_cast<double>(weapon.FireInterval)))
        return;
    weapon.SetWielder(&turret);
    weapon.SetTriggerTarget(enemy);
    weapon.EnableContinuousFire(true);
    TurretPullTime = Time;
    // The kick starts with the pull.
    static const CIndexedString recoilName(CString("TurretRecoil"), CIndexedString::NoNumber);
    if (CObjectComponent_SkeletalMesh* body = TurretBody(turret))
        if (auto* recoil =
                dynamic_cast<CAnimationSource_Sequence*>(body->GetAnimationBlendTree().GetAnimationNode(recoilName)))
            recoil->Rewind();
}

void CGameComponent_RenderDemo::LogTurretAim(CWorldObjectBase& turret, CWorldObjectBase* enemy)
{
    static const CIndexedString gunName(CString("gun"), CIndexedString::NoNumber);
    CObjectComponent_SkeletalMesh* body = TurretBody(turret);
    const CSkeletalMesh_Pose* pose = body ? body->GetPose() : nullptr;
    if (!pose || !enemy)
        return;
    int gun = 0;
    while (gun < pose->GetNumBones() && !(pose->GetBoneName(gun) == gunName))
        ++gun;
    const CSkeletalMesh_Bone* bone = gun < pose->GetNumBones() ? pose->GetBoneData(gun) : nullptr;
    if (!bone)
        return;
    // The gun rides the base bone, which keeps its rest: its bearing is the base's plus its own yaw.
    CEulerRotation base;
    CMatrix3(turret.GetRotation()).ToEuler(base);
    const float gunYaw = Degrees(base.Yaw + bone->Rotation.ToEuler().Yaw);
    CLogOutput::Printf("demo: the turret's gun points at %.1f degrees on its base at %.1f, the %s at %.1f\n", gunYaw,
                       Degrees(base.Yaw), enemy->GetName().GetString().c_str(),
                       BearingDegrees(turret.GetPosition(), enemy->GetPosition()));
}

void CGameComponent_RenderDemo::WatchHits()
{
    CWorldObjectBase* player = PlayerObject();
    CObjectComponent_Health* health = player ? player->GetHealthComponent() : nullptr;
    if (!health)
        return;
    const float now = health->GetHealth();
    CWorldObjectAction_TakeHit* reaction = RunningHitReaction(*player);
    if (health == PlayerHealth.Get() && now < LastHealth && reaction && reaction != LastReaction.Get())
    {
        CLogOutput::Printf("demo: a dart hits the player, who plays %s, health %.1f of %.0f\n",
                           reaction->GetAnimation().c_str(), now, health->GetMaxHealth());
        HitTime = Time;
        // As the thorns' script does it: off whole numbers, which would store an int the gauge does not follow.
        if (CGameFramework* game = CGameFramework::Game.Get())
            game->GetGameProperties().SetProperty(CString("demo.hud.health"),
                                                  CProperty_Float(health->GetHealthRatio() * 0.998f + 0.001f));
    }
    PlayerHealth = health;
    LastHealth = now;
    LastReaction = reaction;
}

void CGameComponent_RenderDemo::WatchFigure()
{
    static const CIndexedString speedName(CString("FigureSpeed"), CIndexedString::NoNumber);
    CWorldObjectBase* player = PlayerObject();
    auto* figure = player ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                                player->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                          : nullptr;
    if (figure != Figure.Get())
    {
        if (CObjectComponent_SkeletalMesh* old = Figure.Get())
            old->UnRegisterAnimationEventListener(*this);
        if (figure)
            figure->RegisterAnimationEventListener(*this);
        Figure = figure;
        FigureSpeedInput = -1;
    }
    auto* selector = figure ? dynamic_cast<CAnimationSource_BlendBySpeed*>(
                                  figure->GetAnimationBlendTree().GetAnimationNode(speedName))
                            : nullptr;
    if (!selector || selector->GetActiveInput() == FigureSpeedInput)
        return;
    FigureSpeedInput = selector->GetActiveInput();
    const CAnimationSource_Base* input =
        FigureSpeedInput >= 0 ? selector->GetConnectedInputNode(static_cast<unsigned int>(FigureSpeedInput)) : nullptr;
    const CObjectComponent_Physics* physics = player->GetPhysicsComponent();
    const C3DVector velocity = physics ? physics->GetCurrentVelocity() : C3DVector::ZeroVector;
    CLogOutput::Printf("demo: the figure's speed selector picks %s at speed %.2f\n",
                       input ? input->GetName().GetString().c_str() : "nothing",
                       std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y));
}

void CGameComponent_RenderDemo::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    if (sequence && sequence->GetSequenceName().GetString() == "takehit")
        CLogOutput::Printf("demo: the player's takehit ends %.2f s after the hit, its length %.2f s\n", Time - HitTime,
                           sequence->GetTotalLength());
}

void CGameComponent_RenderDemo::WatchBarrel()
{
    static const CString barrelPath("demo.objects.barrel");
    auto* barrel = dynamic_cast<CWorldObjectBase*>(PublishedObject(barrelPath));
    CObjectComponent_Health* health = barrel ? barrel->GetHealthComponent() : nullptr;
    if (!health || health == Barrel.Get() || health->IsDead())
        return;
    if (CObjectComponent_Health* old = Barrel.Get())
        old->UnregisterHealthListener(this);
    health->RegisterHealthListener(this);
    Barrel = health;
}

void CGameComponent_RenderDemo::OnDeath(CObjectComponent_Health* health)
{
    CWorldObjectBase* barrel = health && health == Barrel.Get() ? health->GetOwner() : nullptr;
    if (!barrel)
        return;
    // Its death leaves the blast at the middle of its bounds once the listeners are done. The listener stays listed
    // (its list is being walked) until the barrel or this component goes.
    BlastCentre = barrel->GetBounds().Centre;
    BlastPending = true;
    CLogOutput::Printf("demo: the barrel breaks at (%.1f, %.1f)\n", BlastCentre.X, BlastCentre.Y);
}

void CGameComponent_RenderDemo::ShowBlast()
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    if (BlastPending && world)
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
        {
            auto* explosion = object ? dynamic_cast<CObjectComponent_Explosion*>(
                                           object->GetObjectComponent(Class_CObjectComponent_Explosion))
                                     : nullptr;
            if (explosion && (object->GetPosition() - BlastCentre).GetMagnitudeSquared() < 0.01f)
            {
                Blast = explosion;
                CLogOutput::Printf("demo: the barrel's blast reaches out to %.1f in %.1f s\n", explosion->EndRadius,
                                   explosion->Duration);
                break;
            }
        }
    BlastPending = false;
    const CObjectComponent_Explosion* blast = Blast.Get();
    if (!GDrawDebugLines || !blast || !blast->IsExploding() || !blast->GetOwner())
        return;
    // The radius the explosion reaches this frame: a ring on the ground and one round its middle.
    float t = 1.0f;
    if (blast->Duration > 0.0f)
        t = std::min(1.0f, blast->GetElapsedTime() / blast->Duration);
    const float radius = blast->StartRadius + (blast->EndRadius - blast->StartRadius) * t;
    const C3DVector& centre = blast->GetOwner()->GetPosition();
    const CColor colour(1.0f, 0.35f, 0.1f, 1.0f);
    const C3DVector x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    OutlineCircle(C3DVector(centre.X, centre.Y, 0.05f), x, y, radius, colour, nullptr);
    OutlineCircle(centre, x, y, radius, colour, nullptr);
}

// The cursor marker: a scissored clear through the GL table, leaving the GL state as it found it.
namespace
{
void FillRectangle(int x, int y, int width, int height, float red, float green, float blue)
{
    GLint scissor[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GHostGL.GetIntegerv(GL_SCISSOR_BOX, scissor);
    GHostGL.GetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    GHostGL.GetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    const GLboolean scissorOn = GHostGL.IsEnabled(GL_SCISSOR_TEST);

    GHostGL.Enable(GL_SCISSOR_TEST);
    GHostGL.Scissor(x, y, width, height);
    GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GHostGL.ClearColor(red, green, blue, 1.0f);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);

    GHostGL.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    GHostGL.ColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    GHostGL.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissorOn)
        GHostGL.Disable(GL_SCISSOR_TEST);
}

const CClientWindow* DrawingWindow()
{
    QELApplication* app = QELApplication::GlobalApplication;
    if (CHostGLContext::GetCurrentGeneration() == 0 || !app || !app->Window)
        return nullptr;
    return app->Window.Get();
}
} // namespace

void CGameComponent_RenderDemo::DrawCursorMarker()
{
    const CClientWindow* window = DrawingWindow();
    if (!window)
        return;
    CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const CInputControlBase* button = controls.GetControl(EGameInputControl_Key_Mouse1_Left);
    const auto* cursorX = dynamic_cast<const CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_XAxis));
    const auto* cursorY = dynamic_cast<const CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_YAxis));
    if (!button || !button->GetHeld() || !cursorX || !cursorY)
        return;
    const CWindowViewport viewport = window->GetViewport();
    // The cursor runs 0..1 over the inclusive viewport; GL counts rows from the bottom. A touch outside the viewport
    // (or no number at all) marks the nearest edge, so the pixel position always fits an int.
    const auto inViewport = [](float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; };
    const int x = static_cast<int>(viewport.Left + inViewport(cursorX->Value) * (viewport.Right - viewport.Left) + 0.5f);
    const int y =
        static_cast<int>(viewport.Bottom - inViewport(cursorY->Value) * (viewport.Bottom - viewport.Top) + 0.5f);
    FillRectangle(x - MarkerSize / 2, y - MarkerSize / 2, MarkerSize, MarkerSize, 1.0f, 0.5f, 0.0f);
}
