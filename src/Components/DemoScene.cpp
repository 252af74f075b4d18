#include "Components/DemoScene.h"

#include "Components/DemoBoneControls.h"
#include "Components/DemoLookup.h"
#include "Components/DemoValley.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_Explosion.h"
#include "framework/components/ObjectComponent_GraphicPlane.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObject.h"
#include "framework/game/Application.h"
#include "framework/UI/UIManager.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControlBase.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <algorithm>
#include <cmath>

const char* const CDemoScene::MaterialFile = "resources/hollowpinestorm/materials/lantern.mat";
const char* const CDemoScene::ViewportName = "player0";
const char* const CDemoScene::GroundMaterialFile = "resources/hollowpinestorm/materials/ground.mat";

namespace
{
// How high over the player the view of the dungeon looks down from.
const float TopCameraHeight = 1000.0f;

// Where the turning sphere stands, and the middle of its outline.
const C3DVector SphereCentre(4.0f, -3.0f, 1.2f);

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
        CDemoScene::DrawCursorMarker();
    }
};

} // namespace

void CDemoScene::OutlineCircle(const C3DVector& centre, const C3DVector& u, const C3DVector& v, float radius,
                               const CColor& colour, CGraphicsObject_Debug* lines)
{
    const int segments = 24;
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = 6.2831853f * i / segments, a1 = 6.2831853f * (i + 1) / segments;
        CDebugRender::DrawLine(centre + (u * std::cos(a0) + v * std::sin(a0)) * radius,
                               centre + (u * std::cos(a1) + v * std::sin(a1)) * radius, colour, false, lines);
    }
}

CDemoScene::CDemoScene() : Valley(new CDemoValley), BoneControls(new CDemoBoneControls) {}

// The program's GL objects follow the context rule: gone with a lost context, never deleted in another.
CDemoScene::~CDemoScene()
{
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

void CDemoScene::Update()
{
    PublishDebugLines();
    // Nothing to draw with until a window has made its context current.
    if (Shader || CHostGLContext::GetCurrentGeneration() == 0)
        return;
    CClientRenderer::CreateClientRenderer();
    Shader.reset(new CClientShader());
    Shader->Init("demo", std::vector<CShaderSource>());
    MakeTextureData();
    BuildMaterialProgram();
}

void CDemoScene::PostWorldUpdate(float dt)
{
    Time += dt;
    FollowPlayer();
    if (GDrawDebugLines)
    {
        DrawCollisionWorld();
        OutlineBlast();
    }
    if (Shader && CHostGLContext::GetCurrentGeneration() != 0 && CClientRenderer::IsClientRendererInitialized())
        PrepareFrame();
    if (World)
        Valley->Update(*World, dt);
    BoneControls->Update(dt);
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

void CDemoScene::PublishDebugLines()
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return;
    // Written only when it differs: a frame of play takes no heap block.
    static const CString path("demo.debug.lines");
    const CProperty* shown = game->GetGameProperties().GetProperty(path, PropertyType_Bool);
    if (!shown || static_cast<const CProperty_Bool*>(shown)->GetValue() != GDrawDebugLines)
        game->GetGameProperties().SetProperty(path, CProperty_Bool(GDrawDebugLines));
}

void CDemoScene::OutlineBlast() const
{
    const CObjectComponent_Explosion* blast = Blast.Get();
    if (!blast || !blast->IsExploding() || !blast->GetOwner())
        return;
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

void CDemoScene::MakeTextureData()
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


void CDemoScene::BuildMaterialProgram()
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


void CDemoScene::MakeSphere()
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


void CDemoScene::DrawCollisionWorld()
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


void CDemoScene::MakeScene()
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


void CDemoScene::PrepareFrame()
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


CPlayerCamera* CDemoScene::GetPlayerCamera() const
{
    // A level with a view of its own (the race course's camera, high behind the player's car) publishes it under
    // "demo.cameras.level"; it counts while its world is the current one.
    static const CString levelKey("demo.cameras.level");
    CGameFramework* game = CGameFramework::Game.Get();
    auto* level = dynamic_cast<CPlayerCamera*>(DemoPublishedObject(levelKey));
    if (level && game && level->GetWorld() && level->GetWorld() == game->GetCurrentWorld())
        return level;
    // Otherwise the camera of the view manager's first template.
    static const CString key = CString(CGameComponent_ViewManager::PlayerCameraProperty) + CString(0u);
    CObjectBase* object = DemoPublishedObject(key);
    return object && object->GetClass().IsA(Class_CPlayerCamera) ? dynamic_cast<CPlayerCamera*>(object) : nullptr;
}


void CDemoScene::FollowPlayer()
{
    CPlayerCamera* camera = GetPlayerCamera();
    CObjectComponent_Camera* component = camera ? camera->GetCameraComponent() : nullptr;
    // A level that directs its own view with an object carrying a camera (the race course's camera controller, which
    // blends its intro and driver cameras into it) publishes that object as its camera instead.
    CGameFramework* game = CGameFramework::Game.Get();
    auto* director = dynamic_cast<CWorldObjectBase*>(DemoPublishedObject(CString("demo.cameras.level")));
    if (director && !dynamic_cast<CPlayerCamera*>(director) && game && director->GetWorld() &&
        director->GetWorld() == game->GetCurrentWorld())
        if (auto* directed = static_cast<CObjectComponent_Camera*>(
                director->GetObjectComponent(Class_CObjectComponent_Camera)))
            component = directed;
    // In the dungeon the view looks straight down on the player, wherever it goes.
    const CObjectComponent_DungeonBuilder* dungeon = DemoDungeonBuilder(true);
    CObjectComponent_Camera* top = dungeon ? dungeon->GetTopCamera() : nullptr;
    const CWorldObjectBase* player = top ? DemoPlayerObject() : nullptr;
    if (player)
    {
        component = top;
        const C3DVector& at = player->GetPosition();
        top->SetPosition(C3DVector(at.X, at.Y, at.Z + TopCameraHeight));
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

void CDemoScene::DrawCursorMarker()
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

