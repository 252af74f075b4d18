/*
 * Tests the framework object as a whole: what it builds, how components are found, added and
 * removed, what an update and a render do, and in which order things go on destruction. Recording
 * components write into a journal shared by the fixture, from which the tests read the order of
 * events. State also lives in statics such as CGameFramework::Game, the scene graph lookup and the
 * frame counters, so a test starts with a new framework. A test that deletes it must set the
 * pointer to null, because teardown deletes it again.
 */
#include "framework/game/GameFramework.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/core/Property.h"
#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_Script.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/game/GameFrameworkView.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"
#include "framework/UI/UIManager.h"
#include "game/GameTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// A framework in a temporary HOME; its construction and teardown output is swallowed.
class GameFrameworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
    }
    // Deleting null does nothing, so tests that have already destroyed the framework and cleared
    // the pointer pass through here unharmed.
    void TearDown() override
    {
        CaptureStdoutOf([&] { delete Game; });
    }

    // Makes a recording component and hands it to the framework, which frees it later. The
    // returned pointer is for looking at the records and is good only while the framework holds
    // the component.
    CRecordingComponent* Add(const char* name, CGameComponent::eScope scope = CGameComponent::eScopeGame,
                             bool whenPaused = false)
    {
        auto* component = new CRecordingComponent(name, &Journal, whenPaused);
        Game->AddGameComponent(*component, scope);
        return component;
    }

    CTempWorkingFolder Folder;
    // Components still write here from their destructors, so it has to outlive the framework;
    // teardown deletes the framework before the members go.
    std::vector<std::string> Journal;
    CGameFramework* Game = nullptr;
};
} // namespace

TEST_F(GameFrameworkTest, Construction_CreatesTheFourteenComponentsInOrder)
{
    struct Expected
    {
        const char* Name;
        const CClass* Class;
    };
    // The order matters beyond this test: the input system is expected at index 1 and the cursor
    // at 13, and other tests count on added components starting at 14.
    const Expected expected[] = {
        {"FileIOManager", &Class_CGameComponent_FileIOManager},
        {"GameInputSystem", &Class_CGameInput},
        {"ProfilerComponent", &Class_CGameComponent_PerformanceProfiler},
        {"UIManager", &Class_CUIManager},
        {"AnimationComponent", &Class_CGameComponent_AnimationSystem},
        {"Players", &Class_CGameComponent_PlayerManager},
        {"ScriptingSystem", &Class_CGameComponent_Script},
        {"ViewManagerGameComponent", &Class_CGameComponent_ViewManager},
        {"AudioSystem", &Class_CGameComponent_AudioSystem},
        {"OnlineComponent", &Class_CGameComponent_OnlinePlatform},
        {"NetworkComponent", &Class_CGameComponent_Network},
        {"WorldMgr", &Class_CGameComponent_WorldManager},
        {"PhysicsSystemComponent", &Class_CGameComponent_PhysicsSystem_Simple},
        {"Cursor", &Class_CGameComponent_Cursor},
    };
    ASSERT_EQ(Game->GameComponents.size(), 14u);
    for (size_t i = 0; i < 14; ++i)
    {
        CGameComponent* component = Game->GameComponents[i].Get();
        ASSERT_NE(component, nullptr);
        EXPECT_STREQ(component->GetName().GetString().c_str(), expected[i].Name);
        // Class objects are compared by address, so the exact class is required; a base or derived
        // class would fail.
        EXPECT_EQ(&component->GetClass(), expected[i].Class) << expected[i].Name;
        EXPECT_EQ(component->Scope, CGameComponent::eScopeGame);
        EXPECT_EQ(component->GetOwner(), Game);
    }
    EXPECT_EQ(CGameFramework::Game.Get(), Game);
    EXPECT_EQ(Game->Cursor.Get(), Game->GameComponents[13].Get());
    EXPECT_EQ(Game->GameInput, Game->GameComponents[1].Get());
    ASSERT_EQ(Game->PlayerManager->GetNumPlayers(), 1u);
    EXPECT_STREQ(Game->PlayerManager->GetPlayer(0)->GetDisplayName().c_str(), "DefaultPlayer");
    EXPECT_EQ(CGameFramework::StaticGetUIManager(), Game->UIManager.Get());
    EXPECT_EQ(CGameFramework::StaticGetPlayerManager(), Game->PlayerManager.Get());
    EXPECT_EQ(&Game->GetInputManager(), &CGameInput::InputManager);
    struct Property
    {
        const char* Path;
        EPropertyType Type;
        const char* Text;
    };
    // A null text marks the integer property, whose expected value is 0. The others are compared
    // as strings.
    const Property properties[] = {
        {"game.locale", PropertyType_String, "en"},
        {"platform.name", PropertyType_String, "blackberry"},
        {"platform.os.name", PropertyType_String, "blackberry"},
        {"platform.os.version", PropertyType_Int, nullptr},
        {"platform.device.manufacturer", PropertyType_String, "RIM"},
        {"platform.device.model", PropertyType_String, "Playbook"},
    };
    for (const Property& p : properties)
    {
        CProperty* property = Game->GetGameProperties().GetProperty(p.Path, p.Type);
        ASSERT_NE(property, nullptr) << p.Path;
        if (p.Text)
            EXPECT_STREQ(static_cast<CProperty_String*>(property)->GetValue().c_str(), p.Text);
        else
            EXPECT_EQ(static_cast<CProperty_Int*>(property)->GetValue(), 0);
    }
    // The type is part of the lookup: the same path asked for as a string finds nothing, though it
    // exists as an integer.
    EXPECT_EQ(Game->GetGameProperties().GetProperty("platform.os.version", PropertyType_String), nullptr);
    // The user folders exist.
    EXPECT_TRUE(CFile::GetUserEditorDirectory().IsDirectory());
}

TEST_F(GameFrameworkTest, LookUps_ByClassAndName)
{
    CGameComponent* found = nullptr;
    EXPECT_TRUE(Game->GetGameComponent(&found, Class_CGameComponent_Cursor));
    EXPECT_EQ(found, Game->Cursor.Get());
    // Asking for a base class finds the derived component: the simple physics system answers for
    // the general one.
    EXPECT_TRUE(Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem));
    EXPECT_EQ(found, Game->PhysicsSystem.Get());
    EXPECT_TRUE(Game->GetGameComponentByName(&found, Class_CGameComponent, "Cursor"));
    EXPECT_EQ(found, Game->Cursor.Get());
    EXPECT_FALSE(Game->GetGameComponentByName(&found, Class_CGameComponent, "NoSuchComponent"));
    // A failed lookup also sets the output to null, so the cursor found just before does not
    // linger.
    EXPECT_EQ(found, nullptr);
    // The name exists but belongs to another class, and both have to match.
    EXPECT_FALSE(Game->GetGameComponentByName(&found, Class_CUIManager, "Cursor"));
    EXPECT_TRUE(Game->GetGameComponent(&found, Class_CObjectBase));
    std::vector<CGameComponent*> all;
    Game->GetGameComponentsOfType(all, Class_CGameComponent);
    EXPECT_EQ(all.size(), 14u);
    EXPECT_TRUE(Game->HasGameComponent(Class_CGameComponent_Network));

    Game->ShowCursor(true);
    EXPECT_TRUE(Game->Cursor->IsShown());
    // Asking for a position must bring the invalidated positions up to date.
    Game->Cursor->InvalidateCursorPos();
    Game->GetCursorPos(0);
    EXPECT_TRUE(Game->Cursor->ArePositionsValid());
}

TEST_F(GameFrameworkTest, Components_AddedOnceAndLevelOnesDestroyed)
{
    CRecordingComponent* kept = Add("Kept");
    // Adding a component again is ignored: the count stays at 14 + 1 = 15, and the scope given the
    // second time is not taken over.
    Game->AddGameComponent(*kept, CGameComponent::eScopeLevel);
    EXPECT_EQ(Game->GameComponents.size(), 15u);
    EXPECT_EQ(kept->Scope, CGameComponent::eScopeGame);

    Add("LevelA", CGameComponent::eScopeLevel);
    Add("LevelB", CGameComponent::eScopeLevel);
    // A null entry in the list must not trip the pass and is swept out as well: 15 + 2 + 1 = 18
    // entries shrink back to 15.
    Game->GameComponents.emplace_back(nullptr);
    Game->DestroyLevelComponents();
    EXPECT_EQ(Game->GameComponents.size(), 15u);
    EXPECT_EQ(Game->GameComponents.back().Get(), kept);
    EXPECT_EQ(Journal, (std::vector<std::string>{"LevelA:~", "LevelB:~"}));

    // A level component in the middle is replaced by the last entry.
    Add("LevelC", CGameComponent::eScopeLevel);
    // The level component sits at index 15 and this one at 16. Removing the first moves this one
    // down to 15, so indices are not stable across the call.
    CRecordingComponent* last = Add("Last");
    Game->DestroyLevelComponents();
    ASSERT_EQ(Game->GameComponents.size(), 16u);
    EXPECT_EQ(Game->GameComponents[15].Get(), last);
}

TEST_F(GameFrameworkTest, Destruction_FreesComponentsLastToFirstAndClearsTheGlobals)
{
    Add("First");
    Add("Second");
    // Counts the notifications. The same view is added twice below and must still be told just
    // once.
    struct CView : CGameFrameworkView
    {
        void OnFrameworkDestroyed() override { ++Told; }
        int Told = 0;
    } view;
    Game->AddGameView(view);
    Game->AddGameView(view);
    CaptureStdoutOf([&] { delete Game; });
    Game = nullptr;
    // The components go in the reverse of the order they were added, so a later one can still rely
    // on an earlier one while it is destroyed.
    EXPECT_EQ(Journal, (std::vector<std::string>{"Second:~", "First:~"}));
    EXPECT_EQ(view.Told, 1);
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
    EXPECT_EQ(CGameFramework::StaticGetUIManager(), nullptr);
    EXPECT_EQ(CGameFramework::StaticGetPlayerManager(), nullptr);
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraphByName("GameWorld"), nullptr);
}

TEST_F(GameFrameworkTest, Update_ClampsTheStep)
{
    struct Case
    {
        float Step;
        float Expected;
    };
    // Only the upper end is limited: a step above 0.1 becomes 0.1, a negative one passes
    // unchanged. Comparisons with NaN are false, so swapping the operands of the clamp could let
    // NaN through and spoil the accumulated times for good.
    const Case cases[] = {{0.5f, 0.1f},   {0.1f, 0.1f},     {0.05f, 0.05f},
                          {-0.01f, -0.01f}, {std::numeric_limits<float>::quiet_NaN(), 0.1f},
                          {std::numeric_limits<float>::infinity(), 0.1f}};
    CRecordingComponent* component = Add("Recorder");
    double expectedTime = 0.0;
    int frame = 0;
    for (const Case& c : cases)
    {
        Game->Update(c.Step);
        // The clamped steps are summed, not the given ones: 0.1 + 0.1 + 0.05 - 0.01 + 0.1 + 0.1 =
        // 0.44 at the end.
        expectedTime += c.Expected;
        ++frame;
        EXPECT_FLOAT_EQ(Game->FrameTime, c.Expected);
        EXPECT_FLOAT_EQ(component->Updates.back(), c.Expected);
        EXPECT_FLOAT_EQ(component->PostUpdates.back(), c.Expected);
        EXPECT_NEAR(Game->GameTime, expectedTime, 1e-6);
        EXPECT_NEAR(Game->RunningTime, expectedTime, 1e-6);
        EXPECT_EQ(Game->FrameCount, frame);
        EXPECT_EQ(GRenderedFrameCount.load(), frame);
    }
}

TEST_F(GameFrameworkTest, Update_PausedDisabledAndPauseRequestedDuringThePass)
{
    CRecordingComponent* normal = Add("Normal");
    CRecordingComponent* always = Add("Always", CGameComponent::eScopeGame, true);
    CRecordingComponent* disabled = Add("Disabled", CGameComponent::eScopeGame, true);
    // This component is set to run while paused, so the flag alone can be what keeps it silent.
    disabled->Enabled = false;
    // A playing flip-book instance advances every frame, also while paused.
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("flip"));
    flipbook->SetImageData(1, *new CResourceObject_Texture(CString("page")));
    flipbook->AutoUpdate = true;
    flipbook->Interval = 0.1f;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();

    // The variable's address identifies who asked for the pause; its value is not used. The
    // release has to pass the same address.
    int requester = 0;
    Game->RequestPause(&requester);
    Game->Update(0.02f);
    EXPECT_TRUE(normal->Updates.empty());
    EXPECT_TRUE(normal->PostUpdates.empty());
    EXPECT_EQ(always->Updates.size(), 1u);
    EXPECT_EQ(always->PostUpdates.size(), 1u);
    EXPECT_TRUE(disabled->Updates.empty());
    EXPECT_TRUE(disabled->PostUpdates.empty());
    // The script clock stands still during a pause, while the frame counter below goes on.
    EXPECT_EQ(Game->AppScript->GetClock(), 0.0);
    EXPECT_EQ(instance->Frame, 1);
    EXPECT_EQ(Game->FrameCount, 1);

    Game->ReleasePause(&requester);
    EXPECT_FALSE(Game->IsPaused());

    // A pause asked for during the component pass stops the script of the same frame, not the rest of the pass.
    CRecordingComponent* pauser = Game->GameComponents[14].Get() == normal ? normal : nullptr;
    ASSERT_NE(pauser, nullptr);
    pauser->OnUpdate = [&] { Game->RequestPause(&requester); };
    Game->Update(0.02f);
    EXPECT_EQ(always->Updates.size(), 2u);
    EXPECT_EQ(Game->AppScript->GetClock(), 0.0);
    // The pause is already in force when the post-update pass comes round, so the component that
    // asked for it misses its own post-update.
    EXPECT_TRUE(normal->PostUpdates.empty());
    EXPECT_EQ(always->PostUpdates.size(), 2u);
}

TEST_F(GameFrameworkTest, Update_ComponentsAddedDuringThePassWaitForTheNextFrame)
{
    CRecordingComponent* adder = Add("Adder");
    CRecordingComponent* added = nullptr;
    // The guard keeps this to a single addition; without it each update would add one more
    // component.
    adder->OnUpdate = [&] {
        if (!added)
            added = Add("Added");
    };
    // The list grows while it is being walked, so the pass has to stop at the entries that were
    // there when it began.
    Game->Update(0.02f);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->Updates.empty());
    Game->Update(0.02f);
    EXPECT_EQ(added->Updates.size(), 1u);

    // The notification fan-outs reach a component added during the walk in the same walk.
    CRecordingComponent* late = nullptr;
    adder->OnShutdown = [&] {
        if (!late)
            late = Add("Late");
    };
    Game->OnAppShutdownRequested();
    // The late component is appended to the list, so it is the last to be told.
    EXPECT_EQ(Journal.back(), "Late:OnAppShutdownRequested");
}

TEST_F(GameFrameworkTest, Update_FrameStatsAndFrameRateCap)
{
    // The statistics line goes to the "UI" scene graph's debug text, and every frame drawn empties it.
    CGraphicsObject_DebugText& text = *Game->UIManager->GetUISceneGraph()->GetDebugText();
    Game->ShowFrameStats = true;
    // Two rounds show that the line is written anew each frame and does not pile up.
    for (int frame = 0; frame < 2; ++frame)
    {
        Game->Update(0.02f);
        ASSERT_EQ(text.GetScreenTextObjects().size(), 1u);
        // The rate follows from the step passed in, 1 / 0.02 = 50.0, and not from the wall clock,
        // so the text can be compared exactly. Nothing has been drawn, which gives the two zeros.
        EXPECT_STREQ(text.GetScreenTextObjects().back().Text.c_str(), "FPS: 50.0 Tris: 0 DrwCl: 0");
        EXPECT_EQ(text.GetScreenTextObjects().back().Color, CColor(1.0f, 1.0f, 1.0f, 1.0f));
        Game->Render();
        EXPECT_TRUE(text.GetScreenTextObjects().empty());
    }

    // 1/30 - 0.02 s: the frame sleeps 13 ms at least.
    Game->TargetFrameRate = 30.0f;
    const auto start = std::chrono::steady_clock::now();
    Game->Update(0.02f);
    // Only a lower bound is checked, because a sleep may last longer than asked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(13));
}

TEST_F(GameFrameworkTest, Render_DrawsEveryViewportAndCollectsTheStatistics)
{
    auto* first = new CTestViewport();
    auto* second = new CTestViewport();
    Game->ViewManager->AddViewport(first);
    // A null viewport is not listed.
    Game->ViewManager->AddViewport(nullptr);
    Game->ViewManager->AddViewport(second);
    ASSERT_EQ(Game->ViewManager->GetNumViewports(), 2u);
    const unsigned int renderedBefore = CSceneGraph::RenderedFrameCount;
    Game->Render();
    // One render pass counts as one frame, however many viewports it draws.
    EXPECT_EQ(CSceneGraph::RenderedFrameCount, renderedBefore + 1u);
    // Each viewport notes the flag as it is drawn: lowered for slot 0, raised for slot 1.
    EXPECT_EQ(first->RenderHackSeen, std::vector<bool>{false});
    EXPECT_EQ(second->RenderHackSeen, std::vector<bool>{true});
    // The figures are totals over both viewports, so they must be added up and not overwritten by
    // the last one drawn.
    EXPECT_EQ(Game->DrawCalls, 4);
    EXPECT_EQ(Game->Triangles, 60);

    // The viewport in slot 1 is drawn with the hack raised, and it stays raised after the pass.
    auto* slotOne = new CTestViewport();
    CSmartPointer<CGameComponent_ViewManager> views(new CGameComponent_ViewManager(CIndexedString("Views", 0)));
    views->AddViewport(new CTestViewport());
    views->AddViewport(slotOne);
    // Holds the framework's own view manager while another stands in for it; without this
    // reference it could be freed by the assignment. It is put back before the checks, so teardown
    // meets the usual one.
    CSmartPointer<CGameComponent_ViewManager> own = Game->ViewManager;
    Game->ViewManager = views;
    Game->Render();
    Game->ViewManager = own;
    EXPECT_EQ(slotOne->RenderHackSeen, std::vector<bool>{true});
    EXPECT_TRUE(GRenderHack);
}

TEST_F(GameFrameworkTest, SceneGraphLookup_RegistersReplacesAndFindsByName)
{
    CGameFramework::CSceneGraphLookup& lookup = CGameFramework::SceneGraphManager;
    EXPECT_EQ(lookup.GetSceneGraphByName("GameWorld"), Game->GameWorldSceneGraph);
    EXPECT_EQ(lookup.GetSceneGraph(Game), Game->GameWorldSceneGraph);
    // Names are matched with letter case.
    EXPECT_EQ(lookup.GetSceneGraphByName("gameworld"), nullptr);

    CSceneGraph first, second;
    first.SetName("First");
    second.SetName("Second");
    int ownerA = 0, ownerB = 0;
    lookup.RegisterSceneGraph(&ownerA, first);
    // An owner has one graph at a time, so the second registration replaces the first.
    lookup.RegisterSceneGraph(&ownerA, second);
    EXPECT_EQ(lookup.GetSceneGraph(&ownerA), &second);
    // A graph may have several owners. Removing one owner's entry leaves the other's in place, and
    // the graph can still be found by name.
    lookup.RegisterSceneGraph(&ownerB, second);
    lookup.UnregisterSceneGraph(&ownerA);
    EXPECT_EQ(lookup.GetSceneGraph(&ownerA), nullptr);
    EXPECT_EQ(lookup.GetSceneGraph(&ownerB), &second);
    int never = 0;
    // Removing an owner that was not registered is allowed and changes nothing.
    lookup.UnregisterSceneGraph(&never);
    EXPECT_EQ(lookup.GetSceneGraphByName("Second"), &second);
    // The graphs are locals of this test while the lookup is static, so the last entry has to go
    // before they do.
    lookup.UnregisterSceneGraph(&ownerB);
}

TEST_F(GameFrameworkTest, World_UpdatedWhileNotPausedAndDeletedWithTheFramework)
{
    struct CWorldWatcher : CRecordingComponent
    {
        using CRecordingComponent::CRecordingComponent;
        // Puts the notification in the journal, where its place relative to the destructor entry
        // can be checked.
        void OnWorldDestroy(CWorld&) override { Record("OnWorldDestroy"); }
    };
    auto* watcher = new CWorldWatcher("Watcher", &Journal);
    Game->AddGameComponent(*watcher, CGameComponent::eScopeGame);

    CWorld* world = new CWorld;
    world->AddWorldChangeListener(*Game);
    Game->SetCurrentWorld(world);
    // The world serves as the owner key here. The entry is not removed by hand, so the last check
    // shows that it goes with the world.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(world, *Game->GameWorldSceneGraph);

    Game->Update(0.05f);
    EXPECT_FLOAT_EQ(static_cast<float>(world->WorldTime), 0.05f);
    int requester = 0;
    Game->RequestPause(&requester);
    Game->Update(0.05f);
    // The second step falls into the pause, so the world's time stays at 0.05 instead of reaching
    // 0.1.
    EXPECT_FLOAT_EQ(static_cast<float>(world->WorldTime), 0.05f);

    // Drops whatever the updates recorded, leaving just the entries of the teardown.
    Journal.clear();
    CaptureStdoutOf([&] { delete Game; });
    Game = nullptr;
    // The world went first, while the components could still hear of it.
    EXPECT_EQ(Journal, (std::vector<std::string>{"Watcher:OnWorldDestroy", "Watcher:~"}));
    // The world is already deleted; its pointer serves purely as a key and must not be
    // dereferenced.
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(world), nullptr);
}
