#pragma once
// The online-services game component: user login, high scores and data upload. Results of the services come back on
// their own threads and are queued under the component's lock; the listeners hear them from Update, on the main
// thread. This build has no online platform behind it: uploads are kept as records of what was handed over.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/game/GameComponent.h"

#include <vector>

// Told of online results on the main thread. Not owned, never deleted through.
class COnlinePlatformEventListener
{
public:
    virtual void OnUserLoginSuccess(const CString&, const CString&, const CString&) {}
    virtual void OnUserLoginFail(const CString&) {}
    virtual void OnHighScoreSubmitted(const CString&, int) {}

protected:
    ~COnlinePlatformEventListener() = default;
};

class CGameComponent_OnlinePlatform : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // One data record handed to UploadData.
    struct CUpload
    {
        CString Name;
        std::vector<unsigned char> Bytes;
    };

    explicit CGameComponent_OnlinePlatform(const CIndexedString& name);
    ~CGameComponent_OnlinePlatform() override;

    // Listed once; both under the lock.
    void RegisterEventListener(COnlinePlatformEventListener& listener);
    void UnregisterEventListener(COnlinePlatformEventListener& listener);
    bool IsEventListener(const COnlinePlatformEventListener& listener) const;

    // Tells the listeners the results queued since the last frame, in queue order.
    void Update(float dt) override;

    // Called from any thread by the services when an answer arrives; heard at the next Update.
    void QueueUserLoginSuccess(const CString& user, const CString& first, const CString& second);
    void QueueUserLoginFail(const CString& reason);
    void QueueHighScoreSubmitted(const CString& leaderboard, int position);

    // Hands the bytes to the online platforms under the lock; nobody is told the result. A null or empty buffer
    // hands over nothing.
    void UploadData(const CString& recordName, const unsigned char* bytes, unsigned int count);
    // What UploadData has handed over, oldest first.
    std::vector<CUpload> GetUploads() const;

    // The requests of the widget actions, under the lock; the stand-in keeps them, oldest first, as texts:
    // "login <user> <password> <wait>", "create <user> <password> <mail> <wait>", "score <leaderboard> <score>",
    // "dashboard <platform> <leaderboard>".
    void LoginUser(const CString& user, const CString& password, bool wait);
    void CreateUser(const CString& user, const CString& password, const CString& mail, bool wait);
    void SubmitLeaderboardScore(const CString& leaderboard, int score);
    void ShowDashboard(const CString& platform, const CString& leaderboard);
    std::vector<CString> GetRequests() const;

private:
    enum EResultKind
    {
        Result_LoginSuccess,
        Result_LoginFail,
        Result_HighScore
    };
    struct CResult
    {
        EResultKind Kind;
        CString Texts[3];
        int Number = 0;
    };
    void Queue(CResult&& result);
    void Deliver(const CResult& result);

    mutable CThreadCriticalSection Lock;
    std::vector<COnlinePlatformEventListener*> Listeners;
    std::vector<CResult> Results;
    std::vector<CResult> Delivering;
    std::vector<CUpload> Uploads;
    std::vector<CString> Requests;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_OnlinePlatform)
