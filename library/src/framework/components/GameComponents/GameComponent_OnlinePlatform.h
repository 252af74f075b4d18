#pragma once
// The game-wide component through which the game reaches online services. It owns the platform objects (read from its
// XML) and forwards every request to them; they report back to it on their worker threads, where it only records the
// result under its lock. Update, on the main thread, turns the results into listener calls, game properties, message
// boxes and screens.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/GameComponents/OnlinePlatform.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CResourceObject_ObjectTemplate;
class CUIScreen;

class CGameComponent_OnlinePlatform : public CGameComponent,
                                      public COnlinePlatformEventListener,
                                      public CUIEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CSubmitScoreCallbackData
    {
        CString Leaderboard;
        unsigned int Position = 0;
    };

    explicit CGameComponent_OnlinePlatform(const CIndexedString& name);
    // Shuts every platform down and releases it: requests still under way are cancelled and report nothing.
    ~CGameComponent_OnlinePlatform() override;

    // "Platform" elements (by "class") and "SignupScreen" ("resource").
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void PostGmlSerialize() override {}
    // Hands the recorded results to the listeners: a log-in success, else a failure (one of them per frame), then the
    // scores in recording order.
    void Update(float dt) override;
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}

    // Listed once each, in registration order; both under the lock.
    void RegisterEventListener(COnlinePlatformEventListener& listener);
    void UnregisterEventListener(COnlinePlatformEventListener& listener);
    bool IsEventListener(const COnlinePlatformEventListener& listener) const;

    // Forwarded to every platform; with wait, the please-wait screen shows until the answer is handled.
    void LoginUser(const CString& user, const CString& password, bool wait);
    void CreateUser(const CString& user, const CString& password, const CString& email, bool wait);
    void SubmitLeaderboardScore(const CString& leaderboard, int score);
    // Nobody hears how these uploads end.
    void UploadData(const CString& record, const unsigned char* data, unsigned int size);
    // The named platform's dashboard (the first platform's when none has that name); the game pauses until the
    // dashboard is done or its "leaderboard" screen closes.
    void ShowDashboard(const CString& platform, const CString& leaderboard);
    COnlinePlatform* GetPlatform(const CString& name) const;
    const std::vector<CSmartPointer<COnlinePlatform>>& GetPlatforms() const { return Platforms; }
    void ShowWaitScreen();

    // From the platforms, on any thread: recorded under the lock for the next Update.
    void OnHighScoreSubmitted(const CString& leaderboard, unsigned int position) override;
    void OnUserLoginSuccess(const CString& user, const CString& password, const CString& message) override;
    void OnUserLoginFail(const CString& user, const CString& reason) override;

    void OnUIScreenClosed(CUIScreen* screen, const CString& tag) override;

    // The done callback of a dashboard: withdraws the online component's pause request.
    static void DashboardDone();

private:
    // Calls the listener at each index in turn, re-reading the list under the lock: a listener may register or
    // unregister listeners while it is told.
    template <class TCall>
    void TellListeners(TCall call);
    void CloseWaitScreen();
    void ShowSignupScreen();
    static void ShowOkBox(const CString& text);

    std::vector<COnlinePlatformEventListener*> Listeners;
    CWeakPointer<CUIScreen> WaitScreen;
    bool ShowWait = false;
    std::vector<CSubmitScoreCallbackData> ScoreResults;
    // Handed out by Update; kept so a frame with scores allocates nothing once it has grown.
    std::vector<CSubmitScoreCallbackData> DeliveringScores;
    CSmartPointer<CResourceObject_ObjectTemplate> SignupScreen;
    bool LoginFailed = false;
    bool LoginSucceeded = false;
    // A success and a failure recorded before one Update are both handled: each keeps its own texts.
    CString SuccessUserName;
    CString SuccessPassword;
    CString SuccessMessage;
    CString FailUserName;
    CString FailReason;
    mutable CThreadCriticalSection Lock;
    std::vector<CSmartPointer<COnlinePlatform>> Platforms;
    bool ListeningToUI = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_OnlinePlatform)
