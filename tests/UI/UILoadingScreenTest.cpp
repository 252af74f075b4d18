// The loading screen: the loader thread made on the first shown frame and resumed on the next, the states it runs
// through, the minimum time and the touch that skips it, the fades around the world's activation, the level chosen
// from a property or the attribute, the resources it loads and caches, the destination screen, and the network
// handshake of a race.

#include "framework/UI/UILoadingScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/World.h"
#include "framework/network/GameComponent_Network.h"
#include "support/LoopbackPeer.h"
#include "framework/threads/Thread.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/LogLines.h"
#include "support/WaitUntil.h"

#include <string>
#include <vector>

namespace
{
// Drives a real CUILoadingScreen through the UI manager by hand-fed frames, while the loading
// itself runs on the screen's own thread. A test builds a screen with Make, steps it with Frame,
// and uses RunUntilLoaded to cross the one stretch where progress depends on the loader rather
// than on frames. After that point the state moves only when a test runs another frame, which is
// why exact states and frame counts can be asserted. The tests share the game's UI manager,
// properties, network component and worlds, so those that loop over cases close their screens and
// stop their servers before the next pass. The network tests put a loopback peer at the other end
// and wait for real messages.
const CIndexedString LevelLoaded(CString("levelloaded"), CIndexedString::NoNumber);
const CIndexedString ServerLevelLoaded(CString("serverlevelloaded"), CIndexedString::NoNumber);

// Holds the screen under test and the helpers that step it. The UI manager can destroy a shown
// screen during any frame, so a raw pointer returned by Make is good only while the weak pointer
// Screen is still set.
class ThreadUILoadingScreen : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        // Levels and resources are named in the tests by these relative paths. The tests for
        // failed loads rely on levels/missing.xml and resources/ui/missing.obx not being written
        // here.
        Folder.WriteFile("levels/next.xml",
                         "<world><object class='CWorldObject'><Position x='1' y='2' z='3'/></object></world>");
        Folder.WriteFile("levels/other.xml", "<world/>");
        Folder.WriteFile("resources/ui/after.obx", "<object class='CUIScreen' WidgetName='after'/>");
        Folder.WriteFile("resources/ui/panel.obx", "<object class='CUIWidget' WidgetName='panel'/>");
    }
    void TearDown() override
    {
        Screen = nullptr;
        CaptureStdoutOf(
            [&]
            {
                // Frames of zero length let pending closes complete without advancing any fade or
                // minimum time, and they come before the resources are deleted.
                for (int i = 0; i < 3; ++i)
                    UI->Update(0.0f);
                CResourceObject::ResourceManager.DeleteResources();
            });
        WidgetComponentTest::TearDown();
    }

    // A loading screen read from the attributes and children, listed under "loading".
    CUILoadingScreen* Make(const std::string& attributes, const std::string& children = "")
    {
        // The attributes are read before ShowScreen, so the screen is fully configured by its
        // first frame. Each call points Screen at the newest screen; an earlier one is no longer
        // tracked.
        auto* screen = new CUILoadingScreen(CString("scene"));
        ReadWidget(*screen, "<object " + attributes + ">" + children + "</object>");
        Screen = screen;
        CaptureStdoutOf([&] { UI->ShowScreen(*screen, CString("loading"), 5, false); });
        return screen;
    }

    // One UI frame; returns what it printed.
    // The network component's part of a frame, then the UI's.
    std::string Frame(float dt)
    {
        // The network goes first so that a variable received in this frame can already be seen by
        // the loading screen when the UI updates.
        return CaptureStdoutOf(
            [&]
            {
                CGameFramework::StaticGetNetworkSystem()->Update(dt);
                UI->Update(dt);
            });
    }

    // Frames until the loader has handed over (it runs once resumed).
    bool RunUntilLoaded(std::string* log = nullptr)
    {
        // Two frames are normally enough, one to make the paused thread and one to resume it; the
        // third is spare. The loop stops as soon as the state leaves NotStarted, so no extra frame
        // is spent.
        for (int i = 0; i < 3 && Screen && Screen->GetLoadState() == CUILoadingScreen::LoadState_NotStarted; ++i)
        {
            std::string text = Frame(0.01f);
            if (log)
                *log += text;
        }
        // No frames run during this wait: the loader reaches Loaded by itself, and only a later
        // frame moves the screen on. Callers can therefore count on finding the state at exactly
        // Loaded. A screen that has already gone gives false.
        return Screen && WaitUntil([&] { return Screen->GetLoadState() == CUILoadingScreen::LoadState_Loaded; });
    }

    CString CurrentLevel() const
    {
        // With no current world the result is the text "none", so tests can compare the level
        // before and after without a null check.
        CWorld* world = CGameFramework::Game->GetCurrentWorld();
        return world ? world->GetFileSource().GetRelativePathName(false) : CString("none");
    }

    // A loopback peer playing the host, joined by the game's network component; null if either step failed.
    static decltype(CLoopbackPeer::Host()) JoinLoopbackHost()
    {
        auto host = CLoopbackPeer::Host();
        // Stays false when no host could be made, so both kinds of failure end in the same reset
        // below and callers need only one check for null.
        bool joined = false;
        if (host)
            CaptureStdoutOf(
                [&]
                {
                    joined =
                        CGameFramework::StaticGetNetworkSystem()->StartClient(CString("127.0.0.1"), host->Port());
                });
        if (!joined)
            host.reset();
        return host;
    }

    // Weak, so that the fixture does not keep a closed screen alive and tests can see when it has
    // been destroyed.
    CWeakPointer<CUILoadingScreen> Screen;
};
} // namespace

TEST_F(ThreadUILoadingScreen, LoaderIsMadePausedOnTheFirstShownFrameAndResumedOnTheNext)
{
    CUILoadingScreen* screen = Make("WorldFile='levels/next.xml'");
    Frame(0.01f);
    ASSERT_NE(screen->GetLoaderThread(), nullptr);
    EXPECT_EQ(screen->GetLoaderThread()->GetName(), CString("loadingscreen"));
    EXPECT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_NotStarted);
    Frame(0.01f);
    // Only "no longer NotStarted" can be checked here: the loader is running by now and may be
    // anywhere from its start to Loaded.
    EXPECT_NE(screen->GetLoadState(), CUILoadingScreen::LoadState_NotStarted);
    ASSERT_TRUE(WaitUntil([&] { return screen->GetLoadState() == CUILoadingScreen::LoadState_Loaded; }));
}

TEST_F(ThreadUILoadingScreen, StatesRunInOrderAndTheWorldIsMadeCurrentAfterTheFade)
{
    for (bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        // Each pass loads another level, so the one made current shows which pass did it.
        const CString level(fade ? "levels/other.xml" : "levels/next.xml");
        CUILoadingScreen* screen =
            Make(std::string("WorldFile='") + level.c_str() + "' MinDuration='0' fade='" + (fade ? "true" : "false") + "'",
                 "<DestinationScreen resource='resources/ui/after.obx' tag='after'/>");
        ASSERT_TRUE(RunUntilLoaded());
        // The first two values are put in by hand, because the loader can pass through them too
        // quickly to be observed; recording starts with the third, Loaded.
        std::vector<unsigned int> states{0, 1, screen->GetLoadState()};
        // Counts frames after Synchronising in which the new level is still not current. Without a
        // fade, the frame that begins in Synchronising sets it to 0, the one that begins in
        // FadingOut raises it to 1, and the one that begins in Finishing makes the level current
        // and adds nothing, so the result is 1.
        int framesAfterSync = -1;
        int frames = 0;
        // The limit of 40 only stops a stuck screen from hanging the test. At 0.5 s a frame, the
        // two-second fade takes just a handful of frames.
        while (Screen && Screen->GetOwnTransitionState() == EWidgetTransitionState_Shown && frames < 40)
        {
            // Taken before the frame, since the frame may change the state or destroy the screen.
            // The check of Screen after the frame guards the raw pointer for the same reason.
            const unsigned int before = screen->GetLoadState();
            Frame(fade ? 0.5f : 0.01f);
            ++frames;
            if (!Screen)
                break;
            if (screen->GetLoadState() != states.back())
                states.push_back(screen->GetLoadState());
            if (before == CUILoadingScreen::LoadState_Synchronising)
                framesAfterSync = 0;
            else if (framesAfterSync >= 0 && CurrentLevel() != level)
                ++framesAfterSync;
            if (fade && screen->GetLoadState() == CUILoadingScreen::LoadState_FadingOut)
            {
                EXPECT_NE(CurrentLevel(), level);
            }
        }
        // The numbers do not follow the running order: after Loaded (2) come Synchronising (5),
        // FadingOut (3) and Finishing (4).
        EXPECT_EQ(states, (std::vector<unsigned int>{0, 1, 2, 5, 3, 4}));
        EXPECT_EQ(CurrentLevel(), level);
        // Without a fade: one frame in FadingOut, one in Finishing.
        if (!fade)
            EXPECT_EQ(framesAfterSync, 1);
        else
            EXPECT_FLOAT_EQ(UI->GetFadeColor().a, 1.0f);
        // The screen closes, the destination comes under its tag and the display fades back in.
        for (int i = 0; i < 3; ++i)
            Frame(0.0f);
        EXPECT_EQ(UI->GetScreen(CString("loading")), nullptr);
        ASSERT_NE(UI->GetScreen(CString("after")), nullptr);
        // Six frames of 0.5 s give the display three seconds to fade back in; only the end value
        // is checked, not the length.
        for (int i = 0; i < 6; ++i)
            Frame(0.5f);
        EXPECT_FLOAT_EQ(UI->GetFadeColor().a, 0.0f);
        // Without this close, the second pass could find the first pass's screen under "after" and
        // succeed for the wrong reason.
        CaptureStdoutOf([&] { UI->CloseScreen(*UI->GetScreen(CString("after"))); });
        for (int i = 0; i < 3; ++i)
            Frame(0.0f);
    }
}

TEST_F(ThreadUILoadingScreen, FadeLastsTwoSecondsAndActivationFollowsOneFrameLater)
{
    // No fade attribute is given, so this also shows that fading is on by default.
    CUILoadingScreen* screen = Make("WorldFile='levels/next.xml'");
    ASSERT_TRUE(RunUntilLoaded());
    Frame(0.25f); // Synchronising
    Frame(0.25f); // fade starts
    ASSERT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_FadingOut);
    // 0.25 is exact in binary floating point, so the eight steps add up to 2.0 with no rounding
    // error. The fade ends only once the time is past 2 s, which the next frame, at 2.25 s, brings
    // about.
    for (int i = 0; i < 8; ++i) // exactly 2 s: not more
        Frame(0.25f);
    EXPECT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_FadingOut);
    Frame(0.25f);
    EXPECT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_Finishing);
    EXPECT_NE(CurrentLevel(), CString("levels/next.xml"));
    Frame(0.25f);
    EXPECT_EQ(CurrentLevel(), CString("levels/next.xml"));
}

TEST_F(ThreadUILoadingScreen, MinimumTimeCountsFromTheShowAndATouchSkipsIt)
{
    const struct
    {
        const char* Attributes;
        bool Touch;
        // Whether one frame after loading is enough to leave Loaded. The test's frames add up to a
        // few hundredths of a second, so a minimum of 100 s can be passed only by a touch.
        bool LeavesLoaded;
    } cases[] = {
        {"MinDuration='100'", false, false},
        {"MinDuration='100'", true, true},
        {"MinDuration='100' skip_on_touch='false'", true, false},
        {"MinDuration='0'", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Attributes);
        CUILoadingScreen* screen = Make(c.Attributes);
        // The expected value is taken from the attribute text: "false" occurs only in the case
        // that turns skip_on_touch off, and that screen must not ask for input.
        EXPECT_EQ(screen->WantsInput(), std::string(c.Attributes).find("false") == std::string::npos);
        if (c.Touch)
        {
            // The touch comes before the first frame, when no loader exists yet, so the screen has
            // to remember it until loading is done. The return value tells whether the touch was
            // taken, and it matches the setting.
            EXPECT_EQ(screen->OnMouseDown(PointerAt(10, 10)), screen->SkipOnTouch);
        }
        ASSERT_TRUE(RunUntilLoaded());
        Frame(0.01f);
        EXPECT_EQ(screen->GetLoadState() != CUILoadingScreen::LoadState_Loaded, c.LeavesLoaded);
        CaptureStdoutOf([&] { UI->CloseScreen(*screen); });
        for (int i = 0; i < 3; ++i)
            Frame(0.0f);
    }
}

TEST_F(ThreadUILoadingScreen, NothingRunsUntilTheScreenIsShown)
{
    // Never handed to the UI manager, so the test owns it and calls Update directly. Even five
    // seconds passed in this way must not count towards the elapsed time.
    CSmartPointer<CUILoadingScreen> screen(new CUILoadingScreen(CString("scene")));
    CaptureStdoutOf([&] { screen->Update(5.0f); });
    EXPECT_EQ(screen->GetLoaderThread(), nullptr);
    EXPECT_FLOAT_EQ(screen->GetElapsed(), 0.0f);
}

TEST_F(ThreadUILoadingScreen, LevelComesFromAStringPropertyBeforeTheAttribute)
{
    CPropertyTree& properties = CGameFramework::Game->GetGameProperties();
    properties.SetProperty(CString("game.ui.selectedlevel"), CProperty_String(CString("levels/other.xml")));
    // An integer under the named property must not be used as a path; that case falls back to
    // WorldFile just as a missing property does.
    properties.SetProperty(CString("game.ui.number"), CProperty_Int(3));
    const struct
    {
        const char* Attributes;
        const char* Level;
    } cases[] = {
        {"WorldFileProperty='game.ui.selectedlevel' WorldFile='levels/next.xml'", "levels/other.xml"},
        {"WorldFileProperty='game.ui.missing' WorldFile='levels/next.xml'", "levels/next.xml"},
        {"WorldFileProperty='game.ui.number' WorldFile='levels/next.xml'", "levels/next.xml"},
        {"WorldFile='levels/next.xml'", "levels/next.xml"},
    };
    for (const auto& c : cases)
    {
        // Read but never shown, so no loader is involved and the level is already settled by
        // reading alone.
        CUILoadingScreen screen{CString("scene")};
        ReadWidget(screen, std::string("<object ") + c.Attributes + "/>");
        EXPECT_EQ(screen.GetWorldFile().GetRelativePathName(false), CString(c.Level)) << c.Attributes;
    }
}

TEST_F(ThreadUILoadingScreen, WrittenAndReadBackKeepsEverySetting)
{
    CUILoadingScreen screen{CString("scene")};
    // The fade and skip_on_touch settings are on when left out, so false is the value that proves
    // they were written. The second Load names an unknown class and is dropped on reading, which
    // leaves one request.
    ReadWidget(screen, "<object WorldFile='levels/next.xml' MinDuration='1.5' fade='false' skip_on_touch='false'>"
                       "<DestinationScreen resource='resources/ui/after.obx' tag='t' reload='false'/>"
                       "<Load class='CResourceObject_ObjectTemplate' resource='resources/ui/panel.obx' cache_me='true'/>"
                       "<Load class='CNoSuchResource' resource='resources/ui/panel.obx'/></object>");
    ASSERT_EQ(screen.GetRequests().size(), 1u);
    CXmlElement element(CString("object"));
    screen.WriteToXML(element, true);
    CUILoadingScreen copy{CString("scene")};
    CaptureStdoutOf([&] { copy.ReadFromXML(element); });
    EXPECT_EQ(copy.GetWorldFile().GetRelativePathName(false), CString("levels/next.xml"));
    EXPECT_FLOAT_EQ(copy.MinDuration, 1.5f);
    EXPECT_FALSE(copy.FadeEnabled);
    EXPECT_FALSE(copy.SkipOnTouch);
    EXPECT_FALSE(copy.Reload);
    EXPECT_EQ(copy.DestinationResource, CString("resources/ui/after.obx"));
    EXPECT_EQ(copy.DestinationTag, CString("t"));
    ASSERT_EQ(copy.GetRequests().size(), 1u);
    EXPECT_TRUE(copy.GetRequests()[0].Cache);
}

TEST_F(ThreadUILoadingScreen, ResourcesLoadCacheAndReportFailuresAndTheDestinationExpandsItsMacrosOnTheLoader)
{
    Make("fade='false'", "<Load class='CResourceObject_ObjectTemplate' resource='resources/ui/missing.obx'/>"
                         "<Load class='CResourceObject_ObjectTemplate' resource='resources/ui/panel.obx' cache_me='true'/>"
                         "<DestinationScreen resource='@(demo.next)' tag='after'/>");
    // Set after reading: the loader expands it when it runs.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("demo.next"), CProperty_String(CString("resources/ui/after.obx")));
    // Made before the loader is resumed, so that the failure message is among the lines collected.
    CLogLines lines;
    ASSERT_TRUE(RunUntilLoaded());
    // The log is read once the loader has ended: it writes its last line after handing over.
    ASSERT_TRUE(WaitUntil([&] { return Screen && Screen->GetLoaderThread()->HasExited(); }));
    // Copied only after the thread has exited, so nothing can be appending to the text while it is
    // read.
    const std::string log = lines.Text;
    // The message names the file by its full path, so the expected text is built from the full
    // path too.
    const CString missing = CFile("resources/ui/missing.obx").GetFullPathName();
    EXPECT_NE(log.find(std::string("Loading screen failed to load resource: ") + missing.c_str() + "\n"),
              std::string::npos)
        << log;
    bool cached = false;
    for (const auto& resource : UI->GetCachedResources())
        cached = cached || (resource && resource->GetFileSource().GetRelativePathName(false) == CString("resources/ui/panel.obx"));
    EXPECT_TRUE(cached);
    const CString before = CurrentLevel();
    // Stops as soon as the destination appears; eight frames are more than the steps without a
    // fade need.
    for (int i = 0; i < 8 && UI->GetScreen(CString("after")) == nullptr; ++i)
        Frame(0.01f);
    // No level: nothing was made current, the destination was shown all the same.
    EXPECT_EQ(CurrentLevel(), before);
    EXPECT_NE(UI->GetScreen(CString("after")), nullptr);
}

TEST_F(ThreadUILoadingScreen, AFailedLevelActivatesNothing)
{
    Make("WorldFile='levels/missing.xml' fade='false'");
    const CString before = CurrentLevel();
    // A level that cannot be read still brings the loader to Loaded. The screen then runs its
    // remaining states and closes, leaving the current world as it was.
    ASSERT_TRUE(RunUntilLoaded());
    for (int i = 0; i < 6; ++i)
        Frame(0.01f);
    EXPECT_EQ(std::string(CurrentLevel().c_str()), std::string(before.c_str()));
    EXPECT_EQ(UI->GetScreen(CString("loading")), nullptr);
}

TEST_F(ThreadUILoadingScreen, ALoaderNeverResumedEndsWithoutLoading)
{
    CUILoadingScreen* screen = Make("WorldFile='levels/next.xml'");
    // Exactly one frame: the thread now exists but is still paused. A second frame would resume it
    // and the level could be loaded.
    Frame(0.01f);
    ASSERT_NE(screen->GetLoaderThread(), nullptr);
    CaptureStdoutOf([&] { UI->CloseScreen(*screen); });
    for (int i = 0; i < 3; ++i)
        Frame(0.0f);
    EXPECT_FALSE(Screen);
    // A null world shows that the level file was never loaded, not merely that it was not made
    // current.
    EXPECT_EQ(CGameComponent_WorldManager::Find()->GetWorld(CFile("levels/next.xml"), false), nullptr);
}

TEST_F(ThreadUILoadingScreen, AClientReportsItsLevelAndWaitsForTheHost)
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    auto host = JoinLoopbackHost();
    ASSERT_TRUE(host);
    CUILoadingScreen* screen = Make("fade='false'");
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_FALSE(network->GetNetworkClientBoolVariable(0, LevelLoaded));
    // The variable is also mirrored as a game property under the player's index. The property must
    // exist already while the flag is still false.
    CProperty* mirrored =
        CGameFramework::Game->GetGameProperties().GetProperty(CString("players.0.network.levelloaded"), PropertyType_Bool);
    ASSERT_NE(mirrored, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return screen->GetLoadState() == CUILoadingScreen::LoadState_Loaded; }));
    Frame(0.01f);
    EXPECT_TRUE(network->GetNetworkClientBoolVariable(0, LevelLoaded));
    // The host has not answered yet, so further frames must leave the client in Synchronising
    // however often it is updated.
    for (int i = 0; i < 5; ++i)
        Frame(0.01f);
    EXPECT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_Synchronising);
    // The client's flag reached the host.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            // In a bool message, byte 0 is the kind, byte 8 the value and the name starts at byte
            // 16. Testing all three keeps other messages and a false value from matching.
            for (const LoopbackMessages::Bytes& message : host->Messages())
                if (message[0] == CGameComponent_Network::NetworkMessage_BoolVariable && message[8] == 1 &&
                    LoopbackMessages::TextAt(message, 16) == "levelloaded")
                    return true;
            return false;
        },
        std::chrono::seconds(10)));
    host->Send(LoopbackMessages::BoolVariable(0, "serverlevelloaded", true), true);
    // Frames must run inside the wait, since the network component takes in messages during its
    // update. Without a fade FadingOut lasts a single frame, so the state is checked after each
    // one.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Frame(0.01f);
            return screen->GetLoadState() == CUILoadingScreen::LoadState_FadingOut;
        },
        std::chrono::seconds(10)));
    CaptureStdoutOf([&] { network->StopClient(); });
}

// The host makes the level current as soon as the client says it has loaded, and replicates into it at once; a client
// still fading out of its old level builds those objects in the new one, not in the one that goes.
TEST_F(ThreadUILoadingScreen, WhatTheHostReplicatesBeforeTheClientsLevelIsCurrentIsBuiltInThatLevel)
{
    Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject'/>");
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    auto host = JoinLoopbackHost();
    ASSERT_TRUE(host);
    // The host addresses the player by user id, so the assignment below needs the id this client
    // was given.
    const unsigned int me = network->GetClient()->GetOwnUserId();
    CUILoadingScreen* screen = Make("WorldFile='levels/next.xml' MinDuration='0' fade='true'");
    ASSERT_TRUE(RunUntilLoaded());
    Frame(0.01f);
    ASSERT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_Synchronising);
    EXPECT_TRUE(network->IsHoldingWorldMessages());

    using namespace LoopbackMessages;
    // Object id 2 ties the two messages together: the first creates the object, the second gives
    // it to the player. Each carries its own data from byte 8 on, a resource path in one and a
    // user id in the other.
    Bytes create = Header(CGameComponent_Network::NetworkMessage_CreateObject, 2, 1,
                          CGameComponent_Network::CreateObjectSize);
    PutText(create, 8, "resources/crate.obx");
    Bytes assign = Header(CGameComponent_Network::NetworkMessage_SetPlayerObject, 2, 2,
                          CGameComponent_Network::SetPlayerObjectSize);
    NetworkBytes::PutU32(&assign[8], me);
    host->Send(BoolVariable(0, "serverlevelloaded", true), true);
    host->Send(create, true);
    host->Send(assign, true);
    // Sent after them on the same ordered channel: once it is here, so are they.
    host->Send(BoolVariable(0, "marker", true), true);
    const CIndexedString marker(CString("marker"), CIndexedString::NoNumber);
    // The two-second fade starts once serverlevelloaded arrives. At 0.01 s a frame that leaves
    // about 200 frames for the marker to come in while the old level is still current.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Frame(0.01f);
            return network->GetNetworkServerBoolVariable(marker);
        },
        std::chrono::seconds(10)));
    ASSERT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_FadingOut);
    EXPECT_NE(CurrentLevel(), CString("levels/next.xml"));
    EXPECT_EQ(network->GetReplicatedObject(2), nullptr);
    // Only the creation and the assignment are held back. The bool variables take effect at once,
    // which is why the marker can be read while the world messages wait.
    EXPECT_EQ(network->GetHeldWorldMessageCount(), 2u);

    // Up to 4 s of frame time: at most five frames to get past the 2 s fade and one more to make
    // the level current, with two to spare.
    for (int i = 0; i < 8 && Screen; ++i)
        Frame(0.5f);
    EXPECT_EQ(CurrentLevel(), CString("levels/next.xml"));
    EXPECT_FALSE(network->IsHoldingWorldMessages());
    CWorldObjectBase* crate = network->GetReplicatedObject(2);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetWorld(), CGameFramework::Game->GetCurrentWorld());
    // The held assignment is applied after the held creation, so the player ends up with the
    // object that was just built.
    EXPECT_EQ(CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->GetWorldObject(), crate);
    CaptureStdoutOf([&] { network->StopClient(); });
}

TEST_F(ThreadUILoadingScreen, AHostWaitsForEveryRemotePlayerThenTellsThem)
{
    for (bool remote : {false, true})
    {
        SCOPED_TRACE(remote);
        CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
        // Port 0 lets the system pick a free port; the peer below asks for the real one through
        // GetLocalGamePort.
        network->Port = 0;
        CaptureStdoutOf([&] { network->StartServer(CString("host")); });
        std::unique_ptr<CLoopbackPeer> peer;
        if (remote)
        {
            peer = CLoopbackPeer::Player(static_cast<unsigned short>(network->GetLocalGamePort()), "other");
            ASSERT_TRUE(peer);
            // The host's own player is the first and the peer the second. Starting the screen
            // before the peer has joined would leave the host with nobody to wait for.
            ASSERT_TRUE(WaitUntil(
                [&]
                {
                    Frame(0.0f);
                    return CGameFramework::StaticGetPlayerManager()->GetNumPlayers() == 2;
                },
                std::chrono::seconds(10)));
        }
        CUILoadingScreen* screen = Make("fade='false'");
        ASSERT_TRUE(RunUntilLoaded());
        // Enough frames for a host without remote players to get past Synchronising, while one
        // with a remote player must still be there.
        for (int i = 0; i < 4; ++i)
            Frame(0.01f);
        if (remote)
        {
            EXPECT_EQ(screen->GetLoadState(), CUILoadingScreen::LoadState_Synchronising);
            EXPECT_FALSE(network->GetNetworkServerBoolVariable(ServerLevelLoaded));
            peer->Send(LoopbackMessages::BoolVariable(0, "levelloaded", true), true);
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    Frame(0.01f);
                    return network->GetNetworkServerBoolVariable(ServerLevelLoaded);
                },
                std::chrono::seconds(10)));
        }
        EXPECT_TRUE(network->GetNetworkServerBoolVariable(ServerLevelLoaded));
        // With a remote player, the wait above ends on the first frame that sets the flag and no
        // frame runs in between, so the host leaves Synchronising in the same frame in which it
        // tells the clients.
        EXPECT_NE(screen->GetLoadState(), CUILoadingScreen::LoadState_Synchronising);
        CaptureStdoutOf([&] { UI->CloseScreen(*screen); });
        for (int i = 0; i < 3; ++i)
            Frame(0.0f);
        // Stopped in each pass so that the next one starts its own server and counts its players
        // afresh.
        CaptureStdoutOf([&] { network->StopServer(); });
    }
}
