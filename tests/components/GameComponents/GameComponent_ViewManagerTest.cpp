// The view manager: its sorted viewport list, cameras added and weighted across the viewports of a player, the
// player cameras it makes from templates when a local player's object enters the world, and its script functions.

#include "framework/components/GameComponents/GameComponent_ViewManager.h"

#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Views and Players are borrowed from the framework, so they are valid between SetUp and TearDown
// only.
class ViewManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Views = Game->ViewManager.Get();
        Players = CGameFramework::StaticGetPlayerManager();
    }
    void TearDown() override
    {
        // The script is dropped before the framework it calls into. The resource manager is static
        // and outlives the framework, so its resources are deleted separately, after the
        // framework, to keep them out of the next test.
        Script.reset();
        CaptureStdoutOf([&] {
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // Name and key are set before adding, because the list places the viewport by the key it has
    // at that moment. A null player makes a viewport that belongs to nobody.
    CViewport* AddViewport(const char* name, float key, const CPlayer* player)
    {
        auto* viewport = new CViewport;
        viewport->SetName(name);
        viewport->SortKey = key;
        Views->AddViewport(viewport, player);
        return viewport;
    }
    // Gives -1 for a camera the viewport does not hold. That differs from 0, the weight of a
    // camera that is listed but contributes nothing.
    static float WeightIn(const CViewport& viewport, const CObjectComponent_Camera& camera)
    {
        for (const CWeightedCamera& entry : viewport.GetCameras())
            if (entry.Camera.Get() == &camera)
                return entry.Weight;
        return -1.0f;
    }
    // Runs a script function of the framework's registration with the arguments.
    std::string Run(const std::string& text, CManagedPropertyArray& args)
    {
        // The text becomes the body of a Lua function with the parameters a, b and c; arguments
        // left out arrive as nil. What is printed while opening and calling is returned, so a test
        // can search it for errors.
        Resource.reset(new CResourceObject_Script("test.lua"));
        Text = "function Test(a, b, c) " + text + " end\n";
        Resource->SetText(&Text[0], static_cast<unsigned int>(Text.size()), false);
        Script.reset(new CScript);
        CAppScriptRegisterer registerer(Game);
        return CaptureStdoutOf([&] {
            EXPECT_TRUE(Script->Open(&registerer, nullptr, *Resource, "test.lua"));
            Script->CallVoidFunction("Test", args);
        });
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_ViewManager* Views = nullptr;
    CGameComponent_PlayerManager* Players = nullptr;
    std::string Text;
    std::unique_ptr<CResourceObject_Script> Resource;
    std::unique_ptr<CScript> Script;
};
} // namespace

// [SECTION] Viewport list

TEST_F(ViewManagerTest, ViewportsAreKeptInAscendingSortKeyAndEqualKeysKeepTheirOrder)
{
    // Added with the keys 2, 1 and 1. The second viewport of key 1 goes behind the first, which
    // gives oneA, oneB, two.
    CViewport* two = AddViewport("two", 2.0f, nullptr);
    CViewport* oneA = AddViewport("oneA", 1.0f, nullptr);
    CViewport* oneB = AddViewport("oneB", 1.0f, nullptr);
    ASSERT_EQ(Views->GetNumViewports(), 3u);
    EXPECT_EQ(Views->GetViewport(0), oneA);
    EXPECT_EQ(Views->GetViewport(1), oneB);
    EXPECT_EQ(Views->GetViewport(2), two);
    // An index past the end gives null, and so does a name that differs in case.
    EXPECT_EQ(Views->GetViewport(3), nullptr);
    EXPECT_EQ(Views->GetViewportByName("oneB"), oneB);
    EXPECT_EQ(Views->GetViewportByName("oneb"), nullptr);

    // Added again: one entry, with the new player.
    const CPlayer* player = Players->GetPlayer(0);
    Views->AddViewport(two, player);
    EXPECT_EQ(Views->GetNumViewports(), 3u);
    EXPECT_EQ(two->GetPlayer(), player);
    EXPECT_EQ(Views->GetPlayerViewport(*player), two);
    // The overload for a number takes the player's index and must agree with the one that takes
    // the player.
    EXPECT_EQ(Views->GetPlayerViewport(0u), two);
    EXPECT_EQ(Views->GetCurrentView(*player), &two->GetClientView());

    // After this call oneA is the single active viewport, although three are listed.
    Views->ActivateViewport(*oneA, true);
    std::vector<CViewport*> active;
    Views->GetActiveViewports(active);
    EXPECT_EQ(active, std::vector<CViewport*>{oneA});
    Views->RemoveViewport(*oneA);
    // With oneA gone, the others move up and keep their order.
    EXPECT_EQ(Views->GetViewport(0), oneB);
    Views->RemoveAllViewports();
    EXPECT_EQ(Views->GetNumViewports(), 0u);
}

// [SECTION] Cameras across viewports

TEST_F(ViewManagerTest, WeightsReachEveryViewportForNoPlayerButAddingOnlyThoseOfNoPlayer)
{
    const CPlayer* player = Players->GetPlayer(0);
    CViewport* mine = AddViewport("mine", 0.0f, player);
    CViewport* nobodys = AddViewport("nobodys", 0.0f, nullptr);
    CSmartPointer<CObjectComponent_Camera> camera = new CObjectComponent_Camera();
    // Null stands here for the viewports without a player, not for all of them, so mine stays
    // without the camera.
    Views->AddCamera(*camera, nullptr, 0.5f);
    EXPECT_FALSE(mine->ContainsCamera(*camera));
    EXPECT_EQ(WeightIn(*nobodys, *camera), 0.5f);
    Views->AddCamera(*camera, player, 0.25f);
    EXPECT_EQ(WeightIn(*mine, *camera), 0.25f);
    // The camera is in both viewports by now; the answer is the player of the one that has a
    // player.
    EXPECT_EQ(Views->GetCameraPlayer(camera.Get()), player);

    // Unlike in AddCamera, null reaches the player's viewport too. The weights 0.25 and 0.5 are
    // both to become 1 with a blend time of 0, and they are read after PostWorldUpdate, which
    // carries out the blending.
    Views->SetCameraWeight(*camera, nullptr, 1.0f, 0.0f);
    Views->PostWorldUpdate(0.01f);
    EXPECT_EQ(WeightIn(*mine, *camera), 1.0f);
    EXPECT_EQ(WeightIn(*nobodys, *camera), 1.0f);
    EXPECT_EQ(Views->GetActivePlayerCamera(player), camera.Get());
    EXPECT_EQ(Views->GetDefaultPlayerCamera(0), camera.Get());

    std::vector<CObjectComponent_Camera*> cameras;
    Views->GetActiveCameras(cameras);
    // It is one camera, counted once for each of the two viewports that hold it.
    EXPECT_EQ(cameras.size(), 2u);
    // Deactivating and activating a camera work through the Active flag of the viewports that hold
    // it.
    Views->DeactivateCamera(camera.Get());
    EXPECT_FALSE(mine->Active);
    Views->ActivateCamera(camera.Get(), true);
    EXPECT_TRUE(mine->Active && nobodys->Active);
    // One call takes the camera out of both viewports, after which there is no active camera left
    // to report.
    Views->RemoveCamera(*camera);
    EXPECT_FALSE(mine->ContainsCamera(*camera) || nobodys->ContainsCamera(*camera));
    EXPECT_EQ(Views->GetActivePlayerCamera(nullptr), nullptr);
}

// [SECTION] Script functions

TEST_F(ViewManagerTest, ActivateCameraWithoutBlendTimeSwitchesAtTheFirstMillisecond)
{
    CViewport* mine = AddViewport("mine", 0.0f, Players->GetPlayer(0));
    CSmartPointer<CStandardCamera> old = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    CSmartPointer<CStandardCamera> next = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    // The old camera starts with full weight, so the blend has something to take over from.
    mine->AddCamera(*old->GetCameraComponent(), 1.0f);
    CManagedPropertyArray args;
    args.AddObject(next.Get());
    // The two numbers are the player's index and the blend time in seconds.
    args.AddInt(0);
    args.AddInt(0);
    const std::string log = Run("ActivateCamera(a, b, c)", args);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The script call just starts the blend: the new camera is listed with weight 0 until
    // PostWorldUpdate runs.
    EXPECT_EQ(WeightIn(*mine, *next->GetCameraComponent()), 0.0f);
    // A blend time of 0 is treated as one millisecond. After 0.0005 seconds the switch is not
    // complete; another 0.001 makes 0.0015, which is past the end, and the weights are exactly 1
    // and 0.
    Views->PostWorldUpdate(0.0005f);
    EXPECT_LT(WeightIn(*mine, *next->GetCameraComponent()), 1.0f);
    Views->PostWorldUpdate(0.001f);
    EXPECT_EQ(WeightIn(*mine, *next->GetCameraComponent()), 1.0f);
    EXPECT_EQ(WeightIn(*mine, *old->GetCameraComponent()), 0.0f);

    // And back over a second.
    CManagedPropertyArray back;
    back.AddObject(next.Get());
    back.AddInt(0);
    back.AddInt(1);
    Run("DeactivateCamera(a, b, c)", back);
    // Half of the one second has passed, so the weight is split evenly: the old camera gains what
    // the deactivated one loses.
    Views->PostWorldUpdate(0.5f);
    EXPECT_NEAR(WeightIn(*mine, *next->GetCameraComponent()), 0.5f, 1e-5f);
    EXPECT_NEAR(WeightIn(*mine, *old->GetCameraComponent()), 0.5f, 1e-5f);
}

TEST_F(ViewManagerTest, SetViewportVisibleSetsEveryViewportOfThatName)
{
    CViewport* a = AddViewport("Main", 0.0f, nullptr);
    CViewport* b = AddViewport("Main", 1.0f, nullptr);
    CViewport* other = AddViewport("Other", 2.0f, nullptr);
    CManagedPropertyArray args;
    args.AddString("Main");
    // Both viewports named Main have to change; stopping at the first match would leave b visible.
    Run("SetViewportVisible(a, false)", args);
    EXPECT_FALSE(a->Visible);
    EXPECT_FALSE(b->Visible);
    EXPECT_TRUE(other->Visible);
    CManagedPropertyArray nowhere;
    nowhere.AddString("Nowhere");
    Run("SetViewportVisible(a, false)", nowhere);
    // A name that matches nothing leaves the viewport as it was.
    EXPECT_TRUE(other->Visible);
}

TEST_F(ViewManagerTest, SetCameraAsDefaultAndSetCameraFocusObjectFromScripts)
{
    CViewport* mine = AddViewport("mine", 0.0f, Players->GetPlayer(0));
    CSmartPointer<CPlayerCamera> camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    CManagedPropertyArray args;
    args.AddObject(camera.Get());
    args.AddObject(focus.Get());
    // The viewport holds no camera before this. Making the camera the default also puts it into
    // the viewport, which is why one camera is counted at the end.
    Run("SetCameraAsDefault(a, 0) SetCameraFocusObject(a, b)", args);
    EXPECT_EQ(mine->GetDefaultCamera(), camera->GetCameraComponent());
    EXPECT_EQ(camera->GetFocusObject(), focus.Get());
    // An object without a camera component changes nothing.
    CManagedPropertyArray plain;
    plain.AddObject(focus.Get());
    Run("ActivateCamera(a, 0, 0) SetCameraAsDefault(a, 0)", plain);
    EXPECT_EQ(mine->GetCameras().size(), 1u);
}

// [SECTION] Player cameras

TEST_F(ViewManagerTest, EachLocalPlayerEnteringTheWorldGetsACameraAtItsTemplateOffset)
{
    // The position in the template serves as the offset from the player's object, and the near
    // plane is a value by which a copy of this template can be recognised.
    Folder.WriteFile("resources/cam.obx", "<object class='CPlayerCamera' NearPlane='0.5'>"
                                          "<Position x='0' y='-300' z='200'/></object>");
    Folder.WriteFile("resources/plain.obx", "<object class='CObjectBase'/>");
    // Three templates are named and one is kept. The first is accepted although its element and
    // attribute are written in another case; the second is not a camera, and the third names a
    // file that the test never writes.
    CXmlDocument document{CString("<GameComponent><playercameratemplate RESOURCE='resources/cam.obx'/>"
                                  "<PlayerCameraTemplate Resource='resources/plain.obx'/>"
                                  "<PlayerCameraTemplate Resource='resources/missing.obx'/></GameComponent>"),
                          CCryptoEncoder()};
    std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
    CaptureStdoutOf([&] { Views->ReadFromXML(*element); });
    ASSERT_EQ(Views->GetNumPlayerCameraTemplates(), 1u);
    CXmlElement written(CString("GameComponent"));
    Views->WriteToXML(written, true);
    const CXmlElement* child = written.getChildByName(CString("PlayerCameraTemplate"));
    ASSERT_NE(child, nullptr);
    EXPECT_NE(std::string(child->getStringAttribute("resource", CString::EmptyString).c_str()).find("cam.obx"),
              std::string::npos);

    auto* world = new CWorld;
    CaptureStdoutOf([&] { Game->ActivateWorld(world); });
    CPlayer* first = Players->GetPlayer(0);
    CPlayer* second = nullptr;
    CaptureStdoutOf([&] { second = Players->CreateNewPlayer("Second", true); });
    CPlayerCamera* cameras[2] = {nullptr, nullptr};
    CPlayer* players[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        auto* body = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
        // The bodies stand at (10, 5, 1) and (20, 5, 1). With the offset (0, -300, 200) their
        // cameras are expected at (10, -295, 201) and (20, -295, 201).
        body->SetPosition(C3DVector(10.0f * (i + 1), 5, 1));
        CaptureStdoutOf([&] {
            // The order matters: the body is in the world and bound to its player before the
            // notification goes out, because the camera made in answer to it takes its world and
            // its focus from them.
            world->AddObject(*body, true);
            players[i]->SetWorldObject(body);
            Players->NotifyPlayerAddedToWorld(*body);
        });
        // The number in the path counts templates, not players. Both rounds read playercam0, and
        // the second player's camera replaces the first one there, so each is stored in the array
        // as soon as it is made.
        auto* reference = Game->GetGameProperties().GetProperty(CString("game.cameras.playercam0"), PropertyType_Object);
        ASSERT_NE(reference, nullptr);
        cameras[i] = dynamic_cast<CPlayerCamera*>(static_cast<CProperty_ObjectReference*>(reference)->GetObject());
        ASSERT_NE(cameras[i], nullptr);
        ExpectNear(cameras[i]->GetPosition(), body->GetPosition() + C3DVector(0, -300, 200), 1e-3f);
        EXPECT_EQ(cameras[i]->GetFocusObject(), body);
        EXPECT_EQ(cameras[i]->GetNearPlane(), 0.5f);
        EXPECT_EQ(cameras[i]->GetWorld(), world);
        EXPECT_TRUE(cameras[i]->IsTransient());
    }
    // Each player has a separate camera, although both come from the same template. With a single
    // template there is no playercam1.
    EXPECT_NE(cameras[0], cameras[1]);
    EXPECT_EQ(Game->GetGameProperties().GetProperty(CString("game.cameras.playercam1"), PropertyType_Object), nullptr);
}
