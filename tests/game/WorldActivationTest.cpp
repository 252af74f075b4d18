// Start-up from a game description, world activation and its notifications, and the framework's world loaders.

#include "framework/game/GameFramework.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/graphics/SceneGraph.h"
#include "game/LoggingGameObjects.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

namespace
{
// Logs its own init step and whether the first UI screen is shown by then.
class CInitLoggingFramework : public CGameFramework
{
public:
    // The framework calls this hook once the first UI screen is up; the start-up test pins that by
    // expecting the "screen shown" line before the level is parsed.
    void CustomInit() override
    {
        // The null test on UIManager comes first, so a framework that has no UI manager yet logs
        // "no screen" instead of crashing.
        CLogOutput::OutputString(UIManager && UIManager->GetTopScreen() ? "custom: init, screen shown\n"
                                                                        : "custom: init, no screen\n");
    }
};

// Each callback prints its own line, prefixed "app:", so the log tells this script's calls from
// those of the level script. GetSummary also prints its argument, which shows which level is being
// summed up.
const char* const AppScript = "print('app: loaded')\n"
                              "function OnWorldActivate() print('app: OnWorldActivate') end\n"
                              "function OnBeginPlay() print('app: OnBeginPlay') end\n"
                              "function GetSummary(level) print('app: GetSummary ' .. level) end\n";
const char* const LevelScript = "print('level: loaded')\n"
                                "function OnWorldActivate(name) print('level: OnWorldActivate ' .. name) end\n"
                                "function OnPostWorldActivate(name) print('level: OnPostWorldActivate') end\n"
                                "function OnBeginPlay() print('level: OnBeginPlay') end\n";

// Each test gets a fresh temporary folder holding a complete small game. Start builds the
// framework from a description there and Destroy tears it down, both returning what was printed,
// so tests compare the order of log lines. Tests that need no full start-up assign Game
// themselves, and TearDown still deletes it.
class WorldActivation : public testing::Test
{
protected:
    void SetUp() override
    {
        Folder.WriteFile("game/app.lua", AppScript);
        Folder.WriteFile("game/level.lua", LevelScript);
        Folder.WriteFile("game/title.obx", "<object class='CUIScreen'/>");
        // One object and a script: the object count of 1 and the "level:" lines in the tests come
        // from here.
        Folder.WriteFile("game/level.xml", "<world ScriptName='game/level.lua'><object class='CLoggingObject'/></world>");
        // The description names the script, the first level and the first screen, and brings one
        // component, so a single Init exercises all of them.
        Folder.WriteFile("game/game.gml", "<Game name='t' Script='game/app.lua' initialLevel='game/level.xml' "
                                          "initialUIScreen='game/title.obx'>"
                                          "<GameComponent class='CLoggingComponent'/></Game>");
    }
    // Harmless after a test that already called Destroy: Game is null by then, and deleting null
    // does nothing.
    void TearDown() override { Destroy(); }

    // Overwrites Game without deleting the old framework, so a test that starts twice must call
    // Destroy in between.
    std::string Start(const char* gml)
    {
        return CaptureStdoutOf([&] {
            Game = NewTestFramework<CInitLoggingFramework>();
            // The view has to be added before Init, because Init already activates the first level
            // and the view would otherwise miss its OnWorldInit.
            Game->AddGameView(View);
            Game->Init(CFile(gml));
        });
    }
    std::string Destroy()
    {
        std::string log = CaptureStdoutOf([&] { delete Game; });
        // Resetting the pointer keeps TearDown from deleting the same framework a second time.
        Game = nullptr;
        return log;
    }
    // Counts only the filled entries of the object list, as an entry may be null. Needs a current
    // world, so tests assert one first wherever loading may have failed.
    size_t ObjectCount() const
    {
        size_t count = 0;
        for (const auto& object : Game->GetCurrentWorld()->GetObjects())
            count += object ? 1 : 0;
        return count;
    }

    // TearDown runs before the members are destroyed, so the folder and the view outlive the
    // framework that uses them.
    CTempWorkingFolder Folder;
    CLoggingView View;
    CGameFramework* Game = nullptr;
};
} // namespace

TEST_F(WorldActivation, InitRunsItsStepsThenActivationAndBeginPlayInOrder)
{
    const std::string log = Start("game/game.gml");
    // The SCOPE TIMER lines are printed when a step ends, hence "took": the inner LoadWorldXml
    // comes before InitFromXml, and the enclosing LoadWorld comes last.
    EXPECT_TRUE(InOrder(log, {"app: loaded", "component: PostGmlSerialize", "SCOPE TIMER: CGameFramework::ParseGml",
                              "custom: init, screen shown",
                              // The level: parsed, then read (its script runs first), then the whole load.
                              "SCOPE TIMER: CWorld::LoadWorldXml took ", "level: loaded",
                              "SCOPE TIMER: CWorld::InitFromXml took ", "SCOPE TIMER: CGameFramework::LoadWorld took ",
                              // Activation.
                              "component: PreWorldActivate", "object: Activate", "level: OnWorldActivate level",
                              "component: PostWorldActivate", "level: OnPostWorldActivate", "view: OnWorldInit",
                              "app: OnWorldActivate",
                              // Begin play.
                              "component: OnBeginPlay", "level: OnBeginPlay", "object: OnBeginPlay",
                              "app: OnBeginPlay"}));
    // The game directory is the folder of the description, here "game", as a full path with a
    // trailing slash.
    EXPECT_EQ(CFile::GetGameDirectory().GetFullPathName(), CString(Folder.Path().c_str()) + "/game/");

    CWorld* world = Game->GetCurrentWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(world->GetGame(), Game);
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(world), Game->GameWorldSceneGraph);
    EXPECT_DOUBLE_EQ(Game->GameTime, 0.0);
    ASSERT_NE(Game->UIManager->GetTopScreen(), nullptr);
    EXPECT_TRUE(Game->UIManager->GetTopScreen()->GetClass().IsA(Class_CUIScreen));

    // The world dies with the framework: the application script sums it up before any component hears of it.
    const std::string end = Destroy();
    EXPECT_TRUE(InOrder(end, {"app: GetSummary game/level.xml", "component: OnWorldDestroy", "view: OnWorldDestroy"}));
    // The world is gone by now, so the pointer serves only as a lookup key and must not be
    // dereferenced. A null result shows that its scene graph entry was removed as well.
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(world), nullptr);
}

TEST_F(WorldActivation, ActivatingTheCurrentWorldAgainAnotherOrNone)
{
    Start("game/game.gml");
    // A weak pointer does not keep the world alive, so it turns null once the world is destroyed,
    // which is checked further down.
    CWeakPointer<CWorld> first(Game->GetCurrentWorld());

    // Again: everything from the listener on runs again, nothing is closed.
    std::string log = CaptureStdoutOf([&] { Game->ActivateWorld(first.Get()); });
    EXPECT_TRUE(InOrder(log, {"component: PreWorldActivate", "object: Activate", "component: PostWorldActivate",
                              "app: OnWorldActivate", "component: OnBeginPlay", "app: OnBeginPlay"}));
    EXPECT_EQ(log.find("OnWorldDestroy"), std::string::npos) << log;
    EXPECT_EQ(Game->GetCurrentWorld(), first.Get());

    // Another: the world manager closes the first, then the second is activated.
    CWorld* second = new CWorld();
    log = CaptureStdoutOf([&] { Game->ActivateWorld(second); });
    // The second world has no script and no objects, so only lines of the application script and
    // the component are expected for it.
    EXPECT_TRUE(InOrder(log, {"app: GetSummary game/level.xml", "component: OnWorldDestroy",
                              "component: PreWorldActivate", "app: OnBeginPlay"}));
    // Closing the first world also destroyed it; it was not merely taken out of use.
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(Game->GetCurrentWorld(), second);

    // None: the current world is closed and nothing is activated.
    log = CaptureStdoutOf([&] { Game->ActivateWorld(nullptr); });
    EXPECT_TRUE(InOrder(log, {"component: OnWorldDestroy"}));
    EXPECT_EQ(log.find("PreWorldActivate"), std::string::npos) << log;
    EXPECT_EQ(Game->GetCurrentWorld(), nullptr);
    // A frame without any current world must run through; there is nothing to check beyond getting
    // past the call.
    CaptureStdoutOf([&] { Game->Update(0.05f); });
}

TEST_F(WorldActivation, MalformedFilesAreReportedAndFramesStillRun)
{
    Folder.WriteFile("game/broken.obx", "<object class='CWorldObject'><object class=");
    const struct
    {
        const char* name;
        const char* gml;
        // Null when the case needs no level file of its own.
        const char* level; // written as game/bad.xml
        // Lines expected in the log in this order. Some contain the full path of the temporary
        // folder, so they are put together at run time.
        std::vector<std::string> lines;
        // Objects in the world afterwards. A level that fails to load leaves 0, while a broken
        // template costs no object: both the templated object and the one after it are there,
        // giving 2.
        size_t objects;
    } cases[] = {
        {"truncated description", "<Game initialLevel='game/level.xml'><GameComponent class=", nullptr,
         {"WARN: failed to parse '" + Folder.Path() + "/game/bad.gml'!\n", "ERROR: Can't load level xml: "}, 0},
        {"truncated level", "<Game initialLevel='game/bad.xml'/>", "<world><object class='CLoggingObj",
         {"XML Error: ", "ERROR: Can't load level xml: " + Folder.Path() + "/game/bad.xml\n",
          "SCOPE TIMER: CGameFramework::LoadWorld took "},
         0},
        {"level without world root", "<Game initialLevel='game/bad.xml'/>", "<level><object class='CLoggingObject'/></level>",
         {"ERROR: missing 'world' tagname. No world element in level xml.",
          "ERROR: Can't load level xml: " + Folder.Path() + "/game/bad.xml\n"},
         0},
        {"truncated template", "<Game initialLevel='game/bad.xml'/>",
         "<world><object class='CWorldObject' template='game/broken.obx'/><object class='CLoggingObject'/></world>",
         {"XML Error: ", "object: Activate", "object: OnBeginPlay"}, 2},
    };
    // Every case rewrites the same bad.gml and, where it has a level, bad.xml, so the cases depend
    // on running one after the other.
    for (const auto& c : cases)
    {
        Folder.WriteFile("game/bad.gml", c.gml);
        if (c.level)
            Folder.WriteFile("game/bad.xml", c.level);
        const std::string log = Start("game/bad.gml");
        EXPECT_TRUE(InOrder(log, c.lines)) << c.name;
        // Even a failed load must leave a current world, if an empty one; ObjectCount below
        // dereferences it.
        ASSERT_NE(Game->GetCurrentWorld(), nullptr) << c.name;
        EXPECT_EQ(ObjectCount(), c.objects) << c.name;
        CaptureStdoutOf([&] {
            for (int frame = 0; frame < 3; ++frame)
                Game->Update(0.05f);
        });
        // Frees this case's framework before the next Start replaces the pointer.
        Destroy();
    }
}

TEST_F(WorldActivation, FrameworkLoaderAppliesTheLevelsWorldDescription)
{
    Folder.WriteFile("game/night.gml", "<Game><GameComponent class='CLoggingComponent'/></Game>");
    // Only the shared resources folder holds dusk.gml, so finding it proves the fallback;
    // night.gml lies beside the game description.
    Folder.WriteFile("resources/game/dusk.gml", "<Game><GameComponent class='COtherLoggingComponent'/></Game>");
    Folder.WriteFile("game/night.xml", "<world ExpectedGml='night.gml'><object class='CLoggingObject'/></world>");
    Folder.WriteFile("game/dusk.xml", "<world ExpectedGml='dusk.gml'/>");
    // The capital W is deliberate input: this root is still accepted as a world, whereas "level"
    // in the next file is not.
    Folder.WriteFile("game/plain.xml", "<World/>");
    Folder.WriteFile("game/wrong.xml", "<level/>");
    Folder.WriteFile("game/empty.gml", "<Game/>");
    CaptureStdoutOf([&] {
        Game = NewTestFramework();
        // An empty description sets the game folder without adding components, so each component
        // counted later comes from a level's world description.
        Game->SetGameGml(CFile("game/empty.gml"));
    });
    // Counts components of exactly this class. The lookup by type may also return derived classes,
    // so the class objects are compared by address.
    auto count = [this](const CClass& type) {
        std::vector<CGameComponent*> found;
        Game->GetGameComponentsOfType(found, type);
        size_t exact = 0;
        for (CGameComponent* component : found)
            exact += &component->GetClass() == &type ? 1 : 0;
        return exact;
    };

    // Beside the game description.
    CWorld night;
    // The loader fills a world the caller owns. These worlds are locals and are never activated,
    // so the components appear through loading alone.
    std::string log = CaptureStdoutOf([&] { EXPECT_TRUE(Game->LoadWorld(night, CFile("game/night.xml"))); });
    EXPECT_EQ(count(Class_CLoggingComponent), 1u);
    EXPECT_EQ(night.GetObjects().size(), 1u);
    EXPECT_EQ(night.GetFileSource(), CFile("game/night.xml"));
    EXPECT_TRUE(InOrder(log, {"SCOPE TIMER: CGameFramework::LoadWorldXml took ",
                              "SCOPE TIMER: CGameFramework::LoadWorld took "}));

    // Not beside it: from the shared folder; the level component of the earlier one goes.
    CWorld dusk;
    CaptureStdoutOf([&] { EXPECT_TRUE(Game->LoadWorld(dusk, CFile("game/dusk.xml"))); });
    // Loading the dusk level replaced the component that the night level had brought.
    EXPECT_EQ(count(Class_CLoggingComponent), 0u);
    EXPECT_EQ(count(Class_COtherLoggingComponent), 1u);

    // Without ExpectedGml the world description is cleared, and the components stay as they are.
    CWorld plain;
    CaptureStdoutOf([&] { EXPECT_TRUE(Game->LoadWorld(plain, CFile("game/plain.xml"))); });
    EXPECT_EQ(Game->WorldGml, CFile::NonExistant);
    EXPECT_EQ(count(Class_COtherLoggingComponent), 1u);

    // Failures: the line names the file.
    for (const char* file : {"game/wrong.xml", "game/missing.xml"})
    {
        CWorld world;
        log = CaptureStdoutOf([&] { EXPECT_FALSE(Game->LoadWorld(world, CFile(file))); });
        const std::string line = "ERROR: Can't load level xml: " + Folder.Path() + "/" + file;
        // The line break is part of the search, so the message has to end right after the file
        // name.
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << log;
    }
}

// A world read without the framework (the first level, the world manager's loads) brings its description when it is
// activated: its components are there before its objects activate, and the same description is not read twice.
TEST_F(WorldActivation, ActivatingALevelAppliesItsWorldDescriptionBeforeItsObjectsActivate)
{
    Folder.WriteFile("game/night.gml", "<Game><GameComponent class='CLoggingComponent'/></Game>");
    Folder.WriteFile("game/night.xml", "<world ExpectedGml='night.gml'><object class='CLoggingObject'/></world>");
    Folder.WriteFile("game/empty.gml", "<Game/>");
    CaptureStdoutOf([&] {
        Game = NewTestFramework();
        Game->SetGameGml(CFile("game/empty.gml"));
    });
    CWorld* night = nullptr;
    // This static loader does not go through the framework, so the description the level names has
    // not been applied yet; the lookup below finds no component.
    CaptureStdoutOf([&] { night = CWorld::LoadWorld(CFile("game/night.xml")); });
    ASSERT_NE(night, nullptr);
    CGameComponent* found = nullptr;
    EXPECT_FALSE(Game->GetGameComponent(&found, Class_CLoggingComponent));

    const std::string log = CaptureStdoutOf([&] { Game->ActivateWorld(night); });
    EXPECT_TRUE(Game->GetGameComponent(&found, Class_CLoggingComponent));
    EXPECT_EQ(Game->WorldGml, CFile("game/night.gml"));
    // The game description is empty, so the component that logs PreWorldActivate can only be the
    // one from night.gml: it was created early enough to hear its own world's activation.
    EXPECT_TRUE(InOrder(log, {"SCOPE TIMER: CGameFramework::ParseGml", "component: PreWorldActivate",
                              "object: Activate"}))
        << log;
    // Activated again, the world keeps the components it has: no second read.
    const std::string again = CaptureStdoutOf([&] { Game->ActivateWorld(night); });
    EXPECT_EQ(again.find("CGameFramework::ParseGml"), std::string::npos) << again;
}

TEST_F(WorldActivation, DescriptionNamedBeforeInitIsNotReadByInit)
{
    const std::string log = CaptureStdoutOf([&] {
        Game = NewTestFramework();
        // OnCreate only names the description. Init is then handed the same name and does not read
        // the file, although game.gml exists and is valid.
        Game->OnCreate("game/game.gml");
        Game->Init(CFile("game/game.gml"));
    });
    // Nothing of the description ran, so the level to load has an empty name.
    EXPECT_EQ(log.find("app: loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: Can't load level xml: "), std::string::npos) << log;
    ASSERT_NE(Game->GetCurrentWorld(), nullptr);
    // The failed load still leaves a world, with nothing in it.
    EXPECT_EQ(ObjectCount(), 0u);

    // Without a name the default description is named.
    CaptureStdoutOf([&] { Game->OnCreate(""); });
    EXPECT_EQ(Game->GameGml, CFile("resources/game/default.gml"));
}
