// The viewport widget: a found viewport kept as it is, a created one from the widget's attributes and removed on
// close, the pixel rectangle from the drawn bounds counted from the lower edge, the camera of a property's object
// added once, and no viewport without a client window.

#include "framework/UI/UIViewportWidget.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/ClassManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/WorldObject.h"
#include "framework/game/Application.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "game/GameTestSupport.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/TestPaths.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// Checks widgets that put a 3D viewport into the UI, from the plain viewport through the world
// view to the mesh view, whose fixtures build on this one. Show finds a viewport by name or
// creates one, Update keeps its rectangle and cameras in step, and OnClosed removes what the
// widget made itself. A created viewport needs a client window, so most tests call OpenWindow
// before Show. The view manager, scene graphs and resources are shared through the framework, so a
// viewport left behind would be found by the next widget of that name.
class UIViewportWidgetTest : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        // Fetched after the base class has created the game; it is valid for this test's framework
        // only.
        Views = CGameFramework::Game->ViewManager.Get();
        ASSERT_NE(Views, nullptr);
        Screen = new CUIScreen(CString("s"));
        // Render pixels equal UI units in the tests that keep this size, so bounds can be compared
        // without scaling.
        Screen->SetRenderResolution(C2DVector(480, 320));
    }

    // A widget on the screen across the top quarter, read from the attributes.
    CUIViewportWidget* Widget(const std::string& attributes)
    {
        auto* widget = new CUIViewportWidget(CString("view"));
        ReadWidget(*widget, "<object " + attributes + "/>");
        // Set after the XML is read, so the attributes cannot change the rectangle the tests count
        // on.
        widget->SetBounds(0.0f, 0.0f, 480.0f, 80.0f);
        Screen->AddChild(widget, -1);
        return widget;
    }

    // The client window a created viewport needs.
    void OpenWindow()
    {
        CaptureStdoutOf([&] { App.reset(new QELApplication("", "Hollow")); });
        // The recording window stands in for a real one and is what lets Show create a viewport.
        App->Window = new CRecordingWindow(Log);
    }

    void TearDown() override
    {
        // Taken down in reverse: the screen with its widgets, then the application and its window,
        // then the base's framework.
        Screen = nullptr;
        App.reset();
        WidgetComponentTest::TearDown();
    }

    static C2DBounds Rectangle(const CViewport& viewport) { return viewport.GetBounds(); }

    CGameComponent_ViewManager* Views = nullptr;
    CSmartPointer<CUIScreen> Screen;
    // Declared before App, so it is destroyed after the application whose window was made with it.
    CWindowLog Log;
    std::unique_ptr<QELApplication> App;
};
} // namespace

TEST_F(UIViewportWidgetTest, AFoundViewportKeepsItsOwnSettingsAndFollowsTheDrawnBounds)
{
    auto* found = new CViewport();
    found->SetName(CString("GameWorld"));
    // The sort key and clear flags differ from the widget's zpos of 9 and clearflags of 7, so an
    // overwrite would be seen.
    found->SortKey = 5.0f;
    found->ClearFlags = 2;
    Views->AddViewport(found, nullptr);

    CUIViewportWidget* widget = Widget("viewportname='GameWorld' SceneGraphName='GameWorld' clearflags='7' zpos='9'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    ASSERT_EQ(widget->GetViewport(), found);
    // Not owning the viewport is what makes the widget leave its settings alone and spare it on
    // close.
    EXPECT_FALSE(widget->OwnsViewport());
    EXPECT_FLOAT_EQ(found->SortKey, 5.0f);
    EXPECT_EQ(found->ClearFlags, 2u);
    EXPECT_EQ(found->GetPlayer(), nullptr);
    // The scene graph is looked up by the widget's SceneGraphName.
    EXPECT_EQ(found->GetSceneGraph(), CGameFramework::SceneGraphManager.GetSceneGraphByName(CString("GameWorld")));

    // The top quarter of 480 x 320: the lower edge is 240 pixels up.
    widget->Update(0.0f);
    C2DBounds bounds = Rectangle(*found);
    EXPECT_FLOAT_EQ(bounds.MinX, 0.0f);
    EXPECT_FLOAT_EQ(bounds.MinY, 240.0f);
    EXPECT_FLOAT_EQ(bounds.MaxX - bounds.MinX, 480.0f);
    EXPECT_FLOAT_EQ(bounds.MaxY - bounds.MinY, 80.0f);
    // Update leaves the widget marked for drawing; BuildRenderData is where it learns the box it
    // is drawn in.
    EXPECT_TRUE(widget->RenderDirty);

    // Drawn slid down by 80: the viewport follows on the next update.
    CWidgetRenderSettings slid;
    // Same size, 80 lower. Its lower edge is at 160 from the top, which is 320 - 160 = 160 from
    // the bottom.
    slid.Box = C3DBox(C3DVector(0, 80, 0), C3DVector(480, 160, 0));
    CSmartPointer<CGraphicsObject_PrimitiveList> list = new CGraphicsObject_PrimitiveList(CIndexedString("l", CIndexedString::NoNumber));
    widget->BuildRenderData(*list, slid, slid);
    widget->Update(0.0f);
    bounds = Rectangle(*found);
    EXPECT_FLOAT_EQ(bounds.MinY, 160.0f);

    // A found viewport outlives the widget's close.
    widget->OnClosed();
    EXPECT_EQ(Views->GetViewportByName(CString("GameWorld")), found);
}

TEST_F(UIViewportWidgetTest, WithoutAClientWindowNoViewportIsMade)
{
    CUIViewportWidget* widget = Widget("viewportname='Mine'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    EXPECT_EQ(widget->GetViewport(), nullptr);
    // Update has to cope with a null viewport, and must not create one late.
    widget->Update(0.1f);
    EXPECT_EQ(Views->GetViewportByName(CString("Mine")), nullptr);
}

TEST_F(UIViewportWidgetTest, ACreatedViewportTakesTheAttributesAndGoesOnClose)
{
    OpenWindow();
    CGameComponent_PlayerManager* players = Views->GetPlayerManager();
    ASSERT_NE(players, nullptr);
    // The first case names every attribute and the second only the viewport, so the second shows
    // the fallbacks: flags 7, sort key 0 and no player.
    const struct
    {
        const char* Attributes;
        unsigned Flags;
        float Sort;
        const CPlayer* Player;
    } cases[] = {{"viewportname='Mine' clearflags='2' zpos='3' player_index='0'", 2, 3.0f, players->GetPlayer(0)},
                 {"viewportname='Mine'", 7, 0.0f, nullptr}};
    for (const auto& c : cases)
    {
        CUIViewportWidget* widget = Widget(c.Attributes);
        // A template's flags give way to the fallback of 7.
        if (std::string(c.Attributes).find("clearflags") == std::string::npos)
        {
            widget->ClearFlags = 4;
            ReadWidget(*widget, std::string("<object ") + c.Attributes + "/>");
        }
        // Shown twice, because a closed widget must be able to make a new viewport from the same
        // settings.
        for (int show = 0; show < 2; ++show)
        {
            CaptureStdoutOf([&] { widget->Show(nullptr); });
            CViewport* viewport = widget->GetViewport();
            ASSERT_NE(viewport, nullptr) << c.Attributes;
            // Ownership proves that the viewport was created here. One left over from the round
            // before would have been found by name and not owned.
            EXPECT_TRUE(widget->OwnsViewport());
            EXPECT_EQ(Views->GetViewportByName(CString("Mine")), viewport);
            EXPECT_EQ(viewport->ClearFlags, c.Flags) << c.Attributes;
            EXPECT_FLOAT_EQ(viewport->SortKey, c.Sort) << c.Attributes;
            EXPECT_EQ(viewport->GetPlayer(), c.Player) << c.Attributes;
            CaptureStdoutOf(
                [&]
                {
                    // OnClosed is called by hand, without waiting for the manager to finish the
                    // close; that call is what removes an owned viewport.
                    widget->Close();
                    widget->OnClosed();
                });
            // Removed and deleted: the widget's pointer went null with it.
            EXPECT_EQ(Views->GetViewportByName(CString("Mine")), nullptr);
            EXPECT_EQ(widget->GetViewport(), nullptr);
        }
    }
}

TEST_F(UIViewportWidgetTest, APropertysCameraIsAddedOnceAtFullWeight)
{
    OpenWindow();
    // Held by the test, so the object outlasts the property that refers to it.
    CSmartPointer<CWorldObject> holder = new CWorldObject(CIndexedString("cam", CIndexedString::NoNumber));
    auto* camera = new CObjectComponent_Camera();
    holder->AddObjectComponent(*camera, true);
    CPropertyTree& properties = CGameFramework::Game->GetGameProperties();

    CUIViewportWidget* widget = Widget("viewportname='Mine' CameraProperty='game.cameras.playercam0'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    ASSERT_NE(widget->GetViewport(), nullptr);
    // Nothing in the property yet, then an object without a camera: no camera, asked again each frame.
    widget->Update(0.1f);
    // A reference that is set but leads to no camera must not end the search; the widget looks
    // again on the next update.
    CSmartPointer<CWorldObject> plain = new CWorldObject(CIndexedString("plain", CIndexedString::NoNumber));
    properties.SetProperty(CString("game.cameras.playercam0"), CProperty_ObjectReference(plain.Get()));
    widget->Update(0.1f);
    EXPECT_TRUE(widget->GetViewport()->GetCameras().empty());

    properties.SetProperty(CString("game.cameras.playercam0"), CProperty_ObjectReference(holder.Get()));
    // Two updates with the same camera: the second must notice that it is already there, or the
    // list would grow by one every frame.
    widget->Update(0.1f);
    widget->Update(0.1f);
    ASSERT_EQ(widget->GetViewport()->GetCameras().size(), 1u);
    EXPECT_EQ(widget->GetViewport()->GetCameras()[0].Camera.Get(), camera);
    EXPECT_FLOAT_EQ(widget->GetViewport()->GetCameras()[0].TargetWeight, 1.0f);
    // Closed while the camera's holder is still alive, as holder leaves scope after this.
    CaptureStdoutOf([&] { widget->OnClosed(); });
}

TEST_F(UIViewportWidgetTest, TheAttributesAreWrittenInOrder)
{
    // Both registered names must give a widget that can be used as a CUIViewportWidget.
    for (const char* name : {"CUIViewportWidget", "CUIWorldViewportWidget"})
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString(name)));
        auto* viewport = dynamic_cast<CUIViewportWidget*>(made.get());
        ASSERT_NE(viewport, nullptr) << name;
        EXPECT_EQ(viewport->GetWidgetName(), CString("unnamed"));
    }
    // No attribute has its fallback value, so a value lost on the way out or back cannot pass
    // unnoticed.
    CUIViewportWidget* widget =
        Widget("viewportname='V' CameraProperty='a.b' player_index='2' SceneGraphName='G' clearflags='3' zpos='1.5'");
    CXmlElement element(CString("object"));
    widget->WriteToXML(element, true);
    // A second widget reads what the first one wrote, which ties the writer's attribute names to
    // the reader's.
    auto copy = std::make_unique<CUIViewportWidget>(CString("copy"));
    CaptureStdoutOf([&] { copy->ReadFromXML(element); });
    EXPECT_EQ(copy->ViewportName, CString("V"));
    EXPECT_EQ(copy->CameraPropertyPath, CString("a.b"));
    EXPECT_EQ(copy->PlayerIndex, 2);
    EXPECT_EQ(copy->SceneGraphName, CString("G"));
    EXPECT_EQ(copy->ClearFlags, 3u);
    EXPECT_FLOAT_EQ(copy->DepthOrder, 1.5f);
}

// [SECTION] World viewport

#include "framework/UI/UIWorldViewportWidget.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsWorldBase.h"

namespace
{
// Adds the world view to the viewport fixture. Its tests follow what Show brings up around a world
// file (world, scene graph, physics world) and which of these OnClosed takes down again.
class UIWorldViewportWidgetTest : public UIViewportWidgetTest
{
protected:
    CUIWorldViewportWidget* WorldWidget(const std::string& attributes)
    {
        // The viewport is always called 'W', so a test must close one world widget before it shows
        // the next, or the second would find the first one's viewport.
        auto* widget = new CUIWorldViewportWidget(CString("world"));
        ReadWidget(*widget, "<object viewportname='W' " + attributes + "/>");
        widget->SetBounds(0.0f, 0.0f, 480.0f, 80.0f);
        Screen->AddChild(widget, -1);
        return widget;
    }
    CGameComponent_WorldManager* Worlds() const
    {
        // Looked up on each call instead of being stored, so it follows the current game.
        return CGameFramework::StaticGetGameComponent<CGameComponent_WorldManager>(Class_CGameComponent_WorldManager);
    }
};
} // namespace

TEST_F(UIWorldViewportWidgetTest, AWorldFileGetsItsOwnWorldSceneGraphAndPhysicsUntilClose)
{
    OpenWindow();
    // An empty world is enough: the test is about what is built around it.
    Folder.WriteFile("levels/mini.xml", "<world></world>");
    CUIWorldViewportWidget* widget = WorldWidget("worldfile='levels/mini.xml'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    CWorld* world = widget->GetWorld();
    ASSERT_NE(world, nullptr);
    const CFile file(CString("levels/mini.xml"));
    // The widget has entered the world under its file, so another user of that file would find
    // this one.
    EXPECT_EQ(Worlds()->GetWorld(file, false), world);
    // The world itself is the key the scene graph is registered under, and the file's relative
    // path is its name.
    CSceneGraph* graph = CGameFramework::SceneGraphManager.GetSceneGraph(world);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), file.GetRelativePathName(false));
    EXPECT_EQ(widget->GetViewport()->GetSceneGraph(), graph);
    CGameComponent_PhysicsSystem* physics = CGameFramework::Game->PhysicsSystem.Get();
    ASSERT_NE(physics, nullptr);
    EXPECT_NE(physics->GetWorld(*world), nullptr);

    // Not the current world: the widget advances it, once a frame.
    const double before = world->WorldTime;
    widget->Update(0.25f);
    EXPECT_NEAR(world->WorldTime - before, 0.25, 1e-6);
    // A current world is advanced by the game, so the widget must keep out: the total stays at
    // 0.25 instead of reaching 0.5.
    CGameFramework::Game->SetCurrentWorld(world);
    widget->Update(0.25f);
    EXPECT_NEAR(world->WorldTime - before, 0.25, 1e-6);
    // Cleared before the close, which destroys the world the game would otherwise still point to.
    CGameFramework::Game->SetCurrentWorld(nullptr);

    CaptureStdoutOf([&] { widget->OnClosed(); });
    EXPECT_EQ(widget->GetWorld(), nullptr);
    // The file still exists, so a null here shows that the world was taken out and that this
    // look-up does not load it again.
    EXPECT_EQ(Worlds()->GetWorld(file, false), nullptr);
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraphByName(file.GetRelativePathName(false)), nullptr);
}

// The loaded world is activated on show, so its bodies join the physics world made for it, which is neither the
// current world's nor shared with it: rays in it hit the level's box, rays in the current world's do not.
TEST_F(UIWorldViewportWidgetTest, TheLoadedWorldIsActivatedWithItsBodiesInItsOwnPhysicsWorld)
{
    OpenWindow();
    CGameComponent_PhysicsSystem* physics = CGameFramework::Game->PhysicsSystem.Get();
    ASSERT_NE(physics, nullptr);
    // Stands for the level the player is in, with a physics world of its own that must stay
    // separate.
    CWorld current;
    current.SetGame(CGameFramework::Game);
    CPhysicsWorldBase* currentPhysics = physics->CreateWorld(10000.0f, 10000.0f);
    ASSERT_NE(currentPhysics, nullptr);
    physics->AddWorld(*currentPhysics, current);
    CGameFramework::Game->SetCurrentWorld(&current);

    // The object sits at x = 5 and its box runs from -1 to 1 on each axis, so in the world it
    // covers x from 4 to 6 and z from -1 to 1.
    Folder.WriteFile("levels/box.xml", "<world><object class='CWorldObject'><Position x='5' y='0' z='0'/>"
                                       "<object class='CObjectComponent_Physics'><Primitives><Box>"
                                       "<Position x='-1' y='-1' z='-1'/><Size x='2' y='2' z='2'/></Box></Primitives>"
                                       "</object></object></world>");
    CUIWorldViewportWidget* widget = WorldWidget("worldfile='levels/box.xml'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    CWorld* world = widget->GetWorld();
    ASSERT_NE(world, nullptr);
    CPhysicsWorldBase* own = physics->GetWorld(*world);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, currentPhysics);

    // The file holds a single object, so the last non-null entry is the box.
    CWorldObjectBase* box = nullptr;
    for (const auto& object : world->GetObjects())
        if (object)
            box = object.Get();
    ASSERT_NE(box, nullptr);
    CObjectComponentBase* body = box->GetObjectComponent(Class_CObjectComponent_Physics);
    ASSERT_NE(body, nullptr);
    // An object that is loaded but not activated would leave the physics world without its body.
    EXPECT_TRUE(body->IsActive());
    CMemScratchPad pad(0x4000);
    {
        // The result set takes its memory from the pad; the block ends its life before the next
        // one is made.
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        EXPECT_EQ(own->GetAllElements(hits), 1u);
    }
    {
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        // The ray runs down the z axis at x = 5, straight through the middle of the box.
        EXPECT_TRUE(own->RayCast(C3DVector(5, 0, 10), C3DVector(5, 0, -10), hits));
    }
    {
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        // The same ray in the current world finds nothing, which rules out a physics world shared
        // by the two.
        EXPECT_FALSE(currentPhysics->RayCast(C3DVector(5, 0, 10), C3DVector(5, 0, -10), hits));
    }

    // Closing takes the world's physics world away with it; the current world keeps its own.
    CaptureStdoutOf([&] { widget->OnClosed(); });
    EXPECT_EQ(physics->GetWorld(current), currentPhysics);
    // The current world is a local variable, so the game and the physics system must let go of it
    // before the test returns.
    CGameFramework::Game->SetCurrentWorld(nullptr);
    physics->RemoveWorld(*currentPhysics);
}

TEST_F(UIWorldViewportWidgetTest, WithoutALoadableWorldFileItIsAPlainViewport)
{
    OpenWindow();
    // No file named at all, then a file that does not exist. Both end as a viewport without a
    // world, but the second must say so in the log.
    for (const char* attributes : {"", "worldfile='levels/missing.xml'"})
    {
        CUIWorldViewportWidget* widget = WorldWidget(attributes);
        std::string log = CaptureStdoutOf([&] { widget->Show(nullptr); });
        EXPECT_EQ(widget->GetWorld(), nullptr) << attributes;
        EXPECT_NE(widget->GetViewport(), nullptr) << attributes;
        if (*attributes)
        {
            EXPECT_NE(log.find("could not load"), std::string::npos) << log;
        }
        // Removes the viewport 'W', so the second round creates its own.
        CaptureStdoutOf([&] { widget->OnClosed(); });
    }
}

TEST_F(UIWorldViewportWidgetTest, AWorldFoundOpenIsShownButNeverTornDown)
{
    OpenWindow();
    Folder.WriteFile("levels/mini.xml", "<world></world>");
    const CFile file(CString("levels/mini.xml"));
    CWorld* open = nullptr;
    // The world is opened by the test, not by the widget, and that decides who may close it.
    CaptureStdoutOf([&] { open = CWorld::LoadWorld(file); });
    ASSERT_NE(open, nullptr);
    // A reference of the test's own, which keeps the world alive until the last checks.
    CSmartPointer<CWorld> held = open;
    Worlds()->AddWorld(*open);
    // A local object registered with a static manager, so it has to be unregistered before the
    // test ends.
    CSceneGraph graph;
    graph.SetName(CString("opened"));
    CGameFramework::SceneGraphManager.RegisterSceneGraph(open, graph);

    CUIWorldViewportWidget* widget = WorldWidget("worldfile='levels/mini.xml'");
    CaptureStdoutOf([&] { widget->Show(nullptr); });
    EXPECT_EQ(widget->GetWorld(), open);
    // The widget takes over the name of the graph already registered for the world, in place of
    // one made from the file's path.
    EXPECT_EQ(widget->SceneGraphName, CString("opened"));
    EXPECT_EQ(widget->GetViewport()->GetSceneGraph(), &graph);
    CaptureStdoutOf([&] { widget->OnClosed(); });
    // Still registered after the close: the widget gives back only what it loaded itself.
    EXPECT_EQ(Worlds()->GetWorld(file, false), open);
    EXPECT_EQ(held.Get(), open);
    // Undone by hand, since the widget leaves an opened world and its graph in place.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(open);
    Worlds()->RemoveWorld(*open);
}

// The engine's default viewport layout, as shipped: the world for player 0 through its player camera, the UI over it
// and the debug screens over both, each over the whole render area whatever its shape; the two over the world clear
// only depth.
TEST_F(UIViewportWidgetTest, TheDefaultLayoutStacksTheWorldTheUIAndTheDebugViewportsOverTheWholeWindow)
{
    OpenWindow();
    std::ifstream file(std::string(TEST_DATA_DIR) + "/../../resources/basic/ui/defaultviewportlayout.obx");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives an empty text, so this stops the test before it checks an
    // empty layout.
    ASSERT_FALSE(text.empty());
    CSmartPointer<CUIScreen> layout = new CUIScreen(CString("layout"));
    ReadWidget(*layout, text);
    // Wider than the layout's own 480 x 320.
    layout->SetRenderResolution(C2DVector(1024, 600));
    // A player camera under the property path the layout is expected to name; the check for it
    // comes after the update.
    CSmartPointer<CWorldObject> holder = new CWorldObject(CIndexedString("cam", CIndexedString::NoNumber));
    auto* camera = new CObjectComponent_Camera();
    holder->AddObjectComponent(*camera, true);
    CGameFramework::Game->GetGameProperties().SetProperty(CString("game.cameras.playercam0"),
                                                          CProperty_ObjectReference(holder.Get()));
    CaptureStdoutOf([&] { layout->Show(nullptr); });
    // The update sets the rectangles and adds the camera; Show alone would leave both undone.
    layout->Update(0.1f);

    const struct
    {
        const char* Name;
        const char* SceneGraph;
        unsigned Flags;
        const CPlayer* Player;
    } expected[] = {{"player0", "GameWorld", 7, Views->GetPlayerManager()->GetPlayer(0)},
                    {"uiview", "UI", 2, nullptr},
                    {"Debug", "Debug", 2, nullptr}};
    // The index gives the drawing order from back to front: the world, then the UI, then the debug
    // screens.
    ASSERT_EQ(Views->GetNumViewports(), 3u);
    for (unsigned i = 0; i < 3; ++i)
    {
        const auto& e = expected[i];
        CViewport* viewport = Views->GetViewport(i);
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(viewport->GetName(), CString(e.Name)) << i;
        const CSceneGraph* graph = CGameFramework::SceneGraphManager.GetSceneGraphByName(CString(e.SceneGraph));
        EXPECT_EQ(viewport->GetSceneGraph(), graph) << e.Name;
        EXPECT_EQ(viewport->ClearFlags, e.Flags) << e.Name;
        EXPECT_EQ(viewport->GetPlayer(), e.Player) << e.Name;
        const C2DBounds bounds = Rectangle(*viewport);
        EXPECT_FLOAT_EQ(bounds.MinX, 0.0f) << e.Name;
        EXPECT_FLOAT_EQ(bounds.MinY, 0.0f) << e.Name;
        // The rectangles start at 0, so the upper corner is also the size: the full 1024 x 600,
        // not the layout's 480 x 320.
        EXPECT_FLOAT_EQ(bounds.MaxX, 1024.0f) << e.Name;
        EXPECT_FLOAT_EQ(bounds.MaxY, 600.0f) << e.Name;
    }
    // The player camera belongs to the world's viewport; the UI's viewport must not have picked it
    // up.
    ASSERT_EQ(Views->GetViewport(0)->GetCameras().size(), 1u);
    EXPECT_EQ(Views->GetViewport(0)->GetCameras()[0].Camera.Get(), camera);
    EXPECT_TRUE(Views->GetViewport(1)->GetCameras().empty());
    CaptureStdoutOf([&] { layout->Close(); });
    // Close is called without OnClosed, so the viewports are removed here, while the camera and
    // its holder still exist.
    Views->RemoveAllViewports();
}

// [SECTION] Mesh view

#include "framework/UI/UIMeshView.h"
#include "framework/graphics/ResourceObject_Material.h"

namespace
{
// Adds the mesh view, which builds a scene graph, viewport and camera of its own around one mesh.
// The tests need a mesh file on disk and a resource manager that is emptied afterwards.
class UIMeshViewTest : public UIViewportWidgetTest
{
protected:
    void SetUp() override
    {
        UIViewportWidgetTest::SetUp();
        // One triangle in OBJ form: three positions sharing one texture coordinate and one normal,
        // in a single group.
        Folder.WriteFile("figure.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng a\nf 1/1/1 2/1/1 3/1/1\n");
    }
    void TearDown() override
    {
        UIViewportWidgetTest::TearDown();
        // The resource manager is static, so meshes loaded from this test's folder are dropped
        // once the widgets using them are gone.
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }
    CUIMeshView* MeshView(const std::string& xml)
    {
        auto* view = new CUIMeshView(CString("mesh"));
        // Takes a whole element instead of attributes alone, because position, rotation and speed
        // are child elements.
        ReadWidget(*view, xml);
        view->SetBounds(0.0f, 0.0f, 480.0f, 80.0f);
        Screen->AddChild(view, -1);
        return view;
    }
    // Read back from the mesh's quaternion, so it comes in radians and wrapped to half a turn
    // either way.
    static float Yaw(const CUIMeshView& view) { return view.GetMeshObject()->Rotation.ToEuler().Yaw; }
    static float Degrees(float degrees) { return degrees * 3.14159265f / 180.0f; }
};
} // namespace

TEST_F(UIMeshViewTest, AShownViewHasItsOwnSceneGraphViewportAndCameraUntilClosed)
{
    OpenWindow();
    CUIMeshView* view = MeshView("<object WidgetName='figure' resource='figure.obj'/>");
    ASSERT_NE(view->GetMeshResource(), nullptr);
    // The mesh object exists before the first Show and stays the same through both rounds; what
    // changes is the scene graph it is in.
    CGraphicsObject_SegmentedMesh* mesh = view->GetMeshObject();
    EXPECT_FALSE(mesh->CullingEnabled);
    EXPECT_EQ(mesh->GetPriorityGroup(), CIndexedString("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber));
    // The name is built from the class and the widget's name, and serves both the scene graph and
    // the viewport.
    const CString name("CUIMeshView_figure");
    for (int show = 0; show < 2; ++show)
    {
        SCOPED_TRACE(show);
        CaptureStdoutOf([&] { view->Show(nullptr); });
        CSceneGraph* graph = view->GetSceneGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->GetName(), name);
        // The view is the key for its graph, so two views of one resource keep separate graphs.
        EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(view), graph);
        EXPECT_EQ(mesh->GetSceneGraph(), graph);
        EXPECT_EQ(mesh->GetMeshResource(), view->GetMeshResource());
        CViewport* viewport = Views->GetViewportByName(name);
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(viewport, view->GetViewport());
        EXPECT_EQ(viewport->GetSceneGraph(), graph);
        CStandardCamera* camera = view->GetOwnCamera();
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(viewport->GetCameras().size(), 1u);
        // The view's own camera is put into the viewport by Show, with no need for a camera
        // property or an update.
        EXPECT_EQ(viewport->GetCameras()[0].Camera.Get(), camera->GetCameraComponent());
        EXPECT_FLOAT_EQ(viewport->GetCameras()[0].TargetWeight, 1.0f);
        EXPECT_FLOAT_EQ(camera->GetPosition().X, 0.0f);

        view->Update(0.1f);
        // Without a MeshPosition the mesh is placed 300 along x, ahead of a camera that stays at x
        // = 0.
        EXPECT_FLOAT_EQ(mesh->Position.X, 300.0f);
        EXPECT_EQ(mesh->GetPose(), view->GetMeshResource()->GetSkeletalPose());

        CaptureStdoutOf([&] { view->OnClosed(); });
        // The graph, camera and viewport go, but the mesh object is merely taken out of its graph,
        // ready for the next Show.
        EXPECT_EQ(view->GetSceneGraph(), nullptr);
        EXPECT_EQ(view->GetOwnCamera(), nullptr);
        EXPECT_EQ(Views->GetViewportByName(name), nullptr);
        EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(view), nullptr);
        EXPECT_EQ(mesh->GetSceneGraph(), nullptr);
        // Leaves the view closed, so that the second round's Show starts afresh.
        view->Close();
    }
}

TEST_F(UIMeshViewTest, ASpinningMeshTurnsAtItsRateAndAStillOneShowsTheRotationItIsGiven)
{
    OpenWindow();
    const CQuaternion given(CEulerRotation(Degrees(45), 0, 0));
    // Spinning: 30 degrees a second from the XML's rotation, wrapping at 180; SetMeshRotation shows nothing.
    CUIMeshView* spinning =
        MeshView("<object resource='figure.obj'><MeshRotSpeed yaw='30' pitch='0' roll='0'/>"
                 "<MeshRotation yaw='90' pitch='0' roll='0'/></object>");
    CaptureStdoutOf([&] { spinning->Show(nullptr); });
    spinning->Update(1.0f);
    // One second at 30 degrees on top of the 90 from the XML gives 120.
    EXPECT_NEAR(Yaw(*spinning), Degrees(120), 1e-4f);
    spinning->SetMeshRotation(given);
    for (int i = 0; i < 3; ++i)
        spinning->Update(1.0f);
    // Three more seconds make 120 + 90 = 210, which reads as 210 - 360 = -150. Had the given 45
    // been taken up, the result would be 135.
    EXPECT_NEAR(Yaw(*spinning), Degrees(-150), 1e-4f);

    // At or below 0.001 rad/s (0.05 degrees a second is less) the mesh holds the given rotation from the next frame.
    CUIMeshView* still = MeshView("<object WidgetName='still' resource='figure.obj'>"
                                  "<MeshRotSpeed yaw='0.05' pitch='0' roll='0'/></object>");
    // This view has a name of its own, and so a graph and viewport apart from the spinning one's.
    CaptureStdoutOf([&] { still->Show(nullptr); });
    still->Update(1.0f);
    EXPECT_NEAR(Yaw(*still), 0.0f, 1e-5f);
    still->SetMeshRotation(given);
    // SetMeshRotation only stores the value; the mesh still has its old rotation until the next
    // update.
    EXPECT_NEAR(Yaw(*still), 0.0f, 1e-5f);
    still->Update(1.0f);
    EXPECT_NEAR(Yaw(*still), Degrees(45), 1e-4f);
    CaptureStdoutOf([&] {
        spinning->OnClosed();
        still->OnClosed();
    });
}

TEST_F(UIMeshViewTest, TheMaterialKeepsPassZerosDepthSettingsAndBecomesTheMeshs)
{
    OpenWindow();
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("skin"));
    // Set before the material is handed over, so the checks show whether SetMaterial changed pass
    // 0.
    material->EnableDepthWrite(true, 0);
    material->SetDepthTestFunction(RSZTEST_LEqual, 0);
    CUIMeshView* view = MeshView("<object resource='figure.obj'/>");
    view->SetMaterial(material.Get());
    EXPECT_EQ(view->GetMaterial(), material.Get());
    EXPECT_TRUE(material->IsDepthWriteEnabled(0));
    EXPECT_EQ(material->GetDepthTestFunction(0), RSZTEST_LEqual);
    CaptureStdoutOf([&] { view->Show(nullptr); });
    // The material reaches the mesh object as its material 0 once the view is shown.
    EXPECT_EQ(view->GetMeshObject()->GetMaterial(0), material.Get());
    view->SetMaterial(nullptr);
    EXPECT_EQ(view->GetMaterial(), nullptr);
    CaptureStdoutOf([&] { view->OnClosed(); });
}

// The view draws over the UI's viewport, so it must give way where a screen above draws (a pause screen's panel, its
// dimming) and go with its own screen; a screen above that draws elsewhere, or only shows, leaves it.
TEST_F(UIMeshViewTest, TheViewIsDrawnOnlyWhileItsScreenIsShownAndNoScreenAboveDrawsOverIt)
{
    OpenWindow();
    CUIMeshView* view = MeshView("<object WidgetName='figure' resource='figure.obj'/>");
    // Goes through the UI manager instead of calling Show, because the view asks which screens lie
    // above its own.
    CaptureStdoutOf([&] { UI->ShowScreen(*Screen, CString("start"), -1, false); });
    ASSERT_NE(view->GetViewport(), nullptr);
    view->Update(0.0f);
    EXPECT_TRUE(view->GetViewport()->Visible);

    CSmartPointer<CUIScreen> above = new CUIScreen(CString("pause"));
    // The same size as the lower screen, so rectangles of the two can be compared directly.
    above->SetRenderResolution(C2DVector(480, 320));
    auto* panel = new CUIWidget(CString("panel"));
    panel->SetBounds(100.0f, 40.0f, 200.0f, 200.0f);
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("panel"));
    auto* holder = new CUIWidget(CString("holder"));
    // The holder covers everything but has no material, so it must not hide the view. The panel
    // inside it can be found only by going down into children.
    holder->SetBounds(0.0f, 0.0f, 480.0f, 320.0f);
    holder->AddChild(panel, -1);
    above->AddChild(holder, -1);
    CaptureStdoutOf([&] { UI->ShowScreen(*above, CString("pause"), -1, false); });
    struct SCase
    {
        const char* What;
        float PanelTop;
        bool Material, PanelShown, ViewShown;
        bool Visible;
    } cases[] = {
        {"a panel with nothing to draw", 40.0f, false, true, true, true},
        {"a drawn panel over the view", 40.0f, true, true, true, false},
        {"the panel below the view", 90.0f, true, true, true, true},
        {"the panel hidden", 40.0f, true, false, true, true},
        {"the view itself hidden", 90.0f, true, true, false, false},
    };
    // The view fills y from 0 to 80. A panel starting at 40 overlaps it and one starting at 90
    // does not, and the overlap counts only while the panel is shown and has a material.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        panel->SetBounds(100.0f, c.PanelTop, 200.0f, 200.0f);
        panel->SetMaterial(c.Material ? material.Get() : nullptr);
        panel->SetVisible(c.PanelShown);
        view->SetVisible(c.ViewShown);
        // Visibility is worked out anew in Update; moving or hiding the panel has no effect before
        // that.
        view->Update(0.0f);
        EXPECT_EQ(view->GetViewport()->Visible, c.Visible);
    }
    // Brings back a state in which the view is drawn, so that hiding its screen is the one reason
    // left for it to vanish.
    view->SetVisible(true);
    panel->SetMaterial(nullptr);
    // Its screen hidden and gone out, the view goes with it.
    UI->HideScreen(*Screen);
    // Hiding runs as a transition over several frames, so the manager is stepped until it has
    // ended.
    for (int frame = 0; frame < 3; ++frame)
        CaptureStdoutOf([&] { UI->Update(0.1f); });
    view->Update(0.0f);
    // The viewport still exists and is only switched off; removing it is left to the close.
    ASSERT_NE(view->GetViewport(), nullptr);
    EXPECT_FALSE(view->GetViewport()->Visible);
}

TEST_F(UIMeshViewTest, WithoutAResourceOrAWindowNothingIsMade)
{
    // No resource: no scene graph; the plain viewport part still works.
    OpenWindow();
    // Without a mesh there is no name built from the widget, so the viewport name comes from the
    // attribute.
    CUIMeshView* bare = MeshView("<object viewportname='bare'/>");
    CaptureStdoutOf([&] { bare->Show(nullptr); });
    EXPECT_EQ(bare->GetSceneGraph(), nullptr);
    EXPECT_EQ(bare->GetMeshObject()->GetSceneGraph(), nullptr);
    // An update without a graph or a mesh resource must get by on the viewport alone.
    bare->Update(0.1f);
    CaptureStdoutOf([&] { bare->OnClosed(); });

    // A resource that is no mesh is none, and a template's resource is dropped when the instance names none.
    CUIMeshView* view = MeshView("<object resource='figure.obj'/>");
    // The second read plays the instance over its template: an absent attribute clears the mesh
    // that was set before.
    ReadWidget(*view, "<object/>");
    EXPECT_EQ(view->GetMeshResource(), nullptr);
    Folder.WriteFile("notamesh.txt", "hello");
    ReadWidget(*view, "<object resource='notamesh.txt'/>");
    EXPECT_EQ(view->GetMeshResource(), nullptr);

    // No client window: no viewport and no camera, though the scene graph is made.
    App.reset();
    CUIMeshView* windowless = MeshView("<object WidgetName='nowindow' resource='figure.obj'/>");
    CaptureStdoutOf([&] { windowless->Show(nullptr); });
    EXPECT_EQ(windowless->GetViewport(), nullptr);
    // The camera exists to be put into the viewport, so without one it is not made either.
    EXPECT_EQ(windowless->GetOwnCamera(), nullptr);
    windowless->Update(0.1f);
    CaptureStdoutOf([&] { windowless->OnClosed(); });
}

TEST_F(UIMeshViewTest, ACameraPropertysCameraIsAddedBesideItsOwnAndOutlivesTheClose)
{
    OpenWindow();
    CSmartPointer<CWorldObject> holder = new CWorldObject(CIndexedString("cam", CIndexedString::NoNumber));
    // Held separately from its object, so the last check can compare the pointer after the view
    // has closed.
    CSmartPointer<CObjectComponent_Camera> camera = new CObjectComponent_Camera();
    holder->AddObjectComponent(*camera, true);
    CGameFramework::Game->GetGameProperties().SetProperty(CString("game.cameras.menu"),
                                                          CProperty_ObjectReference(holder.Get()));
    CUIMeshView* view = MeshView("<object resource='figure.obj' CameraProperty='game.cameras.menu'/>");
    CaptureStdoutOf([&] { view->Show(nullptr); });
    view->Update(0.1f);
    ASSERT_NE(view->GetViewport(), nullptr);
    // The view's own camera and the property's: adding the second does not replace the first.
    EXPECT_EQ(view->GetViewport()->GetCameras().size(), 2u);
    EXPECT_TRUE(view->GetViewport()->ContainsCamera(*camera));
    CaptureStdoutOf([&] { view->OnClosed(); });
    // Closing removes the viewport but leaves a camera it did not create attached to its object.
    EXPECT_EQ(holder->GetObjectComponent(Class_CObjectComponent_Camera), camera.Get());
}

TEST_F(UIMeshViewTest, TheXmlIsWrittenWholeAndReadBack)
{
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CUIMeshView")));
    ASSERT_NE(dynamic_cast<CUIMeshView*>(made.get()), nullptr);
    CUIMeshView* view = MeshView("<object resource='figure.obj'><MeshPosition x='10' y='20' z='30'/>"
                                 "<MeshRotSpeed yaw='15' pitch='0' roll='0'/>"
                                 "<MeshRotation yaw='60' pitch='0' roll='0'/></object>");
    CXmlElement element(CString("object"));
    view->WriteToXML(element, true);
    auto copy = std::make_unique<CUIMeshView>(CString("copy"));
    // The copy takes the mesh from the same resource manager, which is why the two pointers can be
    // compared below.
    CaptureStdoutOf([&] { copy->ReadFromXML(element); });
    EXPECT_EQ(copy->GetMeshResource(), view->GetMeshResource());
    EXPECT_NEAR(copy->GetMeshRotation().ToEuler().Yaw, Degrees(60), 1e-4f);
    OpenWindow();
    CaptureStdoutOf([&] { copy->Show(nullptr); });
    // Two seconds at 15 degrees on top of 60 give 90, so one update checks both the rotation and
    // the speed that were read back.
    copy->Update(2.0f);
    EXPECT_FLOAT_EQ(copy->GetMeshObject()->Position.Z, 30.0f);
    EXPECT_NEAR(copy->GetMeshObject()->Rotation.ToEuler().Yaw, Degrees(90), 1e-4f);
    CaptureStdoutOf([&] { copy->OnClosed(); });

    // Without a resource the no-file constant is written, as for any other resource attribute.
    CUIMeshView* bare = MeshView("<object/>");
    CXmlElement bareElement(CString("object"));
    bare->WriteToXML(bareElement, true);
    CXmlElement expected(CString("object"));
    // Puts the constant through an attribute of its own, so both sides are compared in the form
    // the XML stores.
    expected.setAttribute("resource", CFile::NonExistant);
    // The fallbacks "x" and "y" differ, so two missing attributes would not pass as equal.
    EXPECT_EQ(bareElement.getStringAttribute("resource", CString("x")),
              expected.getStringAttribute("resource", CString("y")));
}
