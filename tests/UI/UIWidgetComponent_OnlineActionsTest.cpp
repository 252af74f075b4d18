// The online and system actions: each makes its one call with its texts expanded when it runs (the web address and
// output path as they are), the score counts floats in thousandths, the download lands in the user's game folder, the
// disconnect follows the network role; the show-on-success component shows its widget once per frame of reports, and
// only while it is shown.

#include "framework/UI/UIWidgetComponent_DisconnectMultiplayer.h"
#include "framework/UI/UIWidgetComponent_DownloadFile.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformCreateUser.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformLogin.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformShowDashboard.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformSubmitScore.h"
#include "framework/UI/UIWidgetComponent_OpenURL.h"
#include "framework/UI/UIWidgetComponent_ShareSocialNetworkMessage.h"
#include "framework/UI/UIWidgetComponent_ShowOnOnlineRequestSuccess.h"
#include "framework/UI/UIWidgetComponent_SyncDevices.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_DownloadManager.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/io/File.h"
#include "framework/network/GameComponent_Network.h"
#include "support/LoopbackPeer.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/StdoutCapture.h"
#include "support/WebServiceStub.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Runs UI actions the way the game would and checks what leaves it. Each test reads a widget with
// a single component from XML, runs its action through Run, then looks at the requests the stub
// web service heard, the text printed meanwhile, or the state of the game. Run stores that text in
// Output and replaces it on the next run that finds its action, so a test checks Output before
// running another action. Requests, by contrast, pile up in Stub for the whole test.
class UIOnlineActionsTest : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below look up a component of the game and
        // write to its properties.
        WidgetComponentTest::SetUp();
        Online = CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
            Class_CGameComponent_OnlinePlatform);
        // This is what '@(settings.user)' expands to in the account actions; the open-URL action
        // must leave the same text unexpanded.
        Properties().SetProperty(CString("settings.user"), CProperty_String(CString("ranger")));
        Platform = Stub.ServeGame(*Online);
        // A fatal failure here keeps the test body from running, which matters because Run
        // dereferences Platform without a check.
        ASSERT_NE(Platform, nullptr);
    }
    static CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }

    // A widget with the one action read from the attributes; its action run.
    template <class T>
    T* Run(const char* className, const std::string& attributes, CUIWidget*& widget)
    {
        // The widget is handed back through the reference parameter even when the action is not
        // found.
        widget = new CUIWidget(CString("w"));
        // The attributes go into the XML as they are, so callers quote their values with single
        // quotes and must keep them well formed.
        ReadWidget(*widget, std::string("<object><component class='") + className + "' " + attributes + "/></object>");
        // The fixture holds on to the widget, so the returned action, which is part of it, stays
        // usable after Run returns.
        Widgets.emplace_back(widget);
        // The component is looked up by its class name and then cast, so both an absent component
        // and one of another type end up as null.
        auto* action = dynamic_cast<T*>(widget->GetComponent(*CClass::GetClassManager()->GetClassFromName(
            CString(className))));
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is only
        // recorded and the null check below guards the call.
        EXPECT_NE(action, nullptr) << className;
        if (action)
            Output = CaptureStdoutOf([&] {
                // The wait sits inside the capture as well, so lines printed while a request is
                // being completed also end up in Output.
                action->DoAction();
                // One request at a time, so the stub hears them in order.
                EXPECT_TRUE(CWebServiceStub::WaitForIdle(*Platform));
            });
        return action;
    }
    // For tests that need only the action; the widget itself is still kept in Widgets.
    template <class T>
    T* Run(const char* className, const std::string& attributes)
    {
        CUIWidget* widget = nullptr;
        return Run<T>(className, attributes, widget);
    }
    // What the web service heard, as "login <name> <password>", "create <name> <password> <email>" and
    // "score <leaderboard> <score>".
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const CWebServiceStub::CRequest& request : Stub.Requests())
        {
            // The map is a local copy that is not const because operator[] inserts missing keys: a
            // field the request lacked shows up as an empty word instead of stopping the test.
            std::map<std::string, std::string> fields = CWebServiceStub::Fields(request.Body);
            // Requests for other paths are left out, so a list compared with this one covers only
            // logins, new accounts and scores.
            if (request.Path == "/userlogin")
                out.push_back("login " + fields["name"] + " " + fields["password"]);
            else if (request.Path == "/createuser")
                out.push_back("create " + fields["name"] + " " + fields["password"] + " " + fields["email"]);
            else if (request.Path == "/submitscore")
                out.push_back("score " + fields["leaderboard"] + " " + fields["score"]);
        }
        return out;
    }

    // Declared first and so destroyed last of these members, after the widgets in Widgets.
    CWebServiceStub Stub;
    CGameComponent_OnlinePlatform* Online = nullptr;
    // What ServeGame returned for Online; Run waits on it after each action.
    COnlinePlatform_HVK* Platform = nullptr;
    std::string Output;
    std::vector<CSmartPointer<CUIWidget>> Widgets;
};
} // namespace

TEST_F(UIOnlineActionsTest, ScoresSubmitFloatsInThousandthsIntsAsTheyAreAndStringsNot)
{
    // 12.3456 s is about 12345.6 thousandths and is expected as 12345, so the fraction is cut off
    // rather than rounded up to 12346.
    Properties().SetProperty(CString("race.time"), CProperty_Float(12.3456f));
    Properties().SetProperty(CString("race.points"), CProperty_Int(250));
    Properties().SetProperty(CString("race.name"), CProperty_String(CString("x")));
    Properties().SetProperty(CString("race.board"), CProperty_String(CString("valley")));
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.time' leaderboard='@(race.board)'");
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.points' leaderboard='points'");
    // A property holding a string submits nothing, even with a valid leaderboard.
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.name' leaderboard='points'");
    // An empty leaderboard also submits nothing, although the property is a valid int.
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.points' leaderboard=''");
    // Four runs leave two requests. Their order can be compared because each run waits for its
    // request before the next begins.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"score valley 12345", "score points 250"}));
}

TEST_F(UIOnlineActionsTest, AScoreThatIsNoNumberOrBeyondAnIntIsRefusedWithALine)
{
    // The largest int is 2147483647, which is 2147483.647 s in thousandths. 2147484 s would need
    // 2147484000 and is refused, as is its negative; NaN and the infinities have no int value at
    // all.
    const struct
    {
        float Seconds;
        // The number as the warning prints it, with six significant digits: 2147484 becomes
        // 2.14748e+06.
        const char* Shown;
    } refused[] = {{NAN, "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}, {2147484.0f, "2.14748e+06"},
                   {-2147484.0f, "-2.14748e+06"}, {3e38f, "3e+38"}};
    for (const auto& c : refused)
    {
        Properties().SetProperty(CString("race.time"), CProperty_Float(c.Seconds));
        Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                          "property='race.time' leaderboard='valley'");
        // The expected text runs from "WARNING" to the line end and names both the value and the
        // property; find allows other output around it.
        EXPECT_NE(Output.find(std::string("WARNING: CUIWidgetComponent_OnlinePlatformSubmitScore: the score ") +
                              c.Shown + " s in 'race.time' is not a number of milliseconds an int can hold; nothing "
                                        "is submitted\n"),
                  std::string::npos)
            << Output;
    }
    EXPECT_TRUE(Requests().empty());
    // Just inside: it goes.
    Properties().SetProperty(CString("race.time"), CProperty_Float(-2147483.0f));
    // -2147483 s is about -2147483000 thousandths, still above the lowest int, -2147483648. Only
    // the number of requests is checked afterwards, not the score sent.
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.time' leaderboard='valley'");
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(UIOnlineActionsTest, AccountActionsExpandTheirTextsWhenTheyRun)
{
    // A minimal wait screen is put in place before the login that has wait='true'.
    Folder.WriteFile("resources/ui/pleasewaitscreen.obx", "<object class='CUIScreen' WidgetName='wait'/>");
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin",
                                                "user_name='@(settings.user)' password='pw' wait='true'");
    // Only the unexpanded text must be non-empty: an empty name then fails without a request.
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin",
                                                "user_name='@(settings.nobody)' password='pw'");
    // Here the unexpanded name is empty already, so this login sends nothing either.
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin", "user_name='' password='pw'");
    Run<CUIWidgetComponent_OnlinePlatformCreateUser>("CUIWidgetComponent_OnlinePlatformCreateUser",
                                                     "user_name='@(settings.user)' password='pw' email='a@b.c'");
    // Three logins and one new account leave two requests: the logins with an empty name, before
    // or after expansion, are absent.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"login ranger pw", "create ranger pw a@b.c"}));

    // The dashboard of a platform named so: it pauses the game until its screen closes.
    EXPECT_FALSE(CGameFramework::Game->IsPaused());
    Run<CUIWidgetComponent_OnlinePlatformShowDashboard>("CUIWidgetComponent_OnlinePlatformShowDashboard",
                                                        "leaderboard='valley' platform_name='web'");
    // This check comes last, as the game is still paused when the test ends.
    EXPECT_TRUE(CGameFramework::Game->IsPaused());
}

TEST_F(UIOnlineActionsTest, DownloadsExpandTheirAddressAndGoToTheUserGameFolderAndURLsOpenUnchanged)
{
    // The manager is handed to the game and not deleted here; the pointer is kept to drive its
    // updates below.
    auto* downloads = new CGameComponent_DownloadManager(CIndexedString(CString("dl"), CIndexedString::NoNumber));
    CGameFramework::Game->AddGameComponent(*downloads, CGameComponent::eScopeGame);
    Stub.Reply("/tracks/a.xml", "<track/>");
    // The address as it should look once '@(settings.online.webservice)' has been replaced by the
    // stub's own address.
    const std::string url = Stub.Url() + "/tracks/a.xml";
    // The web service's own setting names its address, as the demo's bonus download does.
    Run<CUIWidgetComponent_DownloadFile>("CUIWidgetComponent_DownloadFile",
                                         "url='@(settings.online.webservice)/tracks/a.xml' output_path='tracks/a.xml'");
    // The action is given the relative path 'tracks/a.xml', so the expected file is that path
    // below the user's game folder.
    const std::string target =
        std::string(CFile::GetUserGameDirectory().GetFullPathName().c_str()) + "/tracks/a.xml";
    EXPECT_NE(Output.find("Queue download[0] url:" + url + " -> file: " + target + "\n"), std::string::npos)
        << Output;
    // Without an output path nothing is queued. Output now holds only this run's text, so the
    // earlier queue line cannot disturb the check.
    Run<CUIWidgetComponent_DownloadFile>("CUIWidgetComponent_DownloadFile", "url='" + Stub.Url() + "/' output_path=''");
    EXPECT_EQ(Output.find("Queue download"), std::string::npos) << Output;
    // The download moves on only as the manager is updated, so the condition itself runs an update
    // on each try and is met once no item is left. The capture just keeps the printed lines out of
    // the test log.
    EXPECT_TRUE(WaitUntil([&] {
        CaptureStdoutOf([&] { downloads->Update(0.0f); });
        return downloads->GetItemStates().empty();
    }));
    EXPECT_EQ(CTempWorkingFolder::ReadFile(target), (std::vector<uint8_t>{'<', 't', 'r', 'a', 'c', 'k', '/', '>'}));

    // The list of launched addresses is static and may already hold entries, so the test compares
    // against its size beforehand.
    const size_t before = CPlatformServices::GetLaunchedURLs().size();
    Run<CUIWidgetComponent_OpenURL>("CUIWidgetComponent_OpenURL", "url='http://example.invalid/@(settings.user)'");
    Run<CUIWidgetComponent_OpenURL>("CUIWidgetComponent_OpenURL", "url=''");
    const std::vector<CString> launched = CPlatformServices::GetLaunchedURLs();
    // Two runs add one entry, so the empty address launched nothing. The assertion also makes sure
    // there is a last element to read.
    ASSERT_EQ(launched.size(), before + 1);
    EXPECT_EQ(launched.back(), CString("http://example.invalid/@(settings.user)"));
    // The platform's sharing and device connection do nothing here; the actions still run.
    Run<CUIWidgetComponent_ShareSocialNetworkMessage>("CUIWidgetComponent_ShareSocialNetworkMessage",
                                                      "title='t' message='m'");
    Run<CUIWidgetComponent_SyncDevices>("CUIWidgetComponent_SyncDevices", "");
}

TEST_F(UIOnlineActionsTest, DisconnectFollowsTheNetworkRole)
{
    // Every request gets the two-byte body "id", which the network component then uses as its
    // server id when it unregisters.
    CLocalHttpServer stub([](int socket, const std::string&, int)
                          { CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nid"); });
    // Counts unregister requests by the start of their request line. The space after "id=id" ends
    // the address, so a longer id would not match.
    auto unregistered = [&]
    {
        size_t count = 0;
        for (const std::string& request : stub.GetRequests())
            count += request.rfind("GET " + stub.Url("/unregisterserver?id=id "), 0) == 0;
        return count;
    };
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->MatchMakerAddress = CString(stub.Url("").c_str());
    // Port 0 is the socket convention for letting the system pick a free port.
    network->Port = 0;
    CaptureStdoutOf([&] { network->StartServer(CString("h")); });
    CaptureStdoutOf([&] { network->RegisterServer(CString("k")); });
    // As a server, the action must both end the session and take the server off the match maker,
    // once.
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);
    EXPECT_EQ(unregistered(), 1u);

    auto host = CLoopbackPeer::Host();
    ASSERT_TRUE(host);
    CaptureStdoutOf([&] { network->StartClient(CString("127.0.0.1"), host->Port()); });
    // Checked before the action runs, so that the later NetworkMode_None is known to come from the
    // disconnect and not from a failed join.
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_Client);
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);

    network->Port = 0; // joining took the host's port as the game port
    CaptureStdoutOf([&] { network->StartClientServer(CString("both")); });
    CaptureStdoutOf([&] { network->RegisterServer(CString("k")); });
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    // In the combined role the action changes nothing: the mode stays and the unregister count is
    // still the 1 from the first part.
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_ClientServer);
    EXPECT_EQ(unregistered(), 1u);
    // The action left this session registered and running, so the test ends it itself,
    // unregistering while the match maker address is still set.
    CaptureStdoutOf([&] { network->UnregisterServer(); });
    CaptureStdoutOf([&] { network->StopServer(); });
    // The stub goes away with this test, so its address must not stay in the game's network
    // component.
    network->MatchMakerAddress = CString();
}

TEST_F(UIOnlineActionsTest, ShowOnSuccessShowsOncePerFrameOfReportsAndOnlyWhileShown)
{
    auto* panel = new CUIWidget(CString("panel"));
    ReadWidget(*panel, "<object><component class='CUIWidgetComponent_ShowOnOnlineRequestSuccess'/></object>");
    auto* component = ComponentOf<CUIWidgetComponent_ShowOnOnlineRequestSuccess>(
        *panel, Class_CUIWidgetComponent_ShowOnOnlineRequestSuccess);
    ASSERT_NE(component, nullptr);
    // Reading the component from XML does not register it; showing its widget does, and closing
    // takes it off again.
    EXPECT_FALSE(Online->IsEventListener(*component));
    ShowOnScreen(panel);
    EXPECT_TRUE(Online->IsEventListener(*component));
    CaptureStdoutOf([&] { panel->Close(); });
    EXPECT_FALSE(Online->IsEventListener(*component));
    // The reply is set before the score is sent, so that the submission succeeds and there is a
    // report to be missed.
    Stub.Reply("/submitscore", "success\nposition:1");
    Properties().SetProperty(CString("race.points"), CProperty_Int(5));
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.points' leaderboard='valley'");
    // The order matters: Online hands out its reports first, and the component's update would then
    // show the panel if it had heard one.
    CaptureStdoutOf([&] { Online->Update(0.0f); component->Update(0.0f); });
    // At or beyond TransitioningOut, so it does not matter whether the closing transition has
    // already moved on.
    EXPECT_GE(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut) << "a closed widget hears nothing";

    // From here the component is called directly, without Online, so the number of reports before
    // an update is exact.
    component->OnShow();
    component->OnHighScoreSubmitted(CString("valley"), 1);
    component->OnHighScoreSubmitted(CString("valley"), 2);
    // Two reports are pending and one update follows; it must use up both.
    CaptureStdoutOf([&] { component->Update(0.0f); });
    EXPECT_EQ(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningIn);
    // One show per frame of reports: closing again and updating without a report leaves it closing.
    CaptureStdoutOf([&] { panel->Close(); component->Update(0.0f); });
    // Had the second report been kept for a later frame, this update would have opened the panel
    // again.
    EXPECT_GE(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut);
}
