// The game description (.gml): its root, attributes, components at game and level scope, render groups, the level
// list and the writer.

#include "framework/game/GameFramework.h"

#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_Test.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "game/LoggingGameObjects.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives each test a fresh framework in a temporary folder and turns its printed output into a
// string, so that a test can check the resulting state and the log side by side.
class GameDescription : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is a member, so it is already in place when the framework is created. The
        // start-up output is captured and discarded here, which keeps it out of the logs the tests
        // compare.
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the framework goes while its folder still
        // exists.
        CaptureStdoutOf([&] { delete Game; });
    }

    // Writes the description and reads it at the scope; returns the log.
    std::string Parse(const char* file, const std::string& text,
                      CGameComponent::eScope scope = CGameComponent::eScopeGame)
    {
        Folder.WriteFile(file, text);
        // ParseGml returns an element the caller has to delete, or null for a missing file;
        // deleting null does nothing, so one line serves both cases.
        return CaptureStdoutOf([&] { delete Game->ParseGml(CFile(file), scope); });
    }
    template <class T>
    std::vector<T*> ComponentsOf(const CClass& type)
    {
        // The lookup fills a list of base pointers. The cast further down is unchecked, so the
        // class passed in must be the one that belongs to T.
        std::vector<CGameComponent*> found;
        Game->GetGameComponentsOfType(found, type);
        std::vector<T*> out;
        for (CGameComponent* component : found)
            out.push_back(static_cast<T*>(component));
        return out;
    }

    // Declared first and therefore destroyed last among the members.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
};

bool Has(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}
} // namespace

TEST_F(GameDescription, RootMustBeExactlyGame)
{
    // The probe prints its notifications. It is added by hand because none of the descriptions
    // below gets as far as creating a component.
    Game->AddGameComponent(*new CLoggingComponent(CIndexedString("Probe", CIndexedString::NoNumber)),
                           CGameComponent::eScopeGame);
    // Four ways to fail at the root: the wrong letter case, a longer name that merely begins with
    // Game, markup that breaks off, and an empty file. They are expected to end in the same
    // warning and the same state.
    const struct
    {
        const char* file;
        const char* text;
    } cases[] = {
        {"lower.gml", "<game name='lower'/>"},
        {"longer.gml", "<Games name='longer'/>"},
        {"truncated.gml", "<Game name='truncated'><GameComponent class="},
        {"empty.gml", ""},
    };
    for (const auto& c : cases)
    {
        const std::string log = Parse(c.file, c.text);
        // The file was passed by its bare name, but the warning carries the full path, so the
        // expected text is put together from the folder.
        EXPECT_TRUE(Has(log, "WARN: failed to parse '" + Folder.Path() + "/" + c.file + "'!\n")) << c.file << log;
        // Nothing was read, but the components still hear that a description was applied.
        EXPECT_EQ(Game->GameName, CString("unknown_game")) << c.file;
        EXPECT_TRUE(Has(log, "component: PostGmlSerialize")) << c.file;
    }

    // A missing file: nothing at all.
    std::string log;
    // The result is null, so there is nothing to delete here. Unlike the broken files above, a
    // missing one gives no warning, and the probe is not notified either.
    log = CaptureStdoutOf([&] { EXPECT_EQ(Game->ParseGml(CFile("missing.gml"), CGameComponent::eScopeGame), nullptr); });
    EXPECT_EQ(log, "");
}

TEST_F(GameDescription, AttributesScriptAndLevelList)
{
    // The print runs while the script is being loaded, so its text in the log shows that parsing
    // executed the file; Answer is there to be looked up afterwards.
    Folder.WriteFile("app.lua", "print('app script ran')\nfunction Answer() return 42 end\n");
    // Two of the four level entries count. The one for b.xml has a lower-case tag, and the one for
    // c.xml has its file as the second attribute; d.xml, with the same two attributes the other
    // way round, is taken.
    std::string log = Parse("game.gml", "<Game name='pines' Script='app.lua' initialLevel='levels/a.xml' "
                                        "initialUIScreen='ui/title.obx'>"
                                        "  <LevelList>"
                                        "    <Level file='levels/a.xml'/>"
                                        "    <level file='levels/b.xml'/>"
                                        "    <Level id='3' file='levels/c.xml'/>"
                                        "    <Level file='levels/d.xml' id='4'/>"
                                        "  </LevelList>"
                                        "</Game>");
    EXPECT_TRUE(Has(log, "app script ran")) << log;
    EXPECT_EQ(Game->GameName, CString("pines"));
    EXPECT_EQ(Game->GmlInfo.InitialLevel, CString("levels/a.xml"));
    EXPECT_EQ(Game->GmlInfo.InitialUIScreen, CString("ui/title.obx"));
    ASSERT_EQ(Game->LevelList.size(), 2u);
    EXPECT_EQ(Game->LevelList[0], CString("levels/a.xml"));
    EXPECT_EQ(Game->LevelList[1], CString("levels/d.xml"));
    EXPECT_TRUE(Game->AppScript->DoesFunctionExist("Answer"));

    // Left out, name and levels return to their defaults; without Script the application script stays.
    Parse("second.gml", "<Game><LevelList/></Game>");
    EXPECT_EQ(Game->GameName, CString("unknown_game"));
    EXPECT_TRUE(Game->GmlInfo.InitialLevel.empty());
    EXPECT_TRUE(Game->GmlInfo.InitialUIScreen.empty());
    EXPECT_TRUE(Game->LevelList.empty());
    EXPECT_TRUE(Game->AppScript->DoesFunctionExist("Answer"));

    // The game description set again under the same path, letter case aside, is not read again.
    Folder.WriteFile("Game.gml", "<Game name='first'/>");
    // The full path is used so that the next call can differ from it in letter case alone.
    CaptureStdoutOf([&] { Game->SetGameGml(CFile((Folder.Path() + "/Game.gml").c_str())); });
    EXPECT_EQ(Game->GameName, CString("first"));
    // The content changes under the same path, so a second read would show up as a changed name.
    Folder.WriteFile("Game.gml", "<Game name='second'/>");
    log = CaptureStdoutOf([&] { Game->SetGameGml(CFile((Folder.Path() + "/GAME.gml").c_str())); });
    EXPECT_EQ(Game->GameName, CString("first"));
    EXPECT_EQ(log, "");
}

TEST_F(GameDescription, ComponentsTheDescriptionCreatesReachTheApplicationScript)
{
    // The script opens before the components are read; a created component's functions join it afterwards.
    Folder.WriteFile("app.lua", "function Tell() ShowPlayerMessage('told') end\n");
    // ShowPlayerMessage is not defined in the script. Lua looks up a global when the function
    // runs, not when it is loaded, so Tell may be defined before the component exists.
    Parse("game.gml", "<Game Script='app.lua'><GameComponent class='CGameComponent_PlayerInformationSystem'/></Game>");
    EXPECT_TRUE(Game->AppScript->DoesFunctionExist("Tell"));
    // The empty array means a call without arguments. A function name that could not be resolved
    // would surface here, at the call, and not while parsing.
    const std::string log = CaptureStdoutOf([&] { Game->AppScript->CallVoidFunction("Tell", CManagedPropertyArray()); });
    EXPECT_TRUE(Has(log, "told\n")) << log;
    EXPECT_FALSE(Has(log, "ERROR")) << log;
}

TEST_F(GameDescription, GameComponentsAreConfiguredOrCreated)
{
    // The framework already has built-in components, so the test compares with this count and not
    // with a fixed number.
    const size_t before = Game->GameComponents.size();
    // The entries cover one built-in component, one class named twice, a class that does not
    // exist, and a class that exists but is no component. The lower-case tag of the second entry
    // is accepted, unlike a lower-case root or level entry.
    const std::string log = Parse("game.gml", "<Game>"
                                              "  <GameComponent class='CGameComponent_Cursor'/>"
                                              "  <gamecomponent class='CLoggingComponent' tag='first'/>"
                                              "  <GameComponent class='CLoggingComponent' tag='again'/>"
                                              "  <GameComponent class='CNoSuchComponent'/>"
                                              "  <GameComponent class='CWorldObject'/>"
                                              "</Game>");
    // The cursor is configured where it is; the logging component is created once and read twice.
    ASSERT_EQ(Game->GameComponents.size(), before + 1);
    EXPECT_EQ(Game->Cursor->Scope, CGameComponent::eScopeGame);
    const auto created = ComponentsOf<CLoggingComponent>(Class_CLoggingComponent);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->Scope, CGameComponent::eScopeGame);
    EXPECT_EQ(created[0]->GetOwner(), Game);
    // The component adds a tag at each read, so two tags in one object show that the second entry
    // configured the first one's component instead of making another.
    EXPECT_EQ(created[0]->Tags, (std::vector<std::string>{"first", "again"}));

    // The logging component's line is listed twice because each of its two entries must report.
    // The timer of the whole parse comes last, after the messages for the skipped entries.
    EXPECT_TRUE(InOrder(log, {"Memory used after CGameComponent_Cursor loaded = 0bytes\n",
                              "SCOPE TIMER: CGameComponent_Cursor took ",
                              "Memory used after CLoggingComponent loaded = 0bytes\n",
                              "Memory used after CLoggingComponent loaded = 0bytes\n", "'CNoSuchComponent' not found",
                              "WARNING: GameComponent class 'CWorldObject' is not a game component, skipped\n",
                              "SCOPE TIMER: CGameFramework::ParseGml took "}));
    // A skipped class must not be reported as loaded.
    EXPECT_FALSE(Has(log, "Memory used after CWorldObject"));
}

TEST_F(GameDescription, WorldDescriptionAddsAndRemovesLevelComponents)
{
    // Two of these classes are new to the framework, while the cursor is built in. The tags tell
    // later which descriptions the logging component has read.
    Folder.WriteFile("night.gml", "<Game>"
                                  "  <GameComponent class='CLoggingComponent' tag='night'/>"
                                  "  <GameComponent class='CGameComponent_Test'/>"
                                  "  <GameComponent class='CGameComponent_Cursor'/>"
                                  "</Game>");
    Folder.WriteFile("day.gml", "<Game><GameComponent class='CLoggingComponent' tag='day'/></Game>");
    Folder.WriteFile("bare.gml", "<Game/>");
    const size_t builtIn = Game->GameComponents.size();

    CaptureStdoutOf([&] { Game->SetWorldGml(CFile("night.gml")); });
    // Two are added, not three: the cursor is found and configured in place, and it keeps its game
    // scope below although a world description names it.
    ASSERT_EQ(Game->GameComponents.size(), builtIn + 2);
    // These raw pointers are used across the next two descriptions. That works because a component
    // named again is kept and configured, not destroyed and made anew.
    auto logging = ComponentsOf<CLoggingComponent>(Class_CLoggingComponent);
    ASSERT_EQ(logging.size(), 1u);
    EXPECT_EQ(logging[0]->Scope, CGameComponent::eScopeLevel);
    EXPECT_EQ(Game->Cursor->Scope, CGameComponent::eScopeGame);
    EXPECT_EQ(ComponentsOf<CGameComponent_Test>(Class_CGameComponent_Test).size(), 1u);

    // The same description again is not read again.
    CaptureStdoutOf([&] { Game->SetWorldGml(CFile("night.gml")); });
    EXPECT_EQ(logging[0]->Tags.size(), 1u);

    // Another one: what it names is configured again, the other level component goes.
    CaptureStdoutOf([&] { Game->SetWorldGml(CFile("day.gml")); });
    // Down from two level components to one: the logging component is named again and stays, the
    // test component is not and goes.
    EXPECT_EQ(Game->GameComponents.size(), builtIn + 1);
    EXPECT_EQ(logging[0]->Tags, (std::vector<std::string>{"night", "day"}));
    EXPECT_TRUE(ComponentsOf<CGameComponent_Test>(Class_CGameComponent_Test).empty());

    // A description that names no component removes every level component; game components stay.
    CaptureStdoutOf([&] { Game->SetWorldGml(CFile("bare.gml")); });
    // The logging component is gone from here on, so the pointer in the list above must not be
    // used any more.
    EXPECT_EQ(Game->GameComponents.size(), builtIn);
    EXPECT_NE(Game->Cursor.Get(), nullptr);

    // The "no file" marker changes nothing.
    CaptureStdoutOf([&] { Game->SetWorldGml(CFile::NonExistant); });
    EXPECT_EQ(Game->GameComponents.size(), builtIn);
}

TEST_F(GameDescription, RendererTunesBothVariantsOfAGroup)
{
    CSceneGraph& graph = *Game->GameWorldSceneGraph;
    const CIndexedString world("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber);
    const CIndexedString ui("PRIORITY_GROUP_UI", CIndexedString::NoNumber);
    // Only the non-opaque variant is given this axis, and the description leaves sort_axis out for
    // this group. The loop below can then tell which variant the default came from.
    graph.GetPriorityGroup(ui, false)->SortAxis = eSortAxisNegZ;

    // The first group sets both attributes, the second leaves the axis out, and the third names a
    // group the graph does not have. The last graph is unknown, and its inner group has a name of
    // its own so that any mention of it in the log would be noticed.
    const std::string log = Parse("game.gml", "<Game><Renderer>"
                                              "  <SceneGraph name='GameWorld'>"
                                              "    <RenderGroup name='PRIORITY_GROUP_WORLD' sort_axis='Y'"
                                              "                 world_space_sort='true'/>"
                                              "    <RenderGroup name='PRIORITY_GROUP_UI' world_space_sort='true'/>"
                                              "    <RenderGroup name='PRIORITY_GROUP_NONE' sort_axis='x'/>"
                                              "  </SceneGraph>"
                                              "  <SceneGraph name='NoSuchGraph'>"
                                              "    <RenderGroup name='PRIORITY_GROUP_NOWHERE'/>"
                                              "  </SceneGraph>"
                                              "</Renderer></Game>");
    // One RenderGroup element has to reach the opaque and the non-opaque variant alike.
    for (bool opaque : {true, false})
    {
        EXPECT_EQ(graph.GetPriorityGroup(world, opaque)->SortAxis, eSortAxisY);
        EXPECT_TRUE(graph.GetPriorityGroup(world, opaque)->WorldSpaceSort);
        // The non-opaque variant's axis is the default for both.
        EXPECT_EQ(graph.GetPriorityGroup(ui, opaque)->SortAxis, eSortAxisNegZ);
        EXPECT_TRUE(graph.GetPriorityGroup(ui, opaque)->WorldSpaceSort);
    }
    EXPECT_TRUE(Has(log, "WARNING: scene graph 'GameWorld' has no render group 'PRIORITY_GROUP_NONE', skipped\n"));
    // An unknown scene graph is skipped as a whole, without looking at its groups.
    EXPECT_FALSE(Has(log, "PRIORITY_GROUP_NOWHERE"));
}

TEST_F(GameDescription, WrittenDescriptionReadsBack)
{
    Folder.WriteFile("scripts/app.lua", "x = 1\n");
    // The attributes start in lower case here but are written with a capital further down; the
    // read at the end shows that the written spelling is understood as well.
    Parse("game.gml", "<Game Script='scripts/app.lua' initialLevel='levels/a.xml' initialUIScreen='ui/t.obx'>"
                      "<GameComponent class='CLoggingComponent'/>"
                      "<LevelList><Level file='levels/a.xml'/><Level file='levels/b.xml'/></LevelList></Game>");
    CXmlElement written(CString("Game"));
    Game->WriteToXML(written, false);
    EXPECT_EQ(written.getStringAttribute("InitialLevel", CString::EmptyString), CString("levels/a.xml"));
    EXPECT_EQ(written.getStringAttribute("InitialUIScreen", CString::EmptyString), CString("ui/t.obx"));
    EXPECT_EQ(written.getStringAttribute("Script", CString::EmptyString), CString("scripts/app.lua"));
    int components = 0;
    // Children with other tags, such as the level list, are passed over. The index moves on only
    // at a component, so the n-th component element is compared with the n-th entry of the
    // framework's list, which also checks the order.
    for (CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("GameComponent"))
        {
            const CGameComponent* component = Game->GameComponents[components++].Get();
            EXPECT_EQ(child->getStringAttribute("class", CString::EmptyString), component->GetClass().GetName());
            EXPECT_EQ(child->getStringAttribute("name", CString::EmptyString), component->GetName().GetString());
        }
    // The built-in components are written too, not just the one the description created.
    EXPECT_EQ(static_cast<size_t>(components), Game->GameComponents.size());

    // Read back: the same settings, every component configured where it is, none added.
    const size_t count = Game->GameComponents.size();
    // Both settings are emptied first, so the values checked below can only have come from the
    // written element.
    Game->LevelList.clear();
    Game->GmlInfo.InitialLevel = "";
    CaptureStdoutOf([&] { Game->ReadFromXML(written, CGameComponent::eScopeGame); });
    EXPECT_EQ(Game->GmlInfo.InitialLevel, CString("levels/a.xml"));
    ASSERT_EQ(Game->LevelList.size(), 2u);
    EXPECT_EQ(Game->LevelList[1], CString("levels/b.xml"));
    // The classes written are already present, so reading them back finds and configures existing
    // components, and the count must not move.
    EXPECT_EQ(Game->GameComponents.size(), count);
}
