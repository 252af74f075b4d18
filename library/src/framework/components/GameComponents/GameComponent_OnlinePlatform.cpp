#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CGameComponent_OnlinePlatform, &Class_CGameComponent)

namespace
{
using CLock = CThreadCriticalSection::CScopedLock;
const wchar_t* const SourceFile = L"library/src/framework/components/GameComponents/GameComponent_OnlinePlatform";
} // namespace

CGameComponent_OnlinePlatform::CGameComponent_OnlinePlatform(const CIndexedString& name) : CGameComponent(name)
{
}

CGameComponent_OnlinePlatform::~CGameComponent_OnlinePlatform() = default;

void CGameComponent_OnlinePlatform::RegisterEventListener(COnlinePlatformEventListener& listener)
{
    CLock lock(Lock, SourceFile, __LINE__);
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

void CGameComponent_OnlinePlatform::Update(float dt)
{
    CGameComponent::Update(dt);
    {
        CLock lock(Lock, SourceFile, __LINE__);
        if (Results.empty())
            return;
        Delivering.swap(Results);
        Results.clear();
    }
    // Outside the lock: a listener may register, unregister or queue more, which waits for the next frame.
    std::vector<CResult> batch;
    batch.swap(Delivering);
    for (const CResult& result : batch)
        Deliver(result);
    batch.clear();
    // The emptied buffer is kept for the next frame.
    if (Delivering.empty())
        Delivering.swap(batch);
}

void CGameComponent_OnlinePlatform::Deliver(const CResult& result)
{
    // By index, re-reading the length under the lock: a listener's reaction may change the list.
    for (size_t i = 0;; ++i)
    {
        COnlinePlatformEventListener* listener = nullptr;
        {
            CLock lock(Lock, SourceFile, __LINE__);
            if (i >= Listeners.size())
                return;
            listener = Listeners[i];
        }
        switch (result.Kind)
        {
        case Result_LoginSuccess:
            listener->OnUserLoginSuccess(result.Texts[0], result.Texts[1], result.Texts[2]);
            break;
        case Result_LoginFail:
            listener->OnUserLoginFail(result.Texts[0]);
            break;
        case Result_HighScore:
            listener->OnHighScoreSubmitted(result.Texts[0], result.Number);
            break;
        }
        // A listener that left the list moved the later ones up.
        CLock lock(Lock, SourceFile, __LINE__);
        if (i < Listeners.size() && Listeners[i] != listener)
            --i;
    }
}

void CGameComponent_OnlinePlatform::Queue(CResult&& result)
{
    CLock lock(Lock, SourceFile, __LINE__);
    Results.push_back(std::move(result));
}

void CGameComponent_OnlinePlatform::QueueUserLoginSuccess(const CString& user, const CString& first,
                                                          const CString& second)
{
    CResult result;
    result.Kind = Result_LoginSuccess;
    result.Texts[0] = user;
    result.Texts[1] = first;
    result.Texts[2] = second;
    Queue(std::move(result));
}

void CGameComponent_OnlinePlatform::QueueUserLoginFail(const CString& reason)
{
    CResult result;
    result.Kind = Result_LoginFail;
    result.Texts[0] = reason;
    Queue(std::move(result));
}

void CGameComponent_OnlinePlatform::QueueHighScoreSubmitted(const CString& leaderboard, int position)
{
    CResult result;
    result.Kind = Result_HighScore;
    result.Texts[0] = leaderboard;
    result.Number = position;
    Queue(std::move(result));
}

void CGameComponent_OnlinePlatform::UploadData(const CString& recordName, const unsigned char* bytes,
                                               unsigned int count)
{
    if (!bytes || count == 0)
        return;
    CLock lock(Lock, SourceFile, __LINE__);
    CUpload upload;
    upload.Name = recordName;
    upload.Bytes.assign(bytes, bytes + count);
    Uploads.push_back(std::move(upload));
}

std::vector<CGameComponent_OnlinePlatform::CUpload> CGameComponent_OnlinePlatform::GetUploads() const
{
    CLock lock(Lock, SourceFile, __LINE__);
    return Uploads;
}

void CGameComponent_OnlinePlatform::LoginUser(const CString& user, const CString& password, bool wait)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Requests.push_back(CString("login ") + user + " " + password + (wait ? " 1" : " 0"));
}

void CGameComponent_OnlinePlatform::CreateUser(const CString& user, const CString& password, const CString& mail,
                                               bool wait)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Requests.push_back(CString("create ") + user + " " + password + " " + mail + (wait ? " 1" : " 0"));
}

void CGameComponent_OnlinePlatform::SubmitLeaderboardScore(const CString& leaderboard, int score)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Requests.push_back(CString("score ") + leaderboard + " " + CString::Printf("%d", score));
}

void CGameComponent_OnlinePlatform::ShowDashboard(const CString& platform, const CString& leaderboard)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Requests.push_back(CString("dashboard ") + platform + " " + leaderboard);
}

std::vector<CString> CGameComponent_OnlinePlatform::GetRequests() const
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    return Requests;
}
