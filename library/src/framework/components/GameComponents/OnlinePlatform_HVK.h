#pragma once
// The online platform that talks to the game's own web service over HTTP: log-in, accounts, leaderboard scores and
// uploads of user data records. Every request runs as a task on a worker thread of its own and reports to the
// listener given with it, from that thread.
//
// Requests of log-in, account and score are form bodies XOR-scrambled with a fixed key; replies are plain text that
// begins with "success" or "fail" followed by "key:value" lines.

#include "framework/components/GameComponents/OnlinePlatform.h"
#include "framework/io/HTTPTaskBase.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

// The web service's base URL ("http://" and the host, no trailing slash): the setting "settings.online.webservice"
// when there is one, else DefaultHVKServer.
CString HVK_SERVER();
extern const char* const DefaultHVKServer;

// Lines of "key:value" into the map (a later key wins); lines without exactly one colon outside double quotes are
// skipped.
void GetValueMap(const CString& reply, std::map<CString, CString>& values);
// Exactly one "@"-separated pair of parts, the second holding at least one dot.
bool IsValidEmailAddress(const CString& text);

// An upload of one user data record; tells its listener (when there is one) on its own thread.
class CHTTPTask_HVKUploadData : public CHTTPTaskBase
{
public:
    CHTTPTask_HVKUploadData(const CString& url, EIPRequestType type) : CHTTPTaskBase(url, type) {}

    void OnSuccess(const CByteStream& response) override;
    void OnFailure(const CByteStream& response) override;

    CString RecordId;
    COnlinePlatformEventListener* Listener = nullptr;
    // Set once the callback has run: the platform may then release the task.
    std::atomic<bool> Finished{false};
};

class COnlinePlatform_HVK : public COnlinePlatform
{
public:
    DECLARE_OBJECT_CLASS()

    // The copy of a request's texts that its worker keeps, so later requests cannot change it.
    struct CSubmitScoreData
    {
        CString UserName;
        CString Password;
        // The e-mail address of an account, the leaderboard of a score.
        CString Detail;
        int Score = 0;
        COnlinePlatform_HVK* Platform = nullptr;
        COnlinePlatformEventListener* Listener = nullptr;
    };

    enum ERequest
    {
        Request_Login,
        Request_CreateUser,
        Request_SubmitScore
    };

    // The fixed key that scrambles request bodies.
    static const char* const RequestKey;
    static const unsigned int RequestKeyLength = 45;

    explicit COnlinePlatform_HVK(const CIndexedString& name) : COnlinePlatform(name) {}
    // Cancels every request still under way: none reports after this, and each stops within about 50 ms.
    ~COnlinePlatform_HVK() override;

    void LoginUser(const CString& user, const CString& password, COnlinePlatformEventListener* listener) override;
    void CreateUser(const CString& user, const CString& password, const CString& email,
                    COnlinePlatformEventListener* listener) override;
    void ShowDashboard(bool show, const CString& leaderboard, void (*done)()) override;
    void SubmitLeaderboardScore(const CString& leaderboard, int score, COnlinePlatformEventListener* listener) override;
    // False, sending nothing, before any log-in or account request.
    bool UploadData(const CString& record, const unsigned char* data, unsigned int size,
                    COnlinePlatformEventListener* listener) override;

    CString GetSession() const;
    // Requests not yet finished (tasks whose callback has not run).
    unsigned int GetRunningRequests() const;

    // The unscrambled body of a request.
    CString BuildRequestBody(ERequest request, const CSubmitScoreData& record) const;
    // Decides the outcome of a reply (received false: no reply at all) and tells the record's listener. Returns true
    // and sets session when the reply carries a log-in or account success.
    static bool HandleReply(ERequest request, bool received, const CString& reply, const CSubmitScoreData& record,
                            CString& session);

private:
    class CRequestTask;

    CSubmitScoreData MakeRecord(const CString& user, const CString& password, const CString& detail, int score,
                                COnlinePlatformEventListener* listener);
    void StartRequest(ERequest request, const CSubmitScoreData& record);
    // Keeps a started task; tasks that have finished are released first (their slot is reused).
    void KeepTask(std::unique_ptr<CHTTPTaskBase> task, std::atomic<bool>* finished);
    void SetSession(const CString& session);

    struct CTaskSlot
    {
        std::unique_ptr<CHTTPTaskBase> Task;
        std::atomic<bool>* Finished = nullptr;
    };
    std::vector<CTaskSlot> Tasks;
    CString Session;
};

DECLARE_OBJECT_CLASS_RECORD(COnlinePlatform_HVK)
