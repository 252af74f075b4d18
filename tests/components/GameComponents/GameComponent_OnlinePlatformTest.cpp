// The online platform component: listeners listed once and told only from Update, in order; what a success or a
// failure does to the game (player name, properties, the please-wait and sign-up screens); its platforms read from
// XML; and the whole way through an HVK platform to a web-service stub on 127.0.0.1 (log-in, a score from Lua, the
// dashboard's pause).

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

#include "components/GameComponents/LuaOfComponents.h"
#include "support/WebServiceStub.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/PropertyTree.h"
#include "framework/io/File.h"
#include "framework/game/GameFramework.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes each call as one line into a log shared by several listeners, so the order between
// listeners can be compared as well. The log is held by reference and must outlive the listener.
class CResultLog : public COnlinePlatformEventListener
{
public:
    explicit CResultLog(std::vector<std::string>& log, const char* name) : Log(log), Name(name) {}
    void OnUserLoginSuccess(const CString& user, const CString&, const CString& message) override
    {
        // The message is joined on without a space or label. The expected lines end with the user
        // name, so any message that came through would break the comparison.
        Log.push_back(Name + " login " + user.c_str() + message.c_str());
        // Leaving from inside the call changes the listener list while the component is telling
        // it.
        if (Leave)
            Leave->UnregisterEventListener(*this);
    }
    void OnUserLoginFail(const CString& user, const CString& reason) override
    {
        // The reason is joined on for the same purpose: expected lines stop at the user name.
        Log.push_back(Name + " fail " + user.c_str() + reason.c_str());
    }
    void OnHighScoreSubmitted(const CString& board, unsigned int position) override
    {
        Log.push_back(Name + " score " + board.c_str() + " " + std::to_string(position));
    }
    std::vector<std::string>& Log;
    std::string Name;
    // Null means the listener stays registered; otherwise it takes itself off this component at
    // its first login.
    CGameComponent_OnlinePlatform* Leave = nullptr;
};

// A test framework with the online component and UI manager it already brings along. Tests hand
// results to the component or let a platform fetch them, run Frame, and then read the listener
// log, the game properties and the open screens.
class OnlinePlatformComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        Online = CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
            Class_CGameComponent_OnlinePlatform);
        UI = CGameFramework::StaticGetUIManager();
    }
    void TearDown() override
    {
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    static CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }
    // "(none)" tells a property that does not exist from one holding an empty string.
    static std::string Text(const char* path)
    {
        auto* property = Properties().GetProperty<CProperty_String>(CString(path), false);
        return property ? property->GetValue().c_str() : "(none)";
    }
    // Three answers: -1 when the property does not exist, otherwise 0 or 1.
    static int Flag(const char* path)
    {
        auto* property = Properties().GetProperty<CProperty_Bool>(CString(path), false);
        return property ? property->GetValue() : -1;
    }
    void ReadComponent(const std::string& xml)
    {
        std::unique_ptr<CXmlElement> element = ParseXml(xml);
        ASSERT_NE(element, nullptr);
        CaptureStdoutOf([&] { Online->ReadFromXML(*element); });
    }
    // The component's frame, then the UI's, which lets closed screens go.
    void Frame()
    {
        CaptureStdoutOf([&] {
            Online->Update(0.0f);
            // One component update is followed by three UI steps, 0.3 seconds in all, so a screen
            // closed in this frame is gone by the time the test looks.
            for (int i = 0; i < 3; ++i)
                UI->Update(0.1f);
        });
    }
    // Writes a file where a "~/" path of the game finds it.
    void WriteGameFile(const char* gamePath, const std::string& text)
    {
        // CFile decides where a game path lies on disk. WriteFile wants a path inside the
        // temporary folder, so the folder's own part is cut off the front: a file at the folder's
        // path plus "/ui/signup.obx" is written as "ui/signup.obx".
        std::string path = CFile(CString(gamePath)).GetFullPathName().c_str();
        const std::string root = Folder.Path() + "/";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (path.rfind(root, 0) == 0)
            path = path.substr(root.size());
        Folder.WriteFile(path, text);
    }

    CTempWorkingFolder Folder;
    CGameComponent_OnlinePlatform* Online = nullptr;
    CUIManager* UI = nullptr;
};
} // namespace

TEST_F(OnlinePlatformComponent, ResultsAreHeardOnceEachFromUpdateOneLoginPerFrame)
{
    std::vector<std::string> log;
    CResultLog first(log, "first"), second(log, "second");
    Online->RegisterEventListener(first);
    // Registering twice must not lead to two calls, as the single "first login ann" below shows.
    Online->RegisterEventListener(first);
    Online->RegisterEventListener(second);
    // The first leaves while it is told of the login: the second still hears it, and nobody hears it twice.
    first.Leave = Online;

    Online->OnUserLoginSuccess(CString("ann"), CString("pw"), CString("hidden"));
    Online->OnUserLoginFail(CString("bob"), CString("busy"));
    Online->OnHighScoreSubmitted(CString("laps"), 3);
    Online->OnHighScoreSubmitted(CString("valley"), 1);
    // The results are only recorded so far; listeners are told from Update.
    EXPECT_TRUE(log.empty());
    Frame();
    // "first" hears the login and leaves, so both scores reach "second" alone. Scores do not wait
    // for one another, but the failure does: one login outcome is told per frame. The "hidden"
    // message appears nowhere.
    EXPECT_EQ(log, (std::vector<std::string>{"first login ann", "second login ann", "second score laps 3",
                                             "second score valley 1"}));
    EXPECT_FALSE(Online->IsEventListener(first));
    // The successful login is kept in the game's properties, name and password both, and player 0
    // takes the name as display name.
    EXPECT_EQ(Text("player.online.username"), "ann");
    EXPECT_EQ(Text("player.online.password"), "pw");
    EXPECT_EQ(Flag("game.online.loggedin"), 1);
    EXPECT_EQ(CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->GetDisplayName(), "ann");
    // The failure waits a frame; the listeners never hear its reason.
    Frame();
    EXPECT_EQ(log.back(), "second fail bob");
    // The later failure undoes the logged-in flag that the success had set.
    EXPECT_EQ(Flag("game.online.loggedin"), 0);
    Frame();
    // Four lines from the first frame and one from the second; a third frame repeats nothing.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(OnlinePlatformComponent, AFailureWithoutReasonShowsTheSignupScreenUntilTheWelcomeWasDone)
{
    WriteGameFile("~/ui/signup.obx", "<object class='CUIScreen' WidgetName='signup'/>");
    WriteGameFile("~/ui/pleasewaitscreen.obx", "<object class='CUIScreen' WidgetName='wait'/>");
    ReadComponent("<component><SignupScreen resource='~/ui/signup.obx'/></component>");
    EXPECT_EQ(Flag("settings.online.donesignupwelcome"), -1);

    // The last argument asks for the please-wait screen. The description read above names no
    // platform, so no answer comes by itself and the test hands in the failure.
    CaptureStdoutOf([&] { Online->LoginUser(CString("ann"), CString("pw"), true); });
    // This screen keeps the name from its own file.
    CUIScreen* wait = UI->GetScreen(CString("wait"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(UI->GetScreenSortOrder(wait), 100);

    Online->OnUserLoginFail(CString("ann"), CString());
    Frame();
    // The component gives this screen its own name: the file says "signup", yet it is found as
    // "onlinesignup".
    CUIScreen* signup = UI->GetScreen(CString("onlinesignup"));
    ASSERT_NE(signup, nullptr);
    // 1000 against the please-wait screen's 100.
    EXPECT_EQ(UI->GetScreenSortOrder(signup), 1000);
    // The property did not exist before (-1) and now exists as false, so the welcome is on record
    // as not done.
    EXPECT_EQ(Flag("settings.online.donesignupwelcome"), 0);
    EXPECT_EQ(UI->GetScreen(CString("wait")), nullptr);

    // A second one replaces the first.
    Online->OnUserLoginFail(CString("ann"), CString());
    Frame();
    EXPECT_NE(UI->GetScreen(CString("onlinesignup")), nullptr);
    // Another address means a new screen, not the old one left open.
    EXPECT_NE(UI->GetScreen(CString("onlinesignup")), signup);

    // With the welcome done, or with a reason, no sign-up screen.
    signup = UI->GetScreen(CString("onlinesignup"));
    // Setting the flag by hand stands for a finished welcome. The failure that follows has no
    // reason, so the flag alone holds the screen back.
    Properties().SetProperty(CString("settings.online.donesignupwelcome"), CProperty_Bool(true));
    Online->OnUserLoginFail(CString("ann"), CString());
    Frame();
    // Now the flag is false again, which leaves the reason as the one thing that can hold the
    // screen back.
    Properties().SetProperty(CString("settings.online.donesignupwelcome"), CProperty_Bool(false));
    Online->OnUserLoginFail(CString("ann"), CString("Incorrect password"));
    Frame();
    // Still the same screen after both failures: it was neither replaced nor closed.
    EXPECT_EQ(UI->GetScreen(CString("onlinesignup")), signup);
}

TEST_F(OnlinePlatformComponent, PlatformsComeFromXmlAndLeaderboardIdsFromChildElements)
{
    // Two platforms should remain of four. CUIScreen exists but is no platform and NoSuchClass
    // does not exist, so both are passed over, while the plain base class is accepted.
    ReadComponent("<component>"
                  "<Platform class='COnlinePlatform_HVK' name='web'><AppData name='hollow' key='k'/>"
                  "<Leaderboard name='valley'><Board id='v1'/><Board id='v2'/></Leaderboard>"
                  "<Leaderboard name='empty'/></Platform>"
                  "<Platform class='CUIScreen' name='no'/><Platform class='NoSuchClass'/>"
                  "<Platform class='COnlinePlatform' name='plain'/></component>");
    ASSERT_EQ(Online->GetPlatforms().size(), 2u);
    COnlinePlatform* web = Online->GetPlatform(CString("web"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetClass().GetName(), "COnlinePlatform_HVK");
    EXPECT_EQ(web->GetApplicationData().at(CString("name")), "hollow");
    // Of two boards in one leaderboard the last id stands, v2 here. The leaderboard without a
    // board makes no entry at all.
    EXPECT_EQ(web->GetLeaderboards(), (std::map<CString, CString>{{CString("valley"), CString("v2")}}));
    EXPECT_EQ(Online->GetPlatform(CString("nobody")), nullptr);

    // Written back, a leaderboard keeps its id on itself, which reading does not take.
    std::unique_ptr<CXmlElement> written(new CXmlElement(CString("component")));
    Online->WriteToXML(*written, true);
    Online->ReadFromXML(*written);
    // Reading replaces the platforms instead of adding to them, or there would be four. The
    // pointer "web" from the first reading is therefore not used from here on.
    ASSERT_EQ(Online->GetPlatforms().size(), 2u);
    EXPECT_TRUE(Online->GetPlatforms()[0]->GetLeaderboards().empty());
    // Application data, unlike the leaderboard ids, survives writing and reading.
    EXPECT_EQ(Online->GetPlatforms()[0]->GetApplicationData().at(CString("key")), "k");
}

namespace
{
// Two web platforms talking to a stub server, so that requests run for real and their answers
// return through the component's update. Only the first has application data, which lets a test
// tell whose request the stub received.
class ThreadOnlinePlatformComponent : public OnlinePlatformComponent
{
protected:
    void SetUp() override
    {
        OnlinePlatformComponent::SetUp();
        // Set before the platforms are read, so they find the stub's address whenever they look it
        // up.
        Properties().SetProperty(CString("settings.online.webservice"), CProperty_String(CString(Stub.Url().c_str())));
        ReadComponent("<component><Platform class='COnlinePlatform_HVK' name='web'><AppData name='hollow'/>"
                      "</Platform><Platform class='COnlinePlatform_HVK' name='second'/></component>");
    }
    // Frames until the condition holds, bounded.
    template <class TCondition>
    bool FramesUntil(TCondition condition)
    {
        // Each try runs a whole frame first. Listeners are told from Update, so waiting without
        // frames would never see the condition change.
        return WaitUntil([&] {
            Frame();
            return condition();
        });
    }
    // A member of the derived fixture, so it is still up while TearDown takes the game down.
    CWebServiceStub Stub;
};
} // namespace

TEST_F(ThreadOnlinePlatformComponent, ALoginAndAScoreFromLuaReachTheListenersOnTheMainThread)
{
    Stub.Reply("/userlogin", "success\nsession:abc");
    Stub.Reply("/submitscore", "success\nposition:12");
    std::vector<std::string> log;
    CResultLog heard(log, "game");
    Online->RegisterEventListener(heard);

    // False: no please-wait screen this time.
    CaptureStdoutOf([&] { Online->LoginUser(CString("ann"), CString("pw"), false); });
    // Both platforms answer; successes recorded before one frame are one success.
    EXPECT_TRUE(FramesUntil([&] { return !log.empty(); }));
    // The log's length is left open: if the second platform answers in a later frame, that is a
    // second line.
    EXPECT_EQ(log[0], "game login ann");
    EXPECT_EQ(Flag("game.online.loggedin"), 1);
    // Both log-ins have to be finished before the log is cleared. A late one would otherwise land
    // among the scores. The cast holds because this fixture reads no other kind of platform.
    EXPECT_TRUE(WaitUntil([&] {
        for (const CSmartPointer<COnlinePlatform>& platform : Online->GetPlatforms())
            if (static_cast<COnlinePlatform_HVK*>(platform.Get())->GetRunningRequests() != 0)
                return false;
        return true;
    }));
    // Delivers whatever the last finished request recorded.
    Frame();
    log.clear();

    // Every platform's score is heard, each once.
    CLuaOfComponents lua({Online}, "function submit() SubmitOnlineLeaderboardScore(7, 'lb', 120) end");
    lua.Call("submit");
    EXPECT_TRUE(FramesUntil([&] { return log.size() >= 2; }));
    // One frame more than needed, so that a score told twice would show as a third line.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"game score lb 12", "game score lb 12"}));
    bool scored = false;
    for (const CWebServiceStub::CRequest& request : Stub.Requests())
        if (request.Path == "/submitscore" && request.Body == "game=hollow&name=ann&leaderboard=lb&score=120")
            scored = true;
    EXPECT_TRUE(scored);
    // The listener is a local and dies before TearDown, while the component lives on, so it has to
    // leave the list here.
    Online->UnregisterEventListener(heard);
}

TEST_F(ThreadOnlinePlatformComponent, TheDashboardOfAnUnknownPlatformIsTheFirstOnesAndPausesUntilItCloses)
{
    WriteGameFile("~/ui/leaderboardloader.obx", "<object class='CUIScreen' WidgetName='board'/>");
    // No platform is called "nobody", so the first in the list shows its dashboard.
    CaptureStdoutOf([&] { Online->ShowDashboard(CString("nobody"), CString("valley")); });
    // Found under the name it is given on opening, not the "board" of its file.
    CUIScreen* board = UI->GetScreen(CString("leaderboard"));
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(CGameFramework::Game->IsPaused());
    CaptureStdoutOf([&] {
        UI->CloseScreen(*board);
        // The pause ends while the closed screen is being let go, not at the call to close it.
        // Five UI steps are the limit, and the online component is not updated at all, so the
        // pause does not depend on it.
        for (int frame = 0; frame < 5 && CGameFramework::Game->IsPaused(); ++frame)
            UI->Update(0.1f);
    });
    EXPECT_FALSE(CGameFramework::Game->IsPaused());
}

TEST_F(ThreadOnlinePlatformComponent, ADestroyedComponentCancelsItsRequests)
{
    // The stub takes this request and leaves it unanswered, so it is still running when the
    // component goes.
    Stub.Stall("/userlogin");
    // A component of the test's own, so the one in the game stays untouched.
    CSmartPointer<CGameComponent_OnlinePlatform> online(
        new CGameComponent_OnlinePlatform(CIndexedString("other", CIndexedString::NoNumber)));
    std::unique_ptr<CXmlElement> element =
        ParseXml("<component><Platform class='COnlinePlatform_HVK' name='web'/></component>");
    CaptureStdoutOf([&] {
        online->ReadFromXML(*element);
        online->LoginUser(CString("ann"), CString("pw"), false);
        // Waits until the request has arrived. Without this the component might be destroyed
        // before there is anything to cancel.
        EXPECT_TRUE(WaitUntil([&] { return !Stub.Requests().empty(); }));
        const auto start = std::chrono::steady_clock::now();
        // Drops the one reference held here, which destroys the component.
        online = nullptr;
        // No answer is coming, so a destructor that waited for one would go past the two seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    });
}
