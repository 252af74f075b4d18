// The online-services component's listener list and result queue: listeners listed once, results heard only from
// Update and in queue order, a listener leaving during delivery, and uploads kept as handed over.

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CResultLog : public COnlinePlatformEventListener
{
public:
    explicit CResultLog(std::vector<std::string>& log, const char* name) : Log(log), Name(name) {}
    void OnUserLoginSuccess(const CString& user, const CString&, const CString&) override
    {
        Log.push_back(Name + " login " + user.c_str());
        if (Leave)
            Leave->UnregisterEventListener(*this);
    }
    void OnUserLoginFail(const CString& reason) override { Log.push_back(Name + " fail " + reason.c_str()); }
    void OnHighScoreSubmitted(const CString& board, int position) override
    {
        Log.push_back(Name + " score " + board.c_str() + " " + std::to_string(position));
    }
    std::vector<std::string>& Log;
    std::string Name;
    CGameComponent_OnlinePlatform* Leave = nullptr;
};
} // namespace

TEST(GameComponent_OnlinePlatform, QueuedResultsAreHeardOnceEachFromUpdate)
{
    CGameComponent_OnlinePlatform online(CIndexedString("OnlineComponent", CIndexedString::NoNumber));
    std::vector<std::string> log;
    CResultLog first(log, "first"), second(log, "second");
    online.RegisterEventListener(first);
    online.RegisterEventListener(first);
    online.RegisterEventListener(second);
    // The first leaves while it is told of the login: the second still hears it, and nobody hears it twice.
    first.Leave = &online;

    online.QueueUserLoginSuccess(CString("ann"), CString(), CString());
    online.QueueUserLoginFail(CString("busy"));
    online.QueueHighScoreSubmitted(CString("laps"), 3);
    EXPECT_TRUE(log.empty());
    online.Update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first login ann", "second login ann", "second fail busy",
                                             "second score laps 3"}));
    EXPECT_FALSE(online.IsEventListener(first));
    online.Update(0.0f);
    EXPECT_EQ(log.size(), 4u);

    online.UploadData(CString("velotrix.settings"), reinterpret_cast<const unsigned char*>("abc"), 3);
    online.UploadData(CString("nothing"), nullptr, 5);
    ASSERT_EQ(online.GetUploads().size(), 1u);
    EXPECT_EQ(online.GetUploads()[0].Name, "velotrix.settings");
    EXPECT_EQ(online.GetUploads()[0].Bytes, (std::vector<unsigned char>{'a', 'b', 'c'}));
}
