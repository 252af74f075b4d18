// The web-service client against a stub on 127.0.0.1: the scrambled request bodies, every reply form of log-in,
// account and score, replies that are no replies (error statuses, cut bodies, a closed or stalled connection), the
// reply parsers, uploads, and a platform destroyed while its request waits.

#include "framework/components/GameComponents/OnlinePlatform_HVK.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "support/WebServiceStub.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "framework/io/XmlElement.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A framework whose web-service setting names the stub, and a platform of the game "hollow".
class ThreadOnlinePlatform_HVK : public testing::Test
{
protected:
    // The web-service address is set before the platform is made and before any request, so every
    // connection goes to the stub. The game name is set last, since it is read into the finished
    // platform.
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        CGameFramework::Game->GetGameProperties().SetProperty(CString("settings.online.webservice"),
                                                              CProperty_String(CString(Stub.Url().c_str())));
        Platform = std::make_unique<COnlinePlatform_HVK>(CIndexedString("hvk", CIndexedString::NoNumber));
        SetGameName(*Platform);
    }
    // The platform goes first because its requests may still be running and they use the framework
    // and the stub.
    void TearDown() override
    {
        Platform.reset();
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    // Gives the name the way a configuration file would, as an AppData child element. It comes
    // back as game=hollow in the request bodies.
    static void SetGameName(COnlinePlatform_HVK& platform)
    {
        std::unique_ptr<CXmlElement> element(new CXmlElement(CString("Platform")));
        CXmlElement* data = new CXmlElement(CString("AppData"));
        data->setAttribute(CString("name"), CString("hollow"));
        element->addChildElement(data);
        platform.ReadFromXML(*element);
    }
    // Runs the request and returns the one line the listener hears.
    template <class TRequest>
    std::string HeardFrom(TRequest request)
    {
        // The listener is local, so the request must have reported before this method returns.
        // Replies arrive from a running task, hence the wait.
        CHeardResults heard;
        CaptureStdoutOf([&] {
            request(&heard);
            EXPECT_TRUE(heard.WaitFor(1));
        });
        const std::vector<std::string> lines = heard.Heard();
        // After a wait that timed out there is no line to read. The empty string then fails the
        // caller's comparison instead of reading past the end.
        return lines.empty() ? std::string() : lines[0];
    }

    // Members are destroyed in reverse order, so the platform goes before the stub it talks to,
    // and the stub before the working folder.
    CTempWorkingFolder Folder;
    CWebServiceStub Stub;
    std::unique_ptr<COnlinePlatform_HVK> Platform;
};
} // namespace

TEST_F(ThreadOnlinePlatform_HVK, LoginRepliesGiveTheirReasons)
{
    // A success is heard as name, password and message, and a failure as name and reason. Log-in
    // gives no message on success, which is why that line ends in a space; an empty reply likewise
    // leaves the reason empty.
    const struct
    {
        const char* Reply;
        const char* Heard;
    } cases[] = {
        {"success\nsession:abc", "success ann pw "},
        {"fail:1\n", "fail ann Incorrect password"},
        {"fail:2\n", "fail ann User does not exist"},
        {"fail:7\n", "fail ann Error signing in - 7"},
        {"fail:1", "fail ann Unknown error signing in"}, // a code needs seven characters
        {"", "fail ann "},
        {"<html>teapot</html>", "fail ann Unknown error signing in"},
    };
    for (const auto& c : cases)
    {
        Stub.Reply("/userlogin", c.Reply);
        EXPECT_EQ(HeardFrom([&](CHeardResults* heard) { Platform->LoginUser(CString("ann"), CString("pw"), heard); }),
                  c.Heard)
            << c.Reply;
    }
    // The first case's session stays: later replies were failures.
    EXPECT_EQ(Platform->GetSession(), "abc");
    const std::vector<CWebServiceStub::CRequest> requests = Stub.Requests();
    // One request for each case shows that a failed log-in is not silently tried again.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].Path, "/userlogin");
    EXPECT_EQ(requests[0].Body, "game=hollow&name=ann&password=pw&devicemanufacturer=" +
                                    std::string(CPlatform::GetDeviceManufacturer().c_str()) +
                                    "&devicemodel=Playbook&os=0");
    // The readable body starts with 'g', which is 0x67. A different first byte on the wire shows
    // that the body was sent scrambled and that Body is the stub's readable form of it.
    EXPECT_EQ(static_cast<unsigned char>(requests[0].RawBody[0]), 0x31u);

    // No user name: told at once, nothing sent.
    EXPECT_EQ(HeardFrom([&](CHeardResults* heard) { Platform->LoginUser(CString(), CString("pw"), heard); }), "fail  ");
    EXPECT_EQ(Stub.Requests().size(), std::size(cases));
}

// Account data is checked locally before anything is sent. Cases without a reply are those the
// platform must turn down by itself; the others reach the stub and get their text from the reply
// code.
TEST_F(ThreadOnlinePlatform_HVK, AccountsAreCheckedThenCreated)
{
    const struct
    {
        const char* Email;
        const char* Password;
        const char* Reply;
        const char* Heard;
    } cases[] = {
        {"a@@b.c", "pw", "success\nsession:s2", "success ann pw Account created!"},
        {"a@b.c", "pw", "fail:1\n", "fail ann User already exists"},
        {"a@b.c", "pw", "fail:2\n", "fail ann Username not allowed"},
        {"a@b.c", "pw", "fail:9\n", "fail ann Error creating account - 9"},
        {"a@b.c", "pw", "fail", "fail ann Unknown error creating account"},
        {"a@b", "pw", nullptr, "fail ann Invalid email address"},
        {"@b.c", "pw", nullptr, "fail ann Invalid email address"},
        {"a@b.c", "", nullptr, "fail ann Invalid username or password"},
    };
    // Counts only the cases that have a reply, which are 5 of the 8. A rejected address or
    // password that still caused a request would make the totals differ.
    size_t sent = 0;
    for (const auto& c : cases)
    {
        if (c.Reply)
        {
            Stub.Reply("/createuser", c.Reply);
            ++sent;
        }
        EXPECT_EQ(HeardFrom([&](CHeardResults* heard) {
                      Platform->CreateUser(CString("ann"), CString(c.Password), CString(c.Email), heard);
                  }),
                  c.Heard)
            << c.Email << " " << (c.Reply ? c.Reply : "");
    }
    EXPECT_EQ(Platform->GetSession(), "s2");
    const std::vector<CWebServiceStub::CRequest> requests = Stub.Requests();
    ASSERT_EQ(requests.size(), sent);
    // The expected text is exactly 45 characters long, so whatever follows the address in the body
    // is not compared. The address goes out as typed, with both @ signs.
    EXPECT_EQ(requests[0].Body.substr(0, 45), "game=hollow&name=ann&password=pw&email=a@@b.c");
}

TEST_F(ThreadOnlinePlatform_HVK, ScoresReportTheirPositionAndErrorPagesAreNoScores)
{
    // The score's body names the logged-in user, so a log-in has to come first. It takes no
    // listener, which must be allowed.
    CaptureStdoutOf([&] { Platform->LoginUser(CString("ann"), CString("pw"), nullptr); });
    // A position that is negative or absent is reported as 0, while a failure or an error page
    // gives no score at all. The platform must not turn such a page into position 0.
    const struct
    {
        const char* Reply;
        const char* Heard; // null: nothing is heard
    } cases[] = {
        {"success\nrank:3\nposition:12", "score valley 12"},
        {"success\nposition: -4", "score valley 0"},
        {"", "score valley 0"},
        {"fail:1\n", nullptr},
        {"<html><body>Service Unavailable</body></html>", nullptr},
    };
    for (const auto& c : cases)
    {
        Stub.Reply("/submitscore", c.Reply);
        CHeardResults heard;
        CaptureStdoutOf([&] {
            Platform->SubmitLeaderboardScore(CString("valley"), 4200, &heard);
            if (c.Heard)
            {
                EXPECT_TRUE(heard.WaitFor(1));
            }
            // The request is done once the platform has no task running.
            EXPECT_TRUE(WaitUntil([&] { return Platform->GetRunningRequests() == 0; }));
        });
        EXPECT_EQ(heard.Heard(), c.Heard ? std::vector<std::string>{c.Heard} : std::vector<std::string>{})
            << c.Reply;
    }
    const std::vector<CWebServiceStub::CRequest> requests = Stub.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.back().Path, "/submitscore");
    EXPECT_EQ(requests.back().Body, "game=hollow&name=ann&leaderboard=valley&score=4200");
}

TEST_F(ThreadOnlinePlatform_HVK, BadRepliesEndAsFailuresNeverAsResults)
{
    const std::string html = "<html><body>busy</body></html>";
    // The 404 and 500 replies carry a complete body saying success, so only the status gives them
    // away. The truncated one promises 40 bytes and sends 18, which would read as position 1 if
    // the missing rest went unnoticed. The last case closes the connection without a byte.
    const struct
    {
        const char* Name;
        std::string Raw;
    } cases[] = {
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nsuccess"},
        {"500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 7\r\n\r\nsuccess"},
        {"503 page", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: " + std::to_string(html.size()) +
                         "\r\n\r\n" + html},
        {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nsuccess\nposition:1"},
        {"closed", ""},
    };
    for (const auto& c : cases)
    {
        Stub.Raw("/userlogin", c.Raw);
        Stub.Raw("/createuser", c.Raw);
        Stub.Raw("/submitscore", c.Raw);
        const std::string login =
            HeardFrom([&](CHeardResults* heard) { Platform->LoginUser(CString("ann"), CString("pw"), heard); });
        // rfind with position 0 tests only the start of the line. The reason after the name may
        // differ between these cases and is left open.
        EXPECT_EQ(login.rfind("fail ann", 0), 0u) << c.Name << ": " << login;
        const std::string account = HeardFrom([&](CHeardResults* heard) {
            Platform->CreateUser(CString("ann"), CString("pw"), CString("a@b.c"), heard);
        });
        EXPECT_EQ(account.rfind("fail ann", 0), 0u) << c.Name << ": " << account;
        CHeardResults heard;
        CaptureStdoutOf([&] {
            Platform->SubmitLeaderboardScore(CString("valley"), 1, &heard);
            EXPECT_TRUE(WaitUntil([&] { return Platform->GetRunningRequests() == 0; }));
        });
        // Silence and a failure line are both accepted for a score; only a line that starts with
        // score would be a made-up result.
        for (const std::string& line : heard.Heard())
            EXPECT_EQ(line.rfind("score", 0), std::string::npos) << c.Name << ": " << line;
    }
    // None of the bodies that said success may have left a session behind.
    EXPECT_TRUE(Platform->GetSession().empty());
}

TEST_F(ThreadOnlinePlatform_HVK, AStalledServerEndsInAFailureAfterTheReceiveTimeOut)
{
    // The header promises 20 bytes, but only the 4 of succ arrive and the connection stays open.
    // Nothing but the client's own time-out can end the request.
    Stub.Stall("/userlogin", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nsucc");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HeardFrom([&](CHeardResults* heard) { Platform->LoginUser(CString("ann"), CString("pw"), heard); }),
              "fail ann ");
    // A generous upper limit: the point is that the client gives up by itself, not exactly when.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(ThreadOnlinePlatform_HVK, ADestroyedPlatformCancelsItsRequestsAndReportsNothing)
{
    Stub.Stall("/userlogin");
    CHeardResults heard;
    std::string log = CaptureStdoutOf([&] {
        Platform->LoginUser(CString("ann"), CString("pw"), &heard);
        Platform->LoginUser(CString("bob"), CString("pw"), &heard);
        // Destroying the platform before a request has reached the stub would not test the waiting
        // case. One arrival is enough, as the second log-in may not have been sent yet.
        EXPECT_TRUE(WaitUntil([&] { return !Stub.Requests().empty(); }));
        const auto start = std::chrono::steady_clock::now();
        // The stub never answers, so a quick return means that the destructor cancels the requests
        // instead of sitting out the receive time-out.
        Platform.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    });
    EXPECT_NE(log.find("COnlinePlatform_HVK: connecting to url: " + Stub.Url() + "/userlogin\n"), std::string::npos);
    // The listener outlives the platform here, so a late report would be recorded and found.
    EXPECT_TRUE(heard.Heard().empty());
}

TEST_F(ThreadOnlinePlatform_HVK, UploadsNeedAUserAndSendTheRawData)
{
    const std::string data = "\x01\x02raw\x00z";
    CHeardResults heard;
    // Nobody is logged in yet, so the upload is refused through the return value. The listener
    // hears nothing of it, as the single line expected below shows.
    EXPECT_FALSE(Platform->UploadData(CString("ghost"), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<unsigned int>(data.size()), &heard));
    Stub.Reply("/uploaduserdatarecord", "success");
    CaptureStdoutOf([&] {
        // The upload follows without waiting for the log-in's reply, so the user name has to be
        // known as soon as LoginUser returns.
        Platform->LoginUser(CString("ann b"), CString("pw"), nullptr);
        EXPECT_TRUE(Platform->UploadData(CString("run 1"), reinterpret_cast<const unsigned char*>(data.data()),
                                         static_cast<unsigned int>(data.size()), &heard));
        EXPECT_TRUE(heard.WaitFor(1));
    });
    EXPECT_EQ(heard.Heard(), std::vector<std::string>{"uploaded run 1"});
    bool found = false;
    // The stub has also recorded the log-in, so the upload is picked out by the start of its path.
    for (const CWebServiceStub::CRequest& request : Stub.Requests())
        if (request.Path.rfind("/uploaduserdatarecord", 0) == 0)
        {
            found = true;
            // User and id travel in the address with spaces written as %20. That leaves the body
            // to the data alone, which goes out unscrambled, unlike the form requests.
            EXPECT_EQ(request.Path, "/uploaduserdatarecord?user=ann%20b&id=run%201");
            EXPECT_EQ(request.RawBody, data);
        }
    EXPECT_TRUE(found);
}

TEST(OnlinePlatform_HVK, ValueMapsAndEmailAddressesFollowTheQuotedTokeniser)
{
    std::map<CString, CString> values;
    // Only lines with exactly two parts count. success has one and bad:x:y has three, so both are
    // skipped, while the quotes keep a:b together as one part. position appears twice and the
    // later 7 replaces 12, which leaves session, session2 and position.
    GetValueMap(CString("success\nsession:\"a:b\"\nbad:x:y\nposition: 12\nsession2:one\nposition:7"), values);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values[CString("session")], "a:b");
    EXPECT_EQ(values[CString("position")], "7");
    EXPECT_EQ(values.count(CString("bad")), 0u);
    values.clear();
    GetValueMap(CString("position: 12"), values);
    // The space after the colon stays in the value, so a reader of numbers has to cope with it.
    EXPECT_EQ(values[CString("position")], " 12");

    // The doubled @ passes because the empty piece between the two signs is not counted, leaving a
    // and b.c as the two parts.
    for (const char* good : {"a@b.c", "a@@b.c", "first.last@mail.example.org"})
        EXPECT_TRUE(IsValidEmailAddress(CString(good))) << good;
    for (const char* bad : {"", "a", "a@b", "@b.c", "a@b@c.d", "a@."})
        EXPECT_FALSE(IsValidEmailAddress(CString(bad))) << bad;
}
