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

#include <string>
#include <vector>

namespace
{
class UIOnlineActionsTest : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        Online = CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
            Class_CGameComponent_OnlinePlatform);
        Properties().SetProperty(CString("settings.user"), CProperty_String(CString("ranger")));
    }
    static CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }

    // A widget with the one action read from the attributes; its action run.
    template <class T>
    T* Run(const char* className, const std::string& attributes, CUIWidget*& widget)
    {
        widget = new CUIWidget(CString("w"));
        ReadWidget(*widget, std::string("<object><component class='") + className + "' " + attributes + "/></object>");
        Widgets.emplace_back(widget);
        auto* action = dynamic_cast<T*>(widget->GetComponent(*CClass::GetClassManager()->GetClassFromName(
            CString(className))));
        EXPECT_NE(action, nullptr) << className;
        if (action)
            CaptureStdoutOf([&] { action->DoAction(); });
        return action;
    }
    template <class T>
    T* Run(const char* className, const std::string& attributes)
    {
        CUIWidget* widget = nullptr;
        return Run<T>(className, attributes, widget);
    }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const CString& request : Online->GetRequests())
            out.push_back(request.c_str());
        return out;
    }

    CGameComponent_OnlinePlatform* Online = nullptr;
    std::vector<CSmartPointer<CUIWidget>> Widgets;
};
} // namespace

TEST_F(UIOnlineActionsTest, ScoresSubmitFloatsInThousandthsIntsAsTheyAreAndStringsNot)
{
    Properties().SetProperty(CString("race.time"), CProperty_Float(12.3456f));
    Properties().SetProperty(CString("race.points"), CProperty_Int(250));
    Properties().SetProperty(CString("race.name"), CProperty_String(CString("x")));
    Properties().SetProperty(CString("race.board"), CProperty_String(CString("valley")));
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.time' leaderboard='@(race.board)'");
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.points' leaderboard='points'");
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.name' leaderboard='points'");
    Run<CUIWidgetComponent_OnlinePlatformSubmitScore>("CUIWidgetComponent_OnlinePlatformSubmitScore",
                                                      "property='race.points' leaderboard=''");
    EXPECT_EQ(Requests(), (std::vector<std::string>{"score valley 12345", "score points 250"}));
}

TEST_F(UIOnlineActionsTest, AccountActionsExpandTheirTextsWhenTheyRun)
{
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin",
                                                "user_name='@(settings.user)' password='pw' wait='true'");
    // Only the unexpanded text must be non-empty.
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin",
                                                "user_name='@(settings.nobody)' password='pw'");
    Run<CUIWidgetComponent_OnlinePlatformLogin>("CUIWidgetComponent_OnlinePlatformLogin", "user_name='' password='pw'");
    Run<CUIWidgetComponent_OnlinePlatformCreateUser>("CUIWidgetComponent_OnlinePlatformCreateUser",
                                                     "user_name='@(settings.user)' password='pw' email='a@b.c'");
    Run<CUIWidgetComponent_OnlinePlatformShowDashboard>("CUIWidgetComponent_OnlinePlatformShowDashboard",
                                                        "leaderboard='valley' platform_name='web'");
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], "login ranger pw 1");
    EXPECT_EQ(requests[1].rfind("login ", 0), 0u);
    EXPECT_EQ(requests[2].rfind("create ranger pw ", 0), 0u);
    EXPECT_EQ(requests[2].back(), '1');
    EXPECT_EQ(requests[3], "dashboard web valley");
}

TEST_F(UIOnlineActionsTest, DownloadsGoToTheUserGameFolderAndURLsOpenUnchanged)
{
    auto* downloads = new CGameComponent_DownloadManager(CIndexedString(CString("dl"), CIndexedString::NoNumber));
    CGameFramework::Game->AddGameComponent(*downloads, CGameComponent::eScopeGame);
    Run<CUIWidgetComponent_DownloadFile>("CUIWidgetComponent_DownloadFile",
                                         "url='http://example.invalid/@(x)' output_path='tracks/a.xml'");
    Run<CUIWidgetComponent_DownloadFile>("CUIWidgetComponent_DownloadFile", "url='http://example.invalid/' output_path=''");
    const auto queued = downloads->GetQueuedDownloads();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, CString("http://example.invalid/@(x)"));
    EXPECT_EQ(queued[0].second, CFile::GetUserGameDirectory().GetFullPathName() + "tracks/a.xml");

    const size_t before = CPlatformServices::GetLaunchedURLs().size();
    Run<CUIWidgetComponent_OpenURL>("CUIWidgetComponent_OpenURL", "url='http://example.invalid/@(settings.user)'");
    Run<CUIWidgetComponent_OpenURL>("CUIWidgetComponent_OpenURL", "url=''");
    const std::vector<CString> launched = CPlatformServices::GetLaunchedURLs();
    ASSERT_EQ(launched.size(), before + 1);
    EXPECT_EQ(launched.back(), CString("http://example.invalid/@(settings.user)"));
    // The platform's sharing and device connection do nothing here; the actions still run.
    Run<CUIWidgetComponent_ShareSocialNetworkMessage>("CUIWidgetComponent_ShareSocialNetworkMessage",
                                                      "title='t' message='m'");
    Run<CUIWidgetComponent_SyncDevices>("CUIWidgetComponent_SyncDevices", "");
}

TEST_F(UIOnlineActionsTest, DisconnectFollowsTheNetworkRole)
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->Port = 0;
    CaptureStdoutOf([&] { network->StartServer(CString("h")); });
    network->RegisterServer(CString("k"));
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);
    EXPECT_EQ(network->GetUnregisterCount(), 1u);

    auto host = CLoopbackPeer::Host();
    ASSERT_TRUE(host);
    CaptureStdoutOf([&] { network->StartClient(CString("127.0.0.1"), host->Port()); });
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_Client);
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_None);

    network->Port = 0; // joining took the host's port as the game port
    CaptureStdoutOf([&] { network->StartClientServer(CString("both")); });
    network->RegisterServer(CString("k"));
    Run<CUIWidgetComponent_DisconnectMultiplayer>("CUIWidgetComponent_DisconnectMultiplayer", "");
    EXPECT_EQ(network->GetNetworkMode(), CGameComponent_Network::NetworkMode_ClientServer);
    EXPECT_EQ(network->GetUnregisterCount(), 1u);
    CaptureStdoutOf([&] { network->StopServer(); });
}

TEST_F(UIOnlineActionsTest, ShowOnSuccessShowsOncePerFrameOfReportsAndOnlyWhileShown)
{
    auto* panel = new CUIWidget(CString("panel"));
    ReadWidget(*panel, "<object><component class='CUIWidgetComponent_ShowOnOnlineRequestSuccess'/></object>");
    auto* component = ComponentOf<CUIWidgetComponent_ShowOnOnlineRequestSuccess>(
        *panel, Class_CUIWidgetComponent_ShowOnOnlineRequestSuccess);
    ASSERT_NE(component, nullptr);
    EXPECT_FALSE(Online->IsEventListener(*component));
    ShowOnScreen(panel);
    EXPECT_TRUE(Online->IsEventListener(*component));
    CaptureStdoutOf([&] { panel->Close(); });
    EXPECT_FALSE(Online->IsEventListener(*component));
    Online->QueueHighScoreSubmitted(CString("valley"), 1);
    CaptureStdoutOf([&] { Online->Update(0.0f); component->Update(0.0f); });
    EXPECT_GE(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut) << "a closed widget hears nothing";

    component->OnShow();
    component->OnHighScoreSubmitted(CString("valley"), 1);
    component->OnHighScoreSubmitted(CString("valley"), 2);
    CaptureStdoutOf([&] { component->Update(0.0f); });
    EXPECT_EQ(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningIn);
    // One show per frame of reports: closing again and updating without a report leaves it closing.
    CaptureStdoutOf([&] { panel->Close(); component->Update(0.0f); });
    EXPECT_GE(panel->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut);
}
