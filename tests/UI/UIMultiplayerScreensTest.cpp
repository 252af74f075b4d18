// The network race's screens, on the demo's host, lobby and browser templates: the host starts its server, publishes
// the race and announces it; its start button follows the player count; the lobby follows the host's start once; the
// player list shows each player's device; the browser lists what it hears (the real multicast group on this machine
// with a game name unique to the run, or texts handed to its client), refuses what it cannot join and joins the rest;
// for internet play it polls a local match-maker stand-in. The parsers of received text keep it inert.

#include "framework/UI/UIMultiplayerBrowseServersScreen.h"
#include "framework/UI/UIMultiplayerLobbyScreen.h"
#include "framework/UI/UIMultiplayerServerScreen.h"
#include "framework/UI/UIPlayerList.h"
#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/IPRequest.h"
#include "framework/network/GameComponent_Network.h"
#include "support/LoopbackPeer.h"
#include "framework/threads/Thread.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"
#include "support/TestPaths.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
typedef CUIMultiplayerBrowseServersScreen CBrowser;

// Builds the key for reading a server variable. Tests that send a variable pass its name as plain
// text instead, so both spellings must match exactly.
CIndexedString Variable(const char* name)
{
    return CIndexedString(CString(name), CIndexedString::NoNumber);
}

// Records the texts of the player's message boxes instead of showing them, so a test can check the
// exact wording and how many boxes came up.
class CRecordingInfo : public CGameComponent_PlayerInformationSystem
{
public:
    CRecordingInfo() : CGameComponent_PlayerInformationSystem(CIndexedString(CString("info"), CIndexedString::NoNumber))
    {
    }
    void ShowPlayerOkBox(const CString& text) override { Boxes.push_back(text.c_str()); }
    // Kept in the order shown. The tests check the size or compare the whole vector, so one box
    // too many fails as surely as a missing one.
    std::vector<std::string> Boxes;
};

// Gives each test a temporary folder holding the screen templates, a game name of its own and a
// pointer to the framework's network component. Tests that change NetworkType set it back to 1 at
// their end, because TearDown here only closes screens and deletes resources.
class ThreadMultiplayerScreens : public WidgetComponentTest
{
protected:
    // The base set-up has to run first, since the steps after it write into Folder and use the
    // game object and the network component.
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        // The multicast group is shared by everything on this machine, so the name must not
        // repeat. The process id separates runs going on at once and the counter separates tests
        // within one process: process 4711 gets i70race-4711-0, then i70race-4711-1.
        static std::atomic<int> runs{0};
        Game = "i70race-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
        CGameFramework::Game->GameName = CString(Game.c_str());
        const std::string demo = std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/ui/";
        for (const char* name : {"multi_host.obx", "multi_client.obx", "multi_browse.obx", "multi_serveritem.obx"})
        {
            // The demo's own templates are copied under the same relative path, so the tests
            // exercise the real widget names and layout while loading from the temporary folder.
            const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(demo + name);
            Folder.WriteFile(std::string("resources/hollowpinestorm/ui/") + name, bytes);
        }
        // The browser joins through the lobby's game-folder path.
        const std::vector<uint8_t> lobby = CTempWorkingFolder::ReadFile(demo + "multi_client.obx");
        // The game-folder path is resolved first and then cut back to a path relative to Folder:
        // with /tmp/a as the folder, /tmp/a/x/UI/multi_client.obx becomes x/UI/multi_client.obx,
        // the + 1 dropping the slash. If it resolves outside the folder nothing is written, so a
        // test cannot touch a real game folder.
        std::string lobbyPath = CFile("~/UI/multi_client.obx").GetFullPathName().c_str();
        if (lobbyPath.compare(0, Folder.Path().size(), Folder.Path()) == 0)
            Folder.WriteFile(lobbyPath.substr(Folder.Path().size() + 1), lobby);
        // A bare loading screen is enough here. Its WorldFileProperty names the same property in
        // which the lobby stores the level received from the host.
        Folder.WriteFile("resources/hollowpinestorm/ui/loadingscreen.obx",
                         "<object class='CUILoadingScreen' WorldFileProperty='game.ui.selectedlevel'/>");
        // The first property becomes the host's MultiplayerLevelName variable. The second is the
        // short key that goes into the level line of an announcement and into the name registered
        // with the match-maker.
        Properties().SetProperty(CString("game.ui.selectedlevel"), CProperty_String(CString("levels/next.xml")));
        Properties().SetProperty(CString("game.ui.selectedlevelname"), CProperty_String(CString("hollow")));
        Network = CGameFramework::StaticGetNetworkSystem();
        // Any free game port: the fixed one is only taken inside a network namespace of a test's own.
        Network->Port = 0;
    }
    // Screens go first, then the resources they were built from, and the base is torn down last.
    void TearDown() override
    {
        CaptureStdoutOf(
            [&]
            {
                for (const CUIManager::CScreenData& entry : UI->GetScreens())
                    UI->CloseScreen(*entry.Screen);
                // CloseScreen alone does not finish a screen's removal; later updates do.
                // Zero-length steps give the manager those rounds without advancing any timer.
                for (int i = 0; i < 4; ++i)
                    UI->Update(0.0f);
                CResourceObject::ResourceManager.DeleteResources();
            });
        WidgetComponentTest::TearDown();
    }

    static CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }

    // Loads a template, builds the screen from it and shows it under the given tag. The
    // static_cast relies on the caller passing a file and a class record that fit T. A failure is
    // reported without ending the test and null is returned, so callers must assert before using
    // the pointer.
    template <class T>
    T* Show(const char* file, const CClass& record, const char* tag)
    {
        T* screen = nullptr;
        CaptureStdoutOf(
            [&]
            {
                // Holding the template in a smart pointer keeps it alive until the screen has been
                // built from it.
                const CSmartPointer<CResourceObject_ObjectTemplate> found =
                    dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                        CFile(CString("resources/hollowpinestorm/ui/") + file), Class_CResourceObject_ObjectTemplate,
                        false));
                screen = static_cast<T*>(CUIManager::NewScreenFromTemplate(found.Get(), record));
                if (screen)
                    UI->ShowScreen(*screen, CString(tag), -1, false);
            });
        EXPECT_NE(screen, nullptr) << file;
        return screen;
    }
    // Runs whole frames, network before UI, so that a message taken in by the network update is
    // already visible to the screens in the same frame. Time is simulated: at the default step 3 s
    // would take 300 frames, which is why a test of a time-out passes a larger dt.
    void Frames(int count, float dt = 0.01f)
    {
        CaptureStdoutOf(
            [&]
            {
                for (int i = 0; i < count; ++i)
                {
                    Network->Update(dt);
                    UI->Update(dt);
                }
            });
    }
    static std::string TextOf(CUIWidget* item, const char* child)
    {
        auto* text = dynamic_cast<CUITextWidget*>(child ? item->GetChildByName(CString(child), true, false) : item);
        return text ? text->GetText().c_str() : std::string("<none>");
    }
    // Returns null both when no child has the name and when that child is not a list box.
    CListBoxWidget* ListOf(CUIScreen& screen, const char* name)
    {
        return dynamic_cast<CListBoxWidget*>(screen.GetChildByName(CString(name), true, false));
    }
    std::string Announcement(const char* name, const char* version = "1", const char* level = "hollow",
                             const char* address = "10.0.0.7:5678") const
    {
        const std::string at(address);
        const std::string ip = at.substr(0, at.find(':')), port = at.substr(at.find(':') + 1);
        std::string text = "game:" + Game + "\nip:" + ip + "\nport:" + port + "\nname:" + name + "\nlevel:" + level;
        if (version)
            text += std::string("\nversion:") + version;
        return text;
    }

    std::string Game;
    CGameComponent_Network* Network = nullptr;
};
} // namespace

// Follows one local host from showing to closing. NetworkType is left alone, so the race is
// broadcast on the local network and the match-maker stays idle.
TEST_F(ThreadMultiplayerScreens, HostPublishesTheRaceAnnouncesItAndStartsOnlyWithTwoPlayers)
{
    auto* host = Show<CUIMultiplayerServerScreen>("multi_host.obx", Class_CUIMultiplayerServerScreen, "host");
    ASSERT_NE(host, nullptr);
    Frames(1);
    EXPECT_EQ(Network->GetNetworkMode(), CGameComponent_Network::NetworkMode_Host);
    EXPECT_EQ(Network->GetServerName(), CString("TestServer"));
    // No name was stored beforehand, so the name in use is also written to the settings. The
    // internet test stores "Mine" first and sees that name used instead.
    CProperty* stored = Properties().GetProperty(CString("settings.multiplayer.servername"), PropertyType_String);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ToString(), CString("TestServer"));
    // This is the flag a lobby waits for. It must stay false until the start button is pressed,
    // although the loading screen and level are published already.
    EXPECT_FALSE(Network->GetNetworkServerBoolVariable(Variable("MultiplayerGo")));
    EXPECT_EQ(Network->GetNetworkServerStringVariable(Variable("MultiplayerLoadScreen")),
              CString("resources/hollowpinestorm/ui/loadingscreen.obx"));
    EXPECT_EQ(Network->GetNetworkServerStringVariable(Variable("MultiplayerLevelName")), CString("levels/next.xml"));
    CProperty* device = Properties().GetProperty(CString("players.0.network.deviceinfo"), PropertyType_String);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->ToString(), CString("RIM Playbook - blackberry"));
    EXPECT_TRUE(host->GetAnnouncer().IsBroadcasting());
    // The whole text is compared because browsers take it apart line by line. The port must be the
    // one really bound: Network->Port is 0 here, which nobody could join.
    EXPECT_EQ(std::string(host->GetAnnouncer().GetMessage().c_str()),
              "game:" + Game + "\nip:" + CIPRequest::GetLocalIPAddress().c_str() +
                  "\nport:" + std::to_string(Network->GetLocalGamePort()) +
                  "\nname:TestServer\nlevel:hollow\nversion:1");
    EXPECT_FALSE(Network->GetMatchMaker().IsKeepAliveRunning());

    auto* start = dynamic_cast<CScreenTransitionButton*>(host->GetChildByName(CString("StartButton"), true, false));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->IsEnabled());
    // A player created directly stands in for one joining over the network. The frame after it is
    // needed for the screen to notice the new count.
    CPlayer* other = CGameFramework::StaticGetPlayerManager()->CreateNewPlayer(CString("guest"), false);
    Frames(1);
    EXPECT_TRUE(start->IsEnabled());
    CaptureStdoutOf([&] { host->OnButtonPress(*start); });
    EXPECT_TRUE(Network->GetNetworkServerBoolVariable(Variable("MultiplayerGo")));
    // The count is followed downwards too, even after the start has been pressed: back at one
    // player, the button is disabled again.
    CGameFramework::StaticGetPlayerManager()->UnregisterPlayer(*other);
    Frames(1);
    EXPECT_FALSE(start->IsEnabled());

    // Exit stops the server; closing stops the announcer.
    auto* exit = dynamic_cast<CScreenTransitionButton*>(host->GetChildByName(CString("ExitButton"), true, false));
    ASSERT_NE(exit, nullptr);
    CaptureStdoutOf([&] { host->OnButtonPress(*exit); });
    EXPECT_EQ(Network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);
    CaptureStdoutOf([&] { UI->CloseScreen(*host); });
    // Read straight after closing, before another frame runs, since a later update may destroy the
    // closed screen.
    EXPECT_FALSE(host->GetAnnouncer().IsBroadcasting());
}

TEST_F(ThreadMultiplayerScreens, InternetHostRegistersWarnsOnceWhenInvisibleAndUnregistersOnClose)
{
    // Added before the screen is shown, so that the warning about incoming connections lands in
    // the recorder.
    auto* info = new CRecordingInfo;
    CGameFramework::Game->AddGameComponent(*info, CGameComponent::eScopeGame);
    CLocalHttpServer stub([](int socket, const std::string&, int)
                          { CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nsrv42\r\n"); });
    // Address and type must be set before the screen is shown, because showing it is what starts
    // the registration.
    Network->MatchMakerAddress = CString(stub.Url("").c_str());
    Network->NetworkType = 2;
    Properties().SetProperty(CString("settings.multiplayer.servername"), CProperty_String(CString("Mine")));
    auto* host = Show<CUIMultiplayerServerScreen>("multi_host.obx", Class_CUIMultiplayerServerScreen, "host");
    ASSERT_NE(host, nullptr);
    Frames(3);
    EXPECT_FALSE(host->GetAnnouncer().IsBroadcasting());
    ASSERT_FALSE(stub.GetRequests().empty());
    // No STUN server is set: the visible address is unknown, the port the game port setting (here 0: any).
    EXPECT_EQ(stub.GetRequests()[0].rfind("GET " + stub.Url("/registerserver?game=") + Game +
                                              "&name=Mine_hollow&ip=0.0.0.0&port=" + std::to_string(Network->Port) +
                                              "&extvisible=0 HTTP",
                                          0),
              0u)
        << stub.GetRequests()[0];
    EXPECT_EQ(Network->GetServerName(), CString("Mine"));
    // Three frames have run by now, so a warning repeated per frame would show up as more than one
    // box.
    ASSERT_EQ(info->Boxes.size(), 1u);
    EXPECT_EQ(info->Boxes[0],
              "This network does not allow incoming connections. This server will not be visible on the internet");
    // No frame runs between closing and the checks: the unregister request has to be sent by the
    // close itself, and the keep-alive must have stopped with it.
    CaptureStdoutOf([&] { UI->CloseScreen(*host); });
    EXPECT_EQ(stub.GetRequests().back().rfind("GET " + stub.Url("/unregisterserver?id=srv42 HTTP"), 0), 0u)
        << stub.GetRequests().back();
    EXPECT_FALSE(Network->GetMatchMaker().IsKeepAliveRunning());
    Network->NetworkType = 1;
    Network->MatchMakerAddress = CString();
}

// A loopback peer plays the host and sends its three variables one at a time, the level name last.
// The lobby may start only when all three are there.
TEST_F(ThreadMultiplayerScreens, LobbyShowsTheHostsLoadingScreenWithItsLevelOnce)
{
    auto host = CLoopbackPeer::Host();
    ASSERT_TRUE(host);
    bool joined = false;
    CaptureStdoutOf([&] { joined = Network->StartClient(CString("127.0.0.1"), host->Port()); });
    ASSERT_TRUE(joined);
    auto* lobby = Show<CUIMultiplayerLobbyScreen>("multi_client.obx", Class_CUIMultiplayerLobbyScreen, "lobby");
    ASSERT_NE(lobby, nullptr);
    host->Send(LoopbackMessages::StringVariable(0, "MultiplayerLoadScreen",
                                                "resources/hollowpinestorm/ui/loadingscreen.obx"),
               true);
    host->Send(LoopbackMessages::BoolVariable(0, "MultiplayerGo", true), true);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Frames(1);
            return Network->GetNetworkServerBoolVariable(Variable("MultiplayerGo"));
        },
        std::chrono::seconds(10)));
    // The go flag has arrived, and these frames give the lobby every chance to react to it. It
    // must still hold back, or the loading screen would open without the host's level.
    Frames(2);
    EXPECT_FALSE(lobby->HasStarted()) << "no level yet";
    host->Send(LoopbackMessages::StringVariable(0, "MultiplayerLevelName", "levels/other.xml"), true);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Frames(1);
            return lobby->HasStarted();
        },
        std::chrono::seconds(10)));
    // SetUp put levels/next.xml here, so finding levels/other.xml proves that the host's level
    // replaced the local choice.
    CProperty* level = Properties().GetProperty(CString("game.ui.selectedlevel"), PropertyType_String);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->ToString(), CString("levels/other.xml"));
    int loading = 0;
    // Loading screens are found by class name because they are shown without a tag, which the loop
    // checks as well.
    for (const CUIManager::CScreenData& entry : UI->GetScreens())
        if (entry.Screen && entry.Screen->GetClass().GetName() == CString("CUILoadingScreen"))
        {
            ++loading;
            EXPECT_TRUE(entry.Tag.empty());
        }
    EXPECT_EQ(loading, 1);
    // The go flag stays true on the host, so a lobby that did not remember having started would
    // open a second loading screen in these frames.
    Frames(2);
    loading = 0;
    for (const CUIManager::CScreenData& entry : UI->GetScreens())
        loading += entry.Screen && entry.Screen->GetClass().GetName() == CString("CUILoadingScreen");
    EXPECT_EQ(loading, 1);
    Network->StopClient();
}

// In screen text "@(...)" refers to a property and square brackets enclose a colour code. A name
// from another player must not bring either to life, as it could display local settings.
TEST_F(ThreadMultiplayerScreens, PlayerListShowsEachPlayersDeviceAndKeepsRemoteNamesInert)
{
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetDisplayName(CString("Me"));
    CGameFramework::StaticGetPlayerManager()->CreateNewPlayer(CString("@(settings.secret) [cff0000ff]x"), false);
    auto* lobby = Show<CUIMultiplayerLobbyScreen>("multi_client.obx", Class_CUIMultiplayerLobbyScreen, "lobby");
    ASSERT_NE(lobby, nullptr);
    CListBoxWidget* list = ListOf(*lobby, "players");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumItems(), 2u);
    // GetText returns the text with its references unresolved. The colour and the device reference
    // are added by the list itself and stay live, while the guest's name has lost its "@" and both
    // brackets.
    EXPECT_EQ(TextOf(list->GetItem(0), nullptr), "Me [cddddddff] @(players.0.network.deviceinfo)");
    EXPECT_EQ(TextOf(list->GetItem(1), nullptr), "(settings.secret) cff0000ffx [cddddddff] @(players.1.network.deviceinfo)");
    // Received names and device texts are kept inert too.
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    // Client mode was set without any connection, so the handlers can be called directly. User 9
    // becomes player 2 because indices 0 and 1 are taken.
    Network->OnNewUser(9, CString("@(settings.secret)x"));
    ASSERT_EQ(Network->GetPlayerIndexOfUser(9), 2);
    EXPECT_EQ(CGameFramework::StaticGetPlayerManager()->GetPlayer(2)->GetDisplayName(), CString("(settings.secret)x"));
    const LoopbackMessages::Bytes message =
        LoopbackMessages::StringVariable(9, "deviceinfo", "@(settings.secret)[c]");
    Network->ClientHandleUserMessage(message.data(), static_cast<unsigned int>(message.size()));
    // The value is filed under the player index, 2, and not under the sender's user id, 9. It is
    // cleaned before it is stored, so whatever reads the property later gets inert text.
    CProperty* device = Properties().GetProperty(CString("players.2.network.deviceinfo"), PropertyType_String);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->ToString(), CString("(settings.secret)c"));
    // There is no connection whose end would clean up, so the remote player and the mode are taken
    // back by hand.
    Network->RemoveRemotePlayers();
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

// The host's message carries a file path that the client loads, so the test first sends paths that
// must be refused and then one that is allowed.
TEST_F(ThreadMultiplayerScreens, AHostsShowScreenMessageShowsItsScreenAndClosesTheOneCurrentBefore)
{
    Folder.WriteFile("resources/hollowpinestorm/ui/plain.obx", "<object class='CUIScreen'/>");
    Folder.WriteFile("resources/hollowpinestorm/ui/next.obx", "<object class='CUIScreen'/>");
    auto* first = Show<CUIScreen>("plain.obx", Class_CUIScreen, "first");
    ASSERT_NE(first, nullptr);
    // The first screen will be destroyed. A raw pointer could then equal the new screen's by a
    // reused address, whereas the weak pointer reads as null.
    const CWeakPointer<CUIScreen> before(first);
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    auto show = [&](const std::string& path)
    {
        // The path starts at byte 8, right after the header, and the length passed covers both:
        // the 37 characters of the accepted path below give 45.
        LoopbackMessages::Bytes message =
            LoopbackMessages::Header(CGameComponent_Network::NetworkMessage_ShowScreen, 0xFFFF, 1, 8 + path.size());
        LoopbackMessages::PutText(message, 8, path);
        CaptureStdoutOf([&] { Network->ClientHandleUserMessage(message.data(), static_cast<unsigned>(message.size())); });
    };
    // Only relative paths under resources/ load.
    show("/resources/hollowpinestorm/ui/next.obx");
    // This path leads to the very file accepted below, so only its ".." can be the reason for the
    // refusal.
    show("resources/../resources/hollowpinestorm/ui/next.obx");
    EXPECT_EQ(UI->GetScreens().size(), 1u);
    show("resources/hollowpinestorm/ui/next.obx");
    // The old screen needs a few updates to leave. After them only the new one may remain, and it
    // must be the current screen.
    Frames(4);
    ASSERT_EQ(UI->GetScreens().size(), 1u);
    EXPECT_NE(UI->GetScreens()[0].Screen.Get(), before.Get());
    EXPECT_EQ(UI->GetCurrentScreen(), UI->GetScreens()[0].Screen.Get());
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

// Host and browser run in one process but talk through the real multicast group. The unique game
// name keeps announcements of other runs out of the list.
TEST_F(ThreadMultiplayerScreens, BrowserHearsAHostOnThisMachineAndForgetsItAfterThreeSecondsOfSilence)
{
    auto* host = Show<CUIMultiplayerServerScreen>("multi_host.obx", Class_CUIMultiplayerServerScreen, "host");
    auto* browser = Show<CBrowser>("multi_browse.obx", Class_CUIMultiplayerBrowseServersScreen, "browse");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(browser, nullptr);
    CListBoxWidget* list = ListOf(*browser, "ServerList");
    ASSERT_NE(list, nullptr);
    // An item shows the server name, then "@ ", then address and port. The port is again the bound
    // one, since the setting is 0.
    const std::string expected = std::string("TestServer@ ") + CIPRequest::GetLocalIPAddress().c_str() + ":" +
                                 std::to_string(Network->GetLocalGamePort());
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Frames(1);
            return list->GetNumItems() == 1 && TextOf(list->GetItem(0), "ServerName") == expected;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(TextOf(list->GetItem(0), "LevelName"), "Level: @(game.levels.hollow.title)");
    // Silence: the host stops announcing, and 3 s of frames empty the list.
    CaptureStdoutOf([&] { UI->CloseScreen(*host); });
    // Lets announcements already received reach the browser before it is cut off.
    Frames(2);
    // With the listener gone, a packet still on its way cannot renew the entry and restart its
    // three seconds. The browser hands out its client as const, hence the cast.
    CaptureStdoutOf([&] { const_cast<CMultiCastClient&>(browser->GetMultiCastClient()).UnregisterListener(browser); });
    // 31 steps of 0.1 s make 3.1 s of simulated time, just past the limit, without waiting for
    // real.
    Frames(31, 0.1f);
    EXPECT_EQ(list->GetNumItems(), 0u);
}

// Announcements are handed straight to the client, so the test controls their text and order. The
// network mode shows whether a press on an item led to a join.
TEST_F(ThreadMultiplayerScreens, BrowserListsTheLastAnnouncementOfItsGameAndRefusesWhatItCannotJoin)
{
    auto* info = new CRecordingInfo;
    CGameFramework::Game->AddGameComponent(*info, CGameComponent::eScopeGame);
    // The lock is looked up by the level key from the announcement, here locked1, in the local
    // player's own properties.
    Properties().SetProperty(CString("player.levels.locked1.locked"), CProperty_Bool(true));
    auto* browser = Show<CBrowser>("multi_browse.obx", Class_CUIMultiplayerBrowseServersScreen, "browse");
    ASSERT_NE(browser, nullptr);
    CListBoxWidget* list = ListOf(*browser, "ServerList");
    ASSERT_NE(list, nullptr);
    auto& client = const_cast<CMultiCastClient&>(browser->GetMultiCastClient());
    // Delivers one text as if it had been received, then runs a frame so the list can take it up
    // before the test looks.
    auto hear = [&](const std::string& text)
    {
        CaptureStdoutOf([&] { client.Deliver(CString(text.c_str())); });
        Frames(1);
    };
    hear(Announcement("first"));
    hear(Announcement("second"));
    // Both texts carry the same address, so the second replaces the first instead of adding an
    // item.
    ASSERT_EQ(list->GetNumItems(), 1u);
    EXPECT_EQ(TextOf(list->GetItem(0), "ServerName"), "second@ 10.0.0.7:5678");
    // The host says the same every second: the list keeps its item, so a press under way is not lost to a rebuild.
    CUIWidget* item = list->GetItem(0);
    hear(Announcement("second"));
    EXPECT_EQ(list->GetItem(0), item);
    // Complete and of the right version, but for another game name, so it must leave the list as
    // it was.
    hear("game:another\nip:10.0.0.9\nport:1\nname:theirs\nlevel:x\nversion:1");
    EXPECT_EQ(TextOf(list->GetItem(0), "ServerName"), "second@ 10.0.0.7:5678");

    // A different version and a missing version line are treated alike. The cast gives both
    // initialisers the same type, without which the loop's list would not compile.
    for (const char* version : {"2", static_cast<const char*>(nullptr)})
    {
        hear(Announcement("old", version));
        EXPECT_EQ(TextOf(list->GetItem(0), "LevelName"), "NOT COMPATIBLE - PLEASE UPDATE APP");
        EXPECT_FALSE(list->GetItem(0)->WantsInput());
        // PressItem is called although the item wants no input, so the press itself must refuse to
        // join as well.
        CaptureStdoutOf([&] { list->PressItem(0); });
        EXPECT_EQ(Network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);
    }
    // A key that is not one property-path word names no level: nothing of the tree is reached through it.
    hear(Announcement("sly", "1", "x.y@(settings)"));
    // The whole key is dropped, not just its odd characters, which leaves an empty step between
    // the two dots.
    EXPECT_EQ(TextOf(list->GetItem(0), "LevelName"), "Level: @(game.levels..title)");

    hear(Announcement("locked", "1", "locked1"));
    CaptureStdoutOf([&] { list->PressItem(0); });
    // Comparing the whole vector also proves that the presses on incompatible items above opened
    // no box.
    EXPECT_EQ(info->Boxes, std::vector<std::string>{"You haven't unlocked this level"});
    EXPECT_EQ(Network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);

    // Joining opens a real connection, so this last announcement needs a peer that answers on this
    // machine.
    auto host = CLoopbackPeer::Host();
    ASSERT_TRUE(host);
    const std::string address = "127.0.0.1:" + std::to_string(host->Port());
    hear(Announcement("open", "1", "hollow", address.c_str()));
    CaptureStdoutOf([&] { list->PressItem(0); });
    EXPECT_EQ(Network->GetNetworkMode(), CGameComponent_Network::NetworkMode_Client);
    EXPECT_EQ(Network->GetHostAddress(), CString("127.0.0.1"));
    // Joining publishes this device's description for player 0, just as hosting does.
    CProperty* device = Properties().GetProperty(CString("players.0.network.deviceinfo"), PropertyType_String);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->ToString(), CString("RIM Playbook - blackberry"));
    bool lobby = false;
    for (const CUIManager::CScreenData& entry : UI->GetScreens())
        lobby = lobby || (entry.Screen && entry.Screen->GetClass().GetName() == CString("CUIMultiplayerLobbyScreen"));
    EXPECT_TRUE(lobby);
    // The comparison accepts any state from the start of the way out onwards, so it does not
    // matter how far the transition has come.
    EXPECT_GE(browser->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut);
    Network->StopClient();
}

// A reply counts only if it begins with "success:" in any letter case; the rest of that line is
// ignored. Each further line is name:address:port, where quotes protect a colon in the name, lines
// without a port are skipped and extra fields are dropped. Too large a port becomes 4294967295, a
// non-numeric one 0, and the reply of 70009 characters is refused.
TEST(MultiplayerParsers, MatchMakerRepliesReplaceTheListOnlyOnSuccess)
{
    const struct
    {
        std::string Body;
        bool Accepted;
        std::vector<std::string> Servers; // "name|address|port"
    } cases[] = {
        {"SUCCESS:\na:1.2.3.4:5678\n", true, {"a|1.2.3.4|5678"}},
        {"success:anything\n\"x:y\":1.2.3.4:7\nshort:1.2.3.4\n", true, {"x:y|1.2.3.4|7"}},
        {"success:", true, {}},
        {"success\na:1.2.3.4:5", false, {}},
        {"fail\na:1.2.3.4:5", false, {}},
        {"", false, {}},
        {"success:\nn@[]:1.2.3.4:99999999999999\n", true, {"n|1.2.3.4|4294967295"}},
        {"success:\nn:1.2.3.4:abc:extra\n", true, {"n|1.2.3.4|0"}},
        {"success:\n" + std::string(70000, 'x'), false, {}},
    };
    for (const auto& c : cases)
    {
        // One entry is there beforehand, so both outcomes show: a refused reply must leave it, and
        // an accepted one must remove it, even when the reply names no server.
        std::vector<CBrowser::CServerEntry> servers{CBrowser::CServerEntry(CString("kept"), CString(), 0, CString(), 0)};
        EXPECT_EQ(CBrowser::ParseServerListReply(CString(c.Body.c_str()), servers), c.Accepted) << c.Body.substr(0, 40);
        if (!c.Accepted)
        {
            EXPECT_EQ(servers.size(), 1u);
            continue;
        }
        std::vector<std::string> got;
        for (const auto& s : servers)
        {
            got.push_back(std::string(s.Name.c_str()) + "|" + s.Address.c_str() + "|" + std::to_string(s.Port));
            // Lines from the match-maker carry no version, so entries keep 0. The browser then
            // labels them as not compatible, as the next test sees.
            EXPECT_EQ(s.ProtocolVersion, 0u);
        }
        EXPECT_EQ(got, c.Servers) << c.Body;
    }
}

TEST_F(ThreadMultiplayerScreens, InternetBrowserPollsTheMatchMakerEveryTwoSecondsAndClosingWaitsForThePoll)
{
    std::atomic<int> answer{0};
    CLocalHttpServer stub(
        [&](int socket, const std::string&, int)
        {
            const int which = answer.load();
            // The third line has no port and must be skipped, so exactly two servers are expected.
            const std::string body = which == 0 ? "success:\nalpha:10.1.1.1:5678\n\"be:ta\":10.1.1.2:5679\nskip:1\n"
                                                : "fail";
            CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                               "\r\n\r\n" + body);
        });
    Network->NetworkType = 2;
    Network->MatchMakerAddress = CString(stub.Url("").c_str());
    auto* browser = Show<CBrowser>("multi_browse.obx", Class_CUIMultiplayerBrowseServersScreen, "browse");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->GetPollThread(), nullptr);
    CListBoxWidget* list = ListOf(*browser, "ServerList");
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Frames(1);
            return list->GetNumItems() == 2;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(TextOf(list->GetItem(1), "ServerName"), "be:ta@ 10.1.1.2:5679");
    EXPECT_EQ(TextOf(list->GetItem(0), "LevelName"), "NOT COMPATIBLE - PLEASE UPDATE APP");
    answer = 1;
    // The next poll comes after the 2 s pause; "fail" keeps the list.
    EXPECT_TRUE(WaitUntil([&] { return stub.GetRequests().size() >= 2; }, std::chrono::seconds(10)));
    Frames(1);
    EXPECT_EQ(list->GetNumItems(), 2u);
    EXPECT_EQ(stub.GetRequests()[0].rfind("GET ", 0), 0u) << stub.GetRequests()[0];
    // Including " HTTP" pins the end of the request target: nothing may follow the game name.
    EXPECT_NE(stub.GetRequests()[0].find("/getservers?game=" + Game + " HTTP"), std::string::npos)
        << stub.GetRequests()[0];
    // Closing waits for the poll thread, which finishes its pause.
    CWeakPointer<CUIScreen> weak(browser);
    CaptureStdoutOf([&] { UI->CloseScreen(*browser); });
    Frames(1);
    // The screen must outlive its closing while the poll thread still uses it, and the frame must
    // return without waiting for that thread. Later frames release the screen once the thread has
    // ended, well within the ten seconds allowed.
    EXPECT_TRUE(weak);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Frames(1);
            return !weak;
        },
        std::chrono::seconds(10)));
    Network->NetworkType = 1;
}

// The browser is made directly and never handed to the UI manager, so CloseScreen plays no part
// and its destructor alone has to end the poll thread. Otherwise the thread would go on using
// freed memory.
TEST_F(ThreadMultiplayerScreens, ABrowserDestroyedWithoutClosingStopsItsWorkersFirst)
{
    Network->NetworkType = 2;
    Network->MatchMakerAddress = CString("http://127.0.0.1:1");
    CSmartPointer<CBrowser> browser(new CBrowser(CString("multiplayerbrowse")));
    CaptureStdoutOf([&] { browser->Show(nullptr); });
    ASSERT_NE(browser->GetPollThread(), nullptr);
    // Drops the only reference the test holds, which runs the destructor while the poll thread is
    // there.
    CaptureStdoutOf([&] { browser = nullptr; });
    // Getting here is the result: the destructor neither hung nor crashed.
    SUCCEED();
    Network->NetworkType = 1;
}
