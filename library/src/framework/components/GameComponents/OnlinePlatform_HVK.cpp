/*
 * Turns log-in, account, score and upload calls into HTTP POST tasks, and the service's replies
 * into listener calls. StartRequest builds a body from a record, scrambles it and starts a task,
 * which KeepTask then stores. On the worker the task's callback passes the reply to HandleReply,
 * and a success yields a session that SetSession keeps. Uploads have a task type of their own and
 * parse no reply. Lock guards Session and the task list, which callers and workers share, and
 * tasks are released only while it is free.
 */
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/LogOutput.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/Crypto.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(COnlinePlatform_HVK, &Class_COnlinePlatform)

const char* const DefaultHVKServer = "http://127.0.0.1:8088";
// StartRequest passes RequestKeyLength along with the key instead of measuring it, so a key of
// another length needs that constant changed too.
const char* const COnlinePlatform_HVK::RequestKey = "Vq4Lb8Wm1Tz6Rc3Nx9Hd2Kp7Gf5Js0Ya4Ue8Mi1Ow6QtZ";

namespace
{
using CLock = CThreadCriticalSection::CScopedLock;

// Query values keep letters, digits and "-._~"; every other byte is written as %XX.
CString PercentEncoded(const CString& text)
{
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        // Unsigned, so that a byte of 0x80 or more gives a table index of 8 to 15 below and not a
        // negative one.
        const unsigned char c = static_cast<unsigned char>(text.c_str()[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += static_cast<char>(c);
        else
        {
            // The high half of the byte comes first: a space (0x20) becomes "%20", and 0xC3
            // becomes "%C3".
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return CString(out.c_str());
}

// The text of a reply body: the stream ends with zero bytes, and a body holding a zero byte ends there.
CString ReplyText(const CByteStream& response)
{
    const unsigned char* data = response.GetWriteData();
    if (!data || response.GetSize() == 0)
        return CString();
    const char* text = reinterpret_cast<const char*>(data);
    // The search for the zero byte stops at the stream's size, so a body that fills the stream is
    // not read past its end.
    return CString(text, static_cast<unsigned int>(strnlen(text, response.GetSize())));
}

// The leading decimal integer of a position value (spaces and a sign allowed before it); 0 without one. A rank is
// never negative, and one too large for 32 bits is held at the largest.
unsigned int ParsePosition(const CString& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    // "12 of 90" gives 12, "-3" and "none" give 0, and "5000000000" is held at 4294967295. Parsing
    // in 64 bits is what lets the last case be seen as too large.
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || value <= 0)
        return 0;
    return value > static_cast<long long>(UINT_MAX) || errno == ERANGE ? UINT_MAX : static_cast<unsigned int>(value);
}

// Case matters and only the start is compared: "successful" begins with "success", "Success" does
// not.
bool BeginsWith(const CString& text, const char* word)
{
    const size_t length = std::strlen(word);
    return text.length() >= length && std::strncmp(text.c_str(), word, length) == 0;
}

std::vector<CString> Tokens(const CString& text, const char* delimiters)
{
    std::vector<CString> tokens;
    TokeniseQuoted(text, tokens, CString(delimiters));
    return tokens;
}
} // namespace

// The setting is looked up again for each request, so a change applies from the next one on.
// Without a running game, or with an empty setting, the default is used.
CString HVK_SERVER()
{
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        std::unique_ptr<CProperty> setting =
            game->GetGameProperties().CopyProperty(CString("settings.online.webservice"), PropertyType_String);
        if (setting && !setting->ToString().empty())
            return setting->ToString();
    }
    return CString(DefaultHVKServer);
}

void GetValueMap(const CString& reply, std::map<CString, CString>& values)
{
    for (const CString& line : Tokens(reply, "\n"))
    {
        const std::vector<CString> parts = Tokens(line, ":");
        // "position:12" is stored as position = 12. The status line "success" has one part and
        // "a:b:c" has three, so neither gets into the map.
        if (parts.size() == 2)
            values[parts[0]] = parts[1];
    }
}

bool IsValidEmailAddress(const CString& text)
{
    const std::vector<CString> parts = Tokens(text, "@");
    return parts.size() == 2 && Tokens(parts[1], ".").size() >= 2;
}

// [SECTION] Tasks

void CHTTPTask_HVKUploadData::OnSuccess(const CByteStream&)
{
    if (Listener)
        Listener->OnDataUploadSuccess(RecordId, CString());
    // Stays the last step: once it is set, KeepTask on another thread may take this task for
    // release, so no member may be touched after it.
    Finished = true;
}

void CHTTPTask_HVKUploadData::OnFailure(const CByteStream&)
{
    if (Listener)
        Listener->OnDataUploadFailed(RecordId, CString());
    Finished = true;
}

// One log-in, account or score request.
class COnlinePlatform_HVK::CRequestTask : public CHTTPTaskBase
{
public:
    CRequestTask(const CString& url, EIPRequestType type) : CHTTPTaskBase(url, type) {}

    // Only a received reply has its text read. A failure passes on an empty text with received
    // false, which HandleReply tells apart from a reply that is empty.
    void OnSuccess(const CByteStream& response) override { Report(true, ReplyText(response)); }
    void OnFailure(const CByteStream&) override { Report(false, CString()); }

    ERequest Request = Request_Login;
    CSubmitScoreData Record;
    std::atomic<bool> Finished{false};

private:
    void Report(bool received, const CString& reply)
    {
        if (received)
            CLogOutput::OutputString("COnlinePlatform_HVK: response from " + URL + " : " + reply + "\n");
        // HandleReply fills this only when it returns true, so a failed log-in or a score leaves
        // the platform's earlier session as it was.
        CString session;
        // The platform cancels its tasks before it goes, so it is there while a callback runs.
        if (HandleReply(Request, received, reply, Record, session) && Record.Platform)
            Record.Platform->SetSession(session);
        Finished = true;
    }
};

// [SECTION] Platform

COnlinePlatform_HVK::~COnlinePlatform_HVK()
{
    // The tasks have to go here in the body and not with the members: Session is declared after
    // Tasks and would be destroyed before them, while a running callback may still write to it.
    std::vector<CTaskSlot> tasks;
    {
        CLock hold(Lock);
        tasks.swap(Tasks);
    }
    // Outside the lock: a callback that is running may be setting the session.
    tasks.clear();
}

void COnlinePlatform_HVK::LoginUser(const CString& user, const CString& password,
                                    COnlinePlatformEventListener* listener)
{
    // The name is kept before it is checked, so it is the one later scores and uploads use,
    // whatever becomes of this request.
    COnlinePlatform::LoginUser(user, password, listener);
    if (user.empty())
    {
        // Reported at once on the caller's thread, before this method returns; no task is started.
        if (listener)
            listener->OnUserLoginFail(user, CString());
        return;
    }
    StartRequest(Request_Login, MakeRecord(user, password, CString(), 0, listener));
}

void COnlinePlatform_HVK::CreateUser(const CString& user, const CString& password, const CString& email,
                                     COnlinePlatformEventListener* listener)
{
    COnlinePlatform::CreateUser(user, password, email, listener);
    // The address is checked first, so a request with both a bad address and an empty name reports
    // only the address. Both refusals reach the listener on the caller's thread.
    if (!IsValidEmailAddress(email))
    {
        if (listener)
            listener->OnUserLoginFail(user, CString("Invalid email address"));
        return;
    }
    if (user.empty() || password.empty())
    {
        if (listener)
            listener->OnUserLoginFail(user, CString("Invalid username or password"));
        return;
    }
    StartRequest(Request_CreateUser, MakeRecord(user, password, email, 0, listener));
}

void COnlinePlatform_HVK::SubmitLeaderboardScore(const CString& leaderboard, int score,
                                                 COnlinePlatformEventListener* listener)
{
    // The score goes out under the name last kept by a log-in or account request. The password
    // stays empty because the body of a score does not carry one, and Detail holds the
    // leaderboard.
    StartRequest(Request_SubmitScore, MakeRecord(UserName, CString(), leaderboard, score, listener));
}

bool COnlinePlatform_HVK::UploadData(const CString& record, const unsigned char* data, unsigned int size,
                                     COnlinePlatformEventListener* listener)
{
    if (UserName.empty())
        return false;
    const CString url =
        HVK_SERVER() + "/uploaduserdatarecord?user=" + PercentEncoded(UserName) + "&id=" + PercentEncoded(record);
    auto task = std::make_unique<CHTTPTask<CHTTPTask_HVKUploadData>>(url, EIPRequestType_Post);
    task->RecordId = record;
    task->Listener = listener;
    if (data && size > 0)
        task->SetPostData(data, size);
    // Taken while the concrete type is still known, since KeepTask sees only the base class. The
    // flag lives inside the heap object, so the pointer stays good when the unique_ptr is moved.
    std::atomic<bool>* finished = &task->Finished;
    task->Start();
    KeepTask(std::move(task), finished);
    // True means only that the upload was started; its outcome comes through the listener.
    return true;
}

void COnlinePlatform_HVK::ShowDashboard(bool, const CString&, void (*)())
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // The cast gives null for a resource of another type, and the smart pointer holds the template
    // while the screen is made from it.
    const CSmartPointer<CResourceObject_ObjectTemplate> found =
        dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile("~/ui/leaderboardloader.obx"), Class_CResourceObject_ObjectTemplate, false));
    if (CUIScreen* screen = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen))
        ui->ShowScreen(*screen, CString("leaderboard"), -1, false);
}

COnlinePlatform_HVK::CSubmitScoreData COnlinePlatform_HVK::MakeRecord(const CString& user, const CString& password,
                                                                      const CString& detail, int score,
                                                                      COnlinePlatformEventListener* listener)
{
    CSubmitScoreData record;
    record.UserName = user;
    record.Password = password;
    record.Detail = detail;
    record.Score = score;
    // Lets the worker's callback bring the session back. HandleReply itself does not use it, so a
    // record without a platform can be judged too.
    record.Platform = this;
    record.Listener = listener;
    return record;
}

CString COnlinePlatform_HVK::GetSession() const
{
    // The text is copied out under the lock, as a worker may replace it at any moment.
    CLock hold(Lock);
    return Session;
}

void COnlinePlatform_HVK::SetSession(const CString& session)
{
    CLock hold(Lock);
    Session = session;
}

unsigned int COnlinePlatform_HVK::GetRunningRequests() const
{
    CLock hold(Lock);
    unsigned int running = 0;
    // The order of the test matters: a slot whose task was released keeps its old Finished
    // pointer, which then points into a destroyed task, so Task has to be checked before the flag
    // is read.
    for (const CTaskSlot& slot : Tasks)
        if (slot.Task && !*slot.Finished)
            ++running;
    return running;
}

CString COnlinePlatform_HVK::BuildRequestBody(ERequest request, const CSubmitScoreData& record) const
{
    // Without a "name" in the application data the game is sent as an empty value. A score of 120
    // by ann on "easy" gives "game=Chess&name=ann&leaderboard=easy&score=120" when that name is
    // "Chess"; it ends there, without password or device fields.
    const auto game = ApplicationData.find(CString("name"));
    CString body = "game=" + (game != ApplicationData.end() ? game->second : CString()) + "&name=" + record.UserName;
    if (request == Request_SubmitScore)
        return body + "&leaderboard=" + record.Detail + "&score=" + CString::Printf("%d", record.Score);
    body += "&password=" + record.Password;
    if (request == Request_CreateUser)
        body += "&email=" + record.Detail;
    return body + "&devicemanufacturer=" + CPlatform::GetDeviceManufacturer() +
           "&devicemodel=" + CPlatform::GetDeviceModel() + "&os=" + CString::Printf("%d", CPlatform::GetOSAPILevel());
}

void COnlinePlatform_HVK::StartRequest(ERequest request, const CSubmitScoreData& record)
{
    // Indexed by ERequest, so the order has to match the enum: Request_CreateUser is 1 and picks
    // "/createuser".
    static const char* const Paths[] = {"/userlogin", "/createuser", "/submitscore"};
    const CString url = HVK_SERVER() + Paths[request];
    CString body = BuildRequestBody(request, record);
    // A byte buffer and not a CString, because the scrambling works in place and a byte equal to
    // its key byte becomes zero, which would end a text early. The length is passed on separately
    // for the same reason.
    std::vector<unsigned char> scrambled(body.c_str(), body.c_str() + body.length());
    if (!scrambled.empty())
        CCrypto::XORDecode(scrambled.data(), static_cast<unsigned int>(scrambled.size()), RequestKey, RequestKeyLength);

    CLogOutput::OutputString("COnlinePlatform_HVK: connecting to url: " + url + "\n");
    auto task = std::make_unique<CHTTPTask<CRequestTask>>(url, EIPRequestType_Post);
    // Request, Record and the post data have to be set before Start, since from then on the worker
    // may read them.
    task->Request = request;
    task->Record = record;
    task->SetPostData(scrambled.data(), static_cast<unsigned int>(scrambled.size()));
    std::atomic<bool>* finished = &task->Finished;
    task->Start();
    KeepTask(std::move(task), finished);
}

void COnlinePlatform_HVK::KeepTask(std::unique_ptr<CHTTPTaskBase> task, std::atomic<bool>* finished)
{
    // Finished tasks stay in their slots until the next request arrives here or the platform is
    // destroyed; nothing else collects them.
    std::vector<std::unique_ptr<CHTTPTaskBase>> done;
    {
        CLock hold(Lock);
        // With one running and one finished task, the finished one moves to done, its slot takes
        // the new task and the list stays at two. It grows only when every slot holds an
        // unfinished task. The new task may itself have finished already, and is then collected by
        // a later call.
        for (CTaskSlot& slot : Tasks)
            if (slot.Task && *slot.Finished)
                done.push_back(std::move(slot.Task));
        bool placed = false;
        for (CTaskSlot& slot : Tasks)
            if (!slot.Task)
            {
                slot.Task = std::move(task);
                slot.Finished = finished;
                placed = true;
                break;
            }
        if (!placed)
            Tasks.push_back(CTaskSlot{std::move(task), finished});
    }
    // Released outside the lock: a task's release waits for its callback's lock, which is held while a callback
    // records a session under ours.
    done.clear();
}

bool COnlinePlatform_HVK::HandleReply(ERequest request, bool received, const CString& reply,
                                      const CSubmitScoreData& record, CString& session)
{
    COnlinePlatformEventListener* listener = record.Listener;
    const CString& user = record.UserName;
    // Always returns false, so each refusal below can tell the listener and leave in one
    // statement, with session untouched.
    auto fail = [&](const CString& reason) {
        if (listener)
            listener->OnUserLoginFail(user, reason);
        return false;
    };
    if (request == Request_SubmitScore)
    {
        // A score that got no reply is told through OnUserLoginFail with an empty reason.
        if (!received)
            return fail(CString());
        std::map<CString, CString> values;
        GetValueMap(reply, values);
        const auto position = values.find(CString("position"));
        // A reply that is neither a success, nor empty, nor carries a position is an error page of some server, not
        // a rank: it is dropped like a refusal.
        if (BeginsWith(reply, "fail") ||
            (!reply.empty() && !BeginsWith(reply, "success") && position == values.end()))
            return false;
        // "success" followed by "position:12" reports 12, and "position:7" alone reports 7. An
        // empty reply, or a success without a position, still counts as submitted and reports 0.
        if (listener)
            listener->OnHighScoreSubmitted(record.Detail,
                                           position != values.end() ? ParsePosition(position->second) : 0u);
        return false;
    }

    // Scores have returned by now, so a request that is not a log-in is an account request; the
    // flag only picks the wording.
    const bool login = request == Request_Login;
    if (!received)
        return fail(login ? CString() : CString("Connection error"));
    if (reply.empty())
        return fail(CString());
    if (BeginsWith(reply, "success"))
    {
        std::map<CString, CString> values;
        GetValueMap(reply, values);
        const auto found = values.find(CString("session"));
        // A success without a session line still returns true with an empty session, and the
        // caller then replaces the kept one with it.
        session = found != values.end() ? found->second : CString();
        if (listener)
            listener->OnUserLoginSuccess(user, record.Password, login ? CString() : CString("Account created!"));
        return true;
    }
    // The code is the character at index 5, after "fail" and one separator, and at least one more
    // character has to follow it. "fail:2" and a line end make seven characters and give code 2; a
    // bare "fail" goes on to the unknown error below.
    if (BeginsWith(reply, "fail") && reply.length() >= 7)
    {
        const char code = reply.c_str()[5];
        if (code == '1')
            return fail(CString(login ? "Incorrect password" : "User already exists"));
        if (code == '2')
            return fail(CString(login ? "User does not exist" : "Username not allowed"));
        // Other codes are shown as they came: 7 at a log-in reads "Error signing in - 7".
        return fail(CString(login ? "Error signing in - " : "Error creating account - ") + CString(&code, 1));
    }
    return fail(CString(login ? "Unknown error signing in" : "Unknown error creating account"));
}
