// The match-maker listing: the register request with its encoded values and the reply as the server id, keep-alives
// only while hosting and with an id, the unregister after the keep-alive thread is joined, registrations that get no
// id, and the visible address from the STUN test from the game port. Match-makers are stubs on 127.0.0.1; the STUN
// cases, which open the game port, run in a network namespace of their own.

#include "components/ComponentWorldSupport.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/MatchMaker.h"
#include "network/NetworkNamespaceSupport.h"
#include "support/LocalHttpServer.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The request lines the stub got, as "GET <path> HTTP/1.1" (the client names the whole URL).
std::vector<std::string> RequestLines(const CLocalHttpServer& stub)
{
    const std::string host = "GET " + stub.Url("");
    std::vector<std::string> lines;
    for (const std::string& request : stub.GetRequests())
    {
        std::string line = request.substr(0, request.find("\r\n"));
        if (line.rfind(host, 0) == 0)
            line = "GET " + line.substr(host.size());
        lines.push_back(line);
    }
    return lines;
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& line : lines)
        count += line.rfind(prefix, 0) == 0;
    return count;
}
} // namespace

TEST(MatchMaker, ValuesArePercentEncodedAndAReplyIsAnIdOnlyWhole)
{
    const struct
    {
        std::string Value, Encoded;
    } encodings[] = {
        {"Plain-name_1.0~", "Plain-name_1.0~"},
        {"my game&port=1 #2", "my%20game%26port%3D1%20%232"},
        {"\xC3\xA9/\r\n", "%C3%A9%2F%0D%0A"},
        {"", ""},
    };
    for (const auto& c : encodings)
        EXPECT_EQ(std::string(CMatchMaker::PercentEncode(CString(c.Value.c_str())).c_str()), c.Encoded) << c.Value;

    const struct
    {
        std::string Reply, Id;
    } replies[] = {
        {"srv42", "srv42"},
        {"srv42\r\n", "srv42"},
        {"srv42\n\n\r\n", "srv42"},
        {std::string("srv\0tail", 8), "srv"},
        {std::string(64, 'a') + "\r\n", std::string(64, 'a')},
        // Longer than an id can be: none, never a cut one.
        {std::string(65, 'a'), ""},
        {"\r\n", ""},
    };
    for (const auto& c : replies)
        EXPECT_EQ(std::string(CMatchMaker::ServerIdFromReply(c.Reply.data(), c.Reply.size()).c_str()), c.Id)
            << c.Reply;
}

TEST(ThreadMatchMaker, RegistersKeepsAliveWhileHostingAndUnregistersOnceTheThreadIsJoined)
{
    std::atomic<int> registrations{0};
    CLocalHttpServer stub(
        [&](int socket, const std::string& request, int)
        {
            if (request.find("/registerserver?") != std::string::npos)
                CLocalHttpServer::Send(socket, Ok("id " + std::to_string(++registrations) + "\r\n"));
            else
                CLocalHttpServer::Send(socket, Ok("ok"));
        });
    std::atomic<bool> serving{false};
    std::atomic<int> asked{0};
    CMatchMaker matchMaker(
        [&]
        {
            ++asked;
            return serving.load();
        });
    const CString address(stub.Url("").c_str());

    CaptureStdoutOf([&] { matchMaker.Register(address, CString("race"), CString("My Host"), CString("lvl&1"), true); });
    EXPECT_EQ(RequestLines(stub).at(0),
              "GET /registerserver?game=race&name=My%20Host_lvl%261&ip=&port=&extvisible=1 HTTP/1.1");
    EXPECT_EQ(matchMaker.GetServerId(), CString("id 1"));
    EXPECT_TRUE(matchMaker.IsKeepAliveRunning());
    // The first thread's pass, which finds no hosting, is over before hosting starts: under load it could start late.
    EXPECT_TRUE(WaitUntil([&] { return asked.load() > 0; }));
    // Not hosting: no keep-alive.
    CaptureStdoutOf([&] { matchMaker.UpdateRegistered(); });
    EXPECT_EQ(RequestLines(stub).size(), 1u);

    // Hosting: the thread sends one at once, then every 20 s; a second registration replaces the thread and the id.
    serving = true;
    CaptureStdoutOf([&] { matchMaker.Register(address, CString("race"), CString("h"), CString("t"), false); });
    EXPECT_EQ(RequestLines(stub).at(1), "GET /registerserver?game=race&name=h_t&ip=&port=&extvisible=0 HTTP/1.1");
    EXPECT_TRUE(WaitUntil([&] { return CountStarting(RequestLines(stub), "GET /keepserveralive?id=id%202 ") > 0; }));
    EXPECT_EQ(CountStarting(RequestLines(stub), "GET /keepserveralive?id=id%201 "), 0u);

    CaptureStdoutOf([&] { matchMaker.Unregister(); });
    EXPECT_FALSE(matchMaker.IsKeepAliveRunning());
    EXPECT_EQ(RequestLines(stub).back(), "GET /unregisterserver?id=id%202 HTTP/1.1");
    EXPECT_EQ(matchMaker.GetServerId(), CString("id 2"));
    // Once withdrawn, nothing more goes out.
    const size_t sent = RequestLines(stub).size();
    CaptureStdoutOf([&] { matchMaker.Unregister(); });
    EXPECT_EQ(RequestLines(stub).size(), sent);
}

TEST(ThreadMatchMaker, ARegistrationWithoutAnIdSendsNoKeepAliveAndNoUnregister)
{
    const struct
    {
        const char* Name;
        std::string Answer; // empty: the stub is not the match-maker
        const char* Address;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nsrv42", nullptr},
        {"too long an id", Ok(std::string(65, 'i')), nullptr},
        {"a long body", Ok(std::string(100000, 'i')), nullptr},
        {"empty body", Ok(""), nullptr},
        {"refused", "", "http://127.0.0.1:1"},
        {"no address", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CLocalHttpServer stub([&](int socket, const std::string&, int) { CLocalHttpServer::Send(socket, c.Answer); });
        CMatchMaker matchMaker([] { return true; });
        const CString address(c.Address ? c.Address : stub.Url("").c_str());
        const std::string log = CaptureStdoutOf(
            [&]
            {
                matchMaker.Register(address, CString("race"), CString("h"), CString("t"), false);
                EXPECT_TRUE(matchMaker.IsKeepAliveRunning());
                matchMaker.UpdateRegistered();
                matchMaker.Unregister();
            });
        EXPECT_TRUE(matchMaker.GetServerId().empty());
        EXPECT_EQ(RequestLines(stub).size(), c.Address ? 0u : 1u);
        EXPECT_NE(log.find("WARNING: Match-maker: the registration got no server id; the game is not listed\n"),
                  std::string::npos)
            << log;
    }
}

namespace
{
using NetworkNamespace::CStunResponder;
using NetworkNamespace::CStunScript;
using NetworkNamespace::Elsewhere;

// The visible address found against the server, as "<ip> <port> <visible>".
std::string VisibleAddress(const CString& server, unsigned short gamePort)
{
    CMatchMaker matchMaker([] { return true; });
    const bool visible = matchMaker.FindVisibleAddress(server, gamePort);
    return std::string(matchMaker.GetVisibleIP().c_str()) + " " + matchMaker.GetVisiblePort().c_str() +
           (visible ? " visible" : " hidden");
}
} // namespace

TEST(ThreadMatchMaker, TheVisibleAddressIsTheStunTestsMappedOneFromTheGamePort)
{
    // No server set: no answer, and nothing is sent.
    EXPECT_EQ(VisibleAddress(CString(), 5678), "0.0.0.0 5678 hidden");

    const struct
    {
        CStunScript Script;
        const char* Expected; // null: a server that does not resolve
    } cases[] = {
        {{{1, 2, 10}, Elsewhere}, "192.0.2.1 5678 visible"},
        {{{1, 10}, Elsewhere}, "192.0.2.1 5678 hidden"},
        {{{1, 2, 3, 10}}, "127.0.0.1 5678 hidden"},
        {{{}}, "0.0.0.0 5678 hidden"},
        {{{}}, nullptr},
    };
    for (const auto& c : cases)
    {
        const std::string expected = c.Expected ? c.Expected : "0.0.0.0 5678 hidden";
        const std::string name = std::to_string(&c - cases);
        SCOPED_TRACE(name + ": " + expected);
        const int result = NetworkNamespace::Run(
            name.c_str(),
            [&]
            {
                CStunResponder responder(c.Script);
                const CString server = c.Expected ? CString::Printf("127.0.0.1:%u", responder.GetPort())
                                                  : CString("stun.invalid");
                return VisibleAddress(server, 5678) == expected ? 0 : 1;
            });
        if (result < 0)
            GTEST_SKIP() << "no network namespace can be made here";
        EXPECT_EQ(result, 0);
    }
}

using ThreadNetworkMatchMaker = ComponentWorldTest;

TEST_F(ThreadNetworkMatchMaker, AnInternetHostFindsItsAddressThroughTheSettingAndRegistersIt)
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    ASSERT_NE(network, nullptr);
    Game->GameName = CString("race");
    // Each failed step has its own exit code.
    const int result = NetworkNamespace::Run(
        "host",
        [&]
        {
            CStunResponder responder(CStunScript{{1, 2, 10}, Elsewhere});
            CLocalHttpServer stub([](int socket, const std::string&, int) { CLocalHttpServer::Send(socket, Ok("7")); });
            const CString stunServer = CString::Printf("127.0.0.1:%u", responder.GetPort());
            Game->GetGameProperties().SetProperty(CString("settings.network.stunserver"), CProperty_String(stunServer));
            network->MatchMakerAddress = CString(stub.Url("").c_str());
            network->NetworkType = 2;
            network->StartServer(CString("host"));
            if (!network->IsExternallyVisible())
                return 1;
            network->RegisterServer(CString("clearing"));
            if (!WaitUntil([&] { return CountStarting(RequestLines(stub), "GET /keepserveralive?id=7 ") > 0; }))
                return 2;
            network->UnregisterServer();
            network->StopServer();
            const std::vector<std::string> lines = RequestLines(stub);
            if (lines.front() !=
                "GET /registerserver?game=race&name=host_clearing&ip=192.0.2.1&port=5678&extvisible=1 HTTP/1.1")
                return 3;
            return lines.back() == "GET /unregisterserver?id=7 HTTP/1.1" ? 0 : 4;
        });
    if (result < 0)
        GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(result, 0);

    // Without a STUN server the host is not visible, and the lookup sends nothing.
    network->ExternallyVisible = true;
    network->NetworkType = 2;
    CaptureStdoutOf([&] { network->StartServer(CString("host")); });
    EXPECT_FALSE(network->IsExternallyVisible());
    EXPECT_EQ(network->GetMatchMaker().GetVisibleIP(), CString("0.0.0.0"));
    network->StopServer();
    network->NetworkType = 1;
}
