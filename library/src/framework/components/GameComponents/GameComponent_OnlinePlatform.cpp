/*
 * Carries online requests from the game and its Lua scripts to the platform objects and brings
 * their answers back to the main thread. A log-in, sign-up or score request walks a copy of the
 * platform list and passes this component as the listener. The platforms answer through the On...
 * callbacks, which store the result under Lock. The next Update takes the stored results and does
 * the visible work with the lock released. The dashboard follows a path of its own: a pause
 * request that ends in DashboardDone or when a UI screen closes.
 */
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CGameComponent_OnlinePlatform, &Class_CGameComponent)

namespace
{
using CLock = CThreadCriticalSection::CScopedLock;
const wchar_t* const SourceFile = L"library/src/framework/components/GameComponents/GameComponent_OnlinePlatform";

CGameComponent_OnlinePlatform* OnlineComponent()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
}

// Null both when the resource cannot be had and when it is of another type, since dynamic_cast
// turns either case into null.
CResourceObject_ObjectTemplate* LoadTemplate(const CFile& file)
{
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_ObjectTemplate, false));
}

int luaShowOnlinePlatformDashboard(CScript*)
{
    // No platform is named here, so the choice falls to the fallback in ShowDashboard, the first
    // platform of the list.
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->ShowDashboard(CString(), CString());
    return 0;
}

int luaSubmitOnlineLeaderboardScore(CScript* script)
{
    // The first argument (a player index) is read for the old calling form and has no effect.
    script->GetIntArgument(0, true, 0);
    // Argument indexes start at 0, so a call with (0, "easy", 500) submits 500 to "easy". The
    // return value counts the results handed back to Lua, which is none here.
    const CString leaderboard = script->GetStringArgument(1, true, CString());
    const int score = script->GetIntArgument(2, true, 0);
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->SubmitLeaderboardScore(leaderboard, score);
    return 0;
}

// Goes straight to the platform services, so it works without an online component too.
int luaShowExternalURL(CScript* script)
{
    CPlatformServices::ExternalLaunchURL(script->GetStringArgument(0, true, CString()));
    return 0;
}

// The closing null row marks the end of the table, so new functions go above it.
const ScriptFuncInfo OnlinePlatformLuaFuncs[] = {
    {luaShowOnlinePlatformDashboard, "ShowOnlinePlatformDashboard"},
    {luaSubmitOnlineLeaderboardScore, "SubmitOnlineLeaderboardScore"},
    {luaShowExternalURL, "ShowExternalURL"},
    {nullptr, nullptr},
};

// Without a running game framework the value is dropped, which lets the constructor call this at
// any time.
void SetStringProperty(const char* path, const CString& value)
{
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->GetGameProperties().SetProperty(CString(path), CProperty_String(value));
}

void SetBoolProperty(const char* path, bool value)
{
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->GetGameProperties().SetProperty(CString(path), CProperty_Bool(value));
}
} // namespace

CGameComponent_OnlinePlatform::CGameComponent_OnlinePlatform(const CIndexedString& name) : CGameComponent(name)
{
    // Puts the properties into the logged-out state, so anything reading them before the first
    // answer finds a definite value.
    SetBoolProperty("game.online.loggedin", false);
    SetStringProperty("player.online.email", CString());
}

CGameComponent_OnlinePlatform::~CGameComponent_OnlinePlatform()
{
    // ListeningToUI is set only after a successful registration in ShowDashboard, so there is
    // nothing to withdraw if no dashboard was ever opened.
    if (ListeningToUI)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->UnregisterUIEventListener(*this);
    std::vector<CSmartPointer<COnlinePlatform>> platforms;
    {
        CLock hold(Lock, SourceFile, __LINE__);
        // Emptying the member under the lock leaves this function as the list's only user. A
        // callback that still arrives during Shutdown can record its result, because the other
        // members live until this body has ended.
        platforms.swap(Platforms);
    }
    // Outside the lock: a platform cancelling a request waits for a callback that may be recording a result here.
    for (const CSmartPointer<COnlinePlatform>& platform : platforms)
        platform->Shutdown();
    platforms.clear();
}

void CGameComponent_OnlinePlatform::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // The new platforms are gathered in a local list and swapped in at the end, so the lock is not
    // held while objects are created and read.
    std::vector<CSmartPointer<COnlinePlatform>> platforms;
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Platform"))
        {
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(
                child->getStringAttribute("class", CString::EmptyString));
            auto* platform = dynamic_cast<COnlinePlatform*>(made);
            if (!platform)
            {
                // A class name that yields an object of the wrong type is logged and the object
                // destroyed. A name that yields nothing is skipped without a message, and deleting
                // the null pointer has no effect.
                if (made)
                    CLogOutput::OutputString("ERROR: CGameComponent_OnlinePlatform: " + made->GetClass().GetName() +
                                             " is not an online platform\n");
                delete made;
                continue;
            }
            platform->ReadFromXML(*child);
            platforms.emplace_back(platform);
        }
        else if (child->hasTagName("SignupScreen"))
        {
            const CString resource = child->getStringAttribute("resource", CString::EmptyString);
            // An element with an empty resource clears the screen, while XML without the element
            // keeps the one already set.
            SignupScreen = resource.empty() ? nullptr : LoadTemplate(CFile(resource));
        }
    }
    std::vector<CSmartPointer<COnlinePlatform>> old;
    {
        CLock hold(Lock, SourceFile, __LINE__);
        // After the two swaps the member holds the new platforms and "old" the previous ones.
        // These are released below, once the lock is free, because destroying a platform may run
        // code that needs the lock.
        old.swap(Platforms);
        Platforms.swap(platforms);
    }
    old.clear();
}

void CGameComponent_OnlinePlatform::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    CXmlElement* signup = new CXmlElement(CString("SignupScreen"));
    // The element is written even when no screen is set, with the non-existent file as its
    // resource. The tags used here are the ones ReadFromXML looks for.
    signup->setAttribute(CString("resource"),
                         SignupScreen.Get() ? SignupScreen->GetFileSource() : CFile::NonExistant);
    element.addChildElement(signup);
    for (const CSmartPointer<COnlinePlatform>& platform : Platforms)
        element.addChildElement(platform->CreateObjectXMLElement(CString("Platform"), full));
}

void CGameComponent_OnlinePlatform::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(OnlinePlatformLuaFuncs);
}

void CGameComponent_OnlinePlatform::RegisterEventListener(COnlinePlatformEventListener& listener)
{
    CLock lock(Lock, SourceFile, __LINE__);
    // The list stores plain pointers and owns nothing, so a listener must unregister before it is
    // destroyed. Registering twice has no further effect, and one unregistration is then enough.
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

void CGameComponent_OnlinePlatform::UnregisterEventListener(COnlinePlatformEventListener& listener)
{
    CLock lock(Lock, SourceFile, __LINE__);
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

bool CGameComponent_OnlinePlatform::IsEventListener(const COnlinePlatformEventListener& listener) const
{
    CLock lock(Lock, SourceFile, __LINE__);
    return std::find(Listeners.begin(), Listeners.end(), &listener) != Listeners.end();
}

template <class TCall>
void CGameComponent_OnlinePlatform::TellListeners(TCall call)
{
    // The size is read again on each pass, so a listener added during the walk goes to the end of
    // the list and is still told in the same walk. The lock is released before the call, which
    // leaves the listener free to change the list.
    for (size_t i = 0;; ++i)
    {
        COnlinePlatformEventListener* listener = nullptr;
        {
            CLock lock(Lock, SourceFile, __LINE__);
            if (i >= Listeners.size())
                return;
            listener = Listeners[i];
        }
        call(*listener);
        // A listener that left the list moved the later ones up.
        CLock lock(Lock, SourceFile, __LINE__);
        // With listeners A, B, C, suppose A unregisters itself at index 0. B now sits at 0 and
        // differs from A, so the index steps back and the loop's increment returns it to 0, where
        // B is told next. Stepping back from 0 wraps the unsigned index, and the increment wraps
        // it back again. If the last listener leaves, the index is past the end and the next pass
        // returns.
        if (i < Listeners.size() && Listeners[i] != listener)
            --i;
    }
}

void CGameComponent_OnlinePlatform::Update(float dt)
{
    CGameComponent::Update(dt);
    bool succeeded = false;
    bool failed = false;
    CString user;
    CString password;
    CString message;
    {
        CLock lock(Lock, SourceFile, __LINE__);
        // Only one log-in answer is taken per call. If both flags are set, the success is handled
        // now and LoginFailed stays set, so the failure follows in the next Update.
        if (LoginSucceeded)
        {
            succeeded = true;
            LoginSucceeded = false;
            user = SuccessUserName;
            password = SuccessPassword;
            message = SuccessMessage;
        }
        else if (LoginFailed)
        {
            failed = true;
            LoginFailed = false;
            user = FailUserName;
            message = FailReason;
        }
        // DeliveringScores is empty at this point, so with two results waiting it receives both
        // and ScoreResults is left empty. Scores reported while the listeners run land in
        // ScoreResults and wait for the next Update.
        DeliveringScores.swap(ScoreResults);
    }
    // The listeners are told outside the lock: they may register, unregister or make requests of their own.
    if (succeeded)
    {
        // The account name becomes the name of player 0 only.
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->SetPlayerName(0, user);
        SetStringProperty("player.online.username", user);
        SetStringProperty("player.online.password", password);
        SetBoolProperty("game.online.loggedin", true);
        // The properties are set first, so a listener that reads them already finds the logged-in
        // state. Listeners get an empty message, because the platform's text is shown in the box
        // below.
        TellListeners([&](COnlinePlatformEventListener& listener) {
            listener.OnUserLoginSuccess(user, password, CString());
        });
        if (!message.empty())
            ShowOkBox(message);
        CloseWaitScreen();
    }
    else if (failed)
    {
        // Here the listeners come before the property change, so during these calls
        // "game.online.loggedin" still has its previous value.
        TellListeners([&](COnlinePlatformEventListener& listener) { listener.OnUserLoginFail(user, CString()); });
        SetBoolProperty("game.online.loggedin", false);
        // A failure without a reason leads to the sign-up screen, while one with a reason is shown
        // to the player as text.
        if (message.empty())
            ShowSignupScreen();
        else
            ShowOkBox(message);
        CloseWaitScreen();
    }
    for (const CSubmitScoreCallbackData& score : DeliveringScores)
        TellListeners([&](COnlinePlatformEventListener& listener) {
            listener.OnHighScoreSubmitted(score.Leaderboard, score.Position);
        });
    // Clearing is needed as well as swapping: otherwise the next swap would put the delivered
    // scores back into ScoreResults, and they would be reported again a frame later.
    DeliveringScores.clear();
}

void CGameComponent_OnlinePlatform::ShowSignupScreen()
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return;
    // Once this setting is true the welcome is no longer offered. The code here only reads it, so
    // something else has to set it.
    auto* welcomed = game->GetGameProperties().GetProperty<CProperty_Bool>(
        CString("settings.online.donesignupwelcome"), true);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!SignupScreen.Get() || !ui || (welcomed && welcomed->GetValue()))
        return;
    CUIScreen* screen = CUIManager::NewScreenFromTemplate(SignupScreen.Get(), Class_CUIScreen);
    // A sign-up screen that is already open is closed first, so repeated failures do not stack
    // several under the same tag.
    if (CUIScreen* shown = ui->GetScreen(CString("onlinesignup")))
        ui->CloseScreen(*shown);
    if (screen)
        ui->ShowScreen(*screen, CString("onlinesignup"), 1000, false);
}

void CGameComponent_OnlinePlatform::ShowOkBox(const CString& text)
{
    // Without a player information system the text is dropped.
    auto* information = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
        Class_CGameComponent_PlayerInformationSystem);
    if (information)
        information->ShowPlayerOkBox(text);
}

void CGameComponent_OnlinePlatform::CloseWaitScreen()
{
    // ShowWait reflects the latest log-in or sign-up request, so nothing is closed if that request
    // did not ask to wait.
    if (!ShowWait)
        return;
    // The pointer is weak, so it reads null if the screen was destroyed by other means, and then
    // there is nothing to close.
    CUIScreen* screen = WaitScreen.Get();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (screen && ui)
        ui->CloseScreen(*screen);
    WaitScreen = nullptr;
}

void CGameComponent_OnlinePlatform::ShowWaitScreen()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // The smart pointer holds the template while the screen is built from it and lets go when the
    // function returns.
    CSmartPointer<CResourceObject_ObjectTemplate> found(LoadTemplate(CFile("~/ui/pleasewaitscreen.obx")));
    CUIScreen* screen = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen);
    if (!screen)
        return;
    WaitScreen = screen;
    ui->ShowScreen(*screen, CString("wait"), 100, false);
}

void CGameComponent_OnlinePlatform::LoginUser(const CString& user, const CString& password, bool wait)
{
    ShowWait = wait;
    if (wait)
        ShowWaitScreen();
    // Forwarded without the lock: a platform may answer at once, which records the answer under it.
    const std::vector<CSmartPointer<COnlinePlatform>> platforms = Platforms;
    // The copied list holds its own reference to each platform, so replacing the member list
    // during a call neither breaks the loop nor destroys a platform still in use.
    for (const CSmartPointer<COnlinePlatform>& platform : platforms)
        platform->LoginUser(user, password, this);
}

void CGameComponent_OnlinePlatform::CreateUser(const CString& user, const CString& password, const CString& email,
                                               bool wait)
{
    ShowWait = wait;
    if (wait)
        ShowWaitScreen();
    const std::vector<CSmartPointer<COnlinePlatform>> platforms = Platforms;
    for (const CSmartPointer<COnlinePlatform>& platform : platforms)
        platform->CreateUser(user, password, email, this);
}

// Forwarded without the lock, like log-ins: a platform that releases a finished request waits for that request's
// callback, which may be recording its result under the lock.
void CGameComponent_OnlinePlatform::SubmitLeaderboardScore(const CString& leaderboard, int score)
{
    // Each platform receives the score, so with several platforms a single submission can produce
    // several results for the listeners.
    const std::vector<CSmartPointer<COnlinePlatform>> platforms = Platforms;
    for (const CSmartPointer<COnlinePlatform>& platform : platforms)
        platform->SubmitLeaderboardScore(leaderboard, score, this);
}

void CGameComponent_OnlinePlatform::UploadData(const CString& record, const unsigned char* data, unsigned int size)
{
    const std::vector<CSmartPointer<COnlinePlatform>> platforms = Platforms;
    // The null listener is what keeps the outcome of an upload from being reported here.
    for (const CSmartPointer<COnlinePlatform>& platform : platforms)
        platform->UploadData(record, data, size, nullptr);
}

// Returns the first platform with exactly this name, or null. The pointer remains owned by the
// list, so it should not be kept beyond a reload of the XML.
COnlinePlatform* CGameComponent_OnlinePlatform::GetPlatform(const CString& name) const
{
    for (const CSmartPointer<COnlinePlatform>& platform : Platforms)
        if (platform->GetName().GetString() == name)
            return platform.Get();
    return nullptr;
}

void CGameComponent_OnlinePlatform::ShowDashboard(const CString& platformName, const CString& leaderboard)
{
    COnlinePlatform* platform = GetPlatform(platformName);
    if (!platform && !Platforms.empty())
        platform = Platforms.front().Get();
    if (!platform)
        return;
    // The pause is requested before the dashboard opens, so a platform that calls DashboardDone at
    // once finds a request to release.
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->RequestPause(this);
    // This platform's dashboard never calls back: its "leaderboard" screen closing ends the pause instead.
    if (!ListeningToUI)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        {
            // Registered once and kept until the destructor. If there is no UI manager yet, the
            // flag stays false and the next dashboard tries again.
            ui->RegisterUIEventListener(*this);
            ListeningToUI = true;
        }
    platform->ShowDashboard(true, leaderboard, &CGameComponent_OnlinePlatform::DashboardDone);
}

// Static because platforms take a plain function pointer without an object. The component is
// therefore looked up again, and it must be the same object that requested the pause.
void CGameComponent_OnlinePlatform::DashboardDone()
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        if (game)
            game->ReleasePause(online);
}

void CGameComponent_OnlinePlatform::OnUIScreenClosed(CUIScreen*, const CString& tag)
{
    if (tag == "leaderboard")
        if (CGameFramework* game = CGameFramework::Game.Get())
            game->ReleasePause(this);
}

void CGameComponent_OnlinePlatform::OnHighScoreSubmitted(const CString& leaderboard, unsigned int position)
{
    CLock lock(Lock, SourceFile, __LINE__);
    // Scores are queued, so several that arrive between two Updates are all kept, unlike log-in
    // answers.
    ScoreResults.push_back(CSubmitScoreCallbackData{leaderboard, position});
}

void CGameComponent_OnlinePlatform::OnUserLoginSuccess(const CString& user, const CString& password,
                                                       const CString& message)
{
    CLock lock(Lock, SourceFile, __LINE__);
    SuccessUserName = user;
    SuccessPassword = password;
    SuccessMessage = message;
    // Set under the same lock as the texts, so Update cannot see the flag with half-written
    // strings. There is room for one success: a second one before the next Update replaces the
    // first, as happens when two platforms accept the same log-in.
    LoginSucceeded = true;
}

void CGameComponent_OnlinePlatform::OnUserLoginFail(const CString& user, const CString& reason)
{
    CLock lock(Lock, SourceFile, __LINE__);
    // Uses separate fields from a success, so a failure from one platform does not overwrite the
    // name another has just accepted.
    FailUserName = user;
    FailReason = reason;
    LoginFailed = true;
}
