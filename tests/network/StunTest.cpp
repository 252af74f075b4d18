// The STUN client: the requests' bytes, the random port range and the generator kept apart from rand(), host-name
// parsing, the parser's bounds, and the NAT test against a scripted responder. The responder runs in a child process
// on loopback; the cases whose mapped address is not this host's own (a NAT) and the unresolvable server run inside a
// network namespace of their own, where nothing can leave the machine.

#include "framework/network/Stun.h"
#include "framework/network/UDP.h"
#include "network/NetworkNamespaceSupport.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
using NetworkNamespace::Elsewhere;
using NetworkNamespace::Loopback;
// The cases fill it as the list of answered test numbers, then the mapped address to report, then
// a flag.
typedef NetworkNamespace::CStunScript CStunScriptPlan;

typedef std::vector<unsigned char> Bytes;

// Runs the NAT test against a responder process on a port of loopback; the responder is ended afterwards.
int NatTypeAgainst(const CStunScriptPlan& script)
{
    NetworkNamespace::CStunResponder responder(script);
    // Port 0 means there is no responder to ask, so the NAT test is not started; -1 matches none
    // of the types the cases expect.
    if (responder.GetPort() == 0)
        return -1;
    StunAddress4 server;
    server.addr = Loopback;
    server.port = responder.GetPort();
    return stunNatType(server, false, nullptr, nullptr, 0, nullptr);
}

// Reads four bytes in network order: 00 01 00 08 gives 0x00010008. Only the first byte needs the
// cast, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
unsigned int Read32(const unsigned char* at)
{
    return (static_cast<unsigned int>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
}

// A response header of the given length in front of the attribute bytes.
Bytes Response(const Bytes& attributes, int claimedLength = -1)
{
    // Type 0x0101 is a Binding Response; the two zeros are the length, filled in below.
    Bytes data = {0x01, 0x01, 0, 0};
    // A negative claim stands for the true size. Any other value goes into the header as given, so
    // a case can make the header disagree with the bytes that follow.
    const unsigned int length = claimedLength < 0 ? static_cast<unsigned int>(attributes.size()) : claimedLength;
    data[2] = static_cast<unsigned char>(length >> 8);
    data[3] = static_cast<unsigned char>(length);
    // The transaction id is 1 to 16 and completes the 20-byte header. It does not begin with the
    // magic cookie 0x2112A442, so XOR addresses decode only if the parser applies the cookie as a
    // constant.
    for (int i = 0; i < 16; ++i)
        data.push_back(static_cast<unsigned char>(i + 1));
    data.insert(data.end(), attributes.begin(), attributes.end());
    return data;
}

// Type, length and body, with no padding: an 8-byte body gives 12 bytes. A caller whose body is
// not a multiple of four adds the padding itself.
Bytes Attribute(unsigned int type, const Bytes& body)
{
    Bytes data = {static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type),
                  static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())};
    data.insert(data.end(), body.begin(), body.end());
    return data;
}

// The data is taken by value because the parser wants a non-const pointer; what it prints is
// captured and dropped.
bool ParseStun(Bytes data, StunMessage& message)
{
    bool parsed = false;
    CaptureStdoutOf([&] { parsed = stunParseMessage(reinterpret_cast<char*>(data.data()), static_cast<unsigned int>(data.size()), message, false); });
    return parsed;
}
} // namespace

// Sends every request over a real socket pair on loopback and checks the bytes as they arrive. The
// 28 bytes are the 20-byte header and one CHANGE-REQUEST attribute of 4 + 4; the empty user name
// and password add nothing.
TEST(Stun, EachRequestIs28BytesWithItsTestNumberAndChangeFlags)
{
    const struct
    {
        // Flags is the value of CHANGE-REQUEST, where 4 asks for an answer from another address
        // and 2 for one from another port.
        int Test;
        unsigned int Flags;
    } cases[] = {{1, 0}, {2, 4}, {3, 2}, {4, 4}, {5, 0}, {10, 0}, {11, 0}};
    unsigned short port = 0;
    const int receiver = UDP::openPort(0, 0, false, port);
    const int sender = UDP::openPort(0, 0, false);
    ASSERT_GT(receiver, 0);
    StunAddress4 destination;
    destination.addr = Loopback;
    destination.port = port;
    for (const auto& test : cases)
    {
        stunSendTest(sender, destination, StunAtrString(), StunAtrString(), test.Test, false);
        unsigned char buffer[2048];
        // Room on the way in and bytes received on the way out, so it is set anew for each
        // request.
        int length = sizeof(buffer);
        ASSERT_TRUE(UDP::getMessage(receiver, reinterpret_cast<char*>(buffer), &length, nullptr, nullptr, false));
        ASSERT_EQ(length, 28);
        // Type 0x0001, a Binding Request, and length 8, which leaves out the header.
        EXPECT_EQ(Read32(buffer), 0x00010008u);
        // The first byte of the transaction id carries the test number, which ties an answer to
        // its test.
        EXPECT_EQ(buffer[4], test.Test);
        EXPECT_EQ(Read32(buffer + 20), 0x00030004u);
        EXPECT_EQ(Read32(buffer + 24), test.Flags) << test.Test;
    }
    closesocket(sender);
    closesocket(receiver);
}

TEST(Stun, RandomPortsStayInRangeAndTheGeneratorLeavesRandAlone)
{
    // The first number after seeding with 77 is noted and the seed set again. One call of rand()
    // inside stunRandomPort would move the sequence on, and the last check would see a later
    // number.
    srand(77);
    const int expected = rand();
    srand(77);
    for (int i = 0; i < 20000; ++i)
    {
        const int port = stunRandomPort();
        // The range is 0x4000 to 0x7FFF, both ends included.
        ASSERT_GE(port, 16384);
        ASSERT_LE(port, 32767);
    }
    EXPECT_EQ(rand(), expected);
}

TEST(Stun, HostNamesTakeAPortInRangeOrTheDefault)
{
    // Port 80 is refused while 1024 passes, and 65535 is refused because it marks a failed parse.
    // Text that is no number falls back to 3478, the standard STUN port, as does a name without a
    // port.
    const struct
    {
        const char* Text;
        bool Parsed;
        unsigned short Port;
    } cases[] = {{"127.0.0.1:80", false, 65535}, {"127.0.0.1:abc", true, 3478}, {"127.0.0.1", true, 3478},
                 {"127.0.0.1:5000", true, 5000}, {"127.0.0.1:65535", false, 65535}, {"127.0.0.1:1024", true, 1024}};
    for (const auto& test : cases)
    {
        StunAddress4 address;
        EXPECT_EQ(stunParseServerName(test.Text, address), test.Parsed) << test.Text;
        EXPECT_EQ(address.port, test.Port) << test.Text;
        if (test.Parsed)
        {
            EXPECT_EQ(address.addr, Loopback);
        }
    }
}

TEST(Stun, TheParserRejectsWhatDoesNotFitAndReadsPaddedXorAddresses)
{
    // A zero byte, family 1 for IPv4, port 0x1234 and address 10.0.0.1.
    const Bytes address = {0, 1, 0x12, 0x34, 10, 0, 0, 1};
    // Each entry breaks one rule. The second holds 12 attribute bytes but claims 20; the third has
    // an attribute that claims 9 bytes where 8 follow.
    const Bytes rejected[] = {
        Bytes(19, 0),                                                        // shorter than the header
        Response(Attribute(0x0001, address), 20),                            // header length disagrees
        Response({0x00, 0x01, 0x00, 0x09, 0, 1, 0, 1, 1, 2, 3, 4}),          // attribute runs past the end
        Response({0x00, 0x01}),                                              // half an attribute header
        Response(Attribute(0x0033, {0, 0, 0, 0})),                           // unknown and mandatory
        Response(Attribute(0x0003, {0, 0, 0, 0, 0, 0, 0, 0})),               // CHANGE-REQUEST of 8 bytes
        Response(Attribute(0x0008, Bytes(16, 0))),                           // MESSAGE-INTEGRITY of 16
        Response(Attribute(0x0001, {0, 2, 0, 1, 1, 2, 3, 4})),               // not IPv4
        Response(Attribute(0x0001, {0, 1, 0, 1, 1, 2, 3})),                  // short address
        Response(Attribute(0x0006, Bytes(260, 'u'))),                        // a text over 256 bytes
        Response(Attribute(0x000A, Bytes(18, 0))),                           // nine unknown attributes
        Response(Attribute(0x0009, {0, 0})),                                 // ERROR-CODE without its class
    };
    for (const Bytes& data : rejected)
    {
        StunMessage message;
        EXPECT_FALSE(ParseStun(data, message)) << data.size();
    }

    // A current server: XOR-MAPPED-ADDRESS as 0x0020, a padded SERVER-NAME, an optional unknown attribute.
    Bytes attributes = Attribute(0x8022, {'a', 'b', 'c'});
    // The three letters are padded to four bytes while the attribute's length stays 3. The parser
    // has to step over the extra byte, or it would read the next attribute from the wrong place.
    attributes.push_back(0);
    // The port is XORed with the cookie's upper half, 0x2112, and the address with all of
    // 0x2112A442; undoing it gives 0x1234 and 0x0A000001 below.
    const Bytes xored = {0, 1, 0x12 ^ 0x21, 0x34 ^ 0x12, 10 ^ 0x21, 0 ^ 0x12, 0 ^ 0xA4, 1 ^ 0x42};
    // Type 0x8099 has its top bit set, which makes it optional and skipped; 0x0033 above lacks the
    // bit and fails the message.
    for (const Bytes& more : {Attribute(0x0020, xored), Attribute(0x8099, {1, 2, 3, 4})})
        attributes.insert(attributes.end(), more.begin(), more.end());
    StunMessage message;
    ASSERT_TRUE(ParseStun(Response(attributes), message));
    EXPECT_EQ(message.msgType, StunMessage_BindingResponse);
    ASSERT_TRUE(message.hasXorMappedAddress);
    EXPECT_EQ(message.xorMappedAddress.port, 0x1234);
    EXPECT_EQ(message.xorMappedAddress.addr, 0x0A000001u);
    EXPECT_EQ(std::string(message.serverName.value, message.serverName.sizeValue), "abc");
    EXPECT_FALSE(message.hasMappedAddress);

    // What the encoder writes, the parser reads back.
    StunMessage request;
    StunAtrString user;
    std::strcpy(user.value, "user");
    user.sizeValue = 4;
    stunBuildReqSimple(&request, user, true, true, 3);
    char buffer[256];
    StunAtrString password;
    // A size other than zero is enough to have the integrity attribute written.
    password.sizeValue = 1;
    const unsigned int length = stunEncodeMessage(request, buffer, sizeof(buffer), password, false);
    // Header 20, CHANGE-REQUEST 4 + 4, USERNAME 4 + 4 and MESSAGE-INTEGRITY 4 + 20, which is 60 in
    // all.
    ASSERT_EQ(length, 20u + 8u + 8u + 24u);
    StunMessage back;
    ASSERT_TRUE(ParseStun(Bytes(buffer, buffer + length), back));
    EXPECT_EQ(back.id[0], 3);
    // Both changes were asked for: 4 + 2.
    EXPECT_EQ(back.changeRequest, 6u);
    EXPECT_EQ(std::string(back.username.value, back.username.sizeValue), "user");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.messageIntegrity), 20), "hmac-not-implemented");
    // The 60 bytes do not fit in 30, and the encoder says so with a length of 0.
    EXPECT_EQ(stunEncodeMessage(request, buffer, 30, password, false), 0u);
}

TEST(Stun, TheNatTestOnLoopbackFindsNoNat)
{
    // The mapped address is this host's own here, so no NAT is found: with only test 1 answered
    // the result is a firewall, with the others answered too it is open, and with silence it is
    // blocked.
    const struct
    {
        CStunScriptPlan Script;
        int Type;
    } cases[] = {
        {{{1}}, StunNatType_Firewall},
        {{{1, 2, 3, 10}}, StunNatType_Open},
        {{{}}, StunNatType_Blocked},
    };
    for (const auto& test : cases)
    {
        int type = 0;
        CaptureStdoutOf([&] { type = NatTypeAgainst(test.Script); });
        EXPECT_EQ(type, test.Type) << test.Script.Answered.size();
    }
}

TEST(Stun, TheNatTestBehindAScriptedNatAndAgainstAnUnresolvableServer)
{
    // An answer to test 2 means an independent filter, one to test 3 without test 2 an
    // address-dependent filter, and neither a port-dependent one. The last case answers both, yet
    // its flag makes the mapping itself the finding.
    const struct
    {
        CStunScriptPlan Script;
        int Type;
    } cases[] = {
        {{{1, 10}, Elsewhere}, StunNatType_PortDependentFilter},
        {{{1, 2, 10}, Elsewhere}, StunNatType_IndependentFilter},
        {{{1, 3, 10}, Elsewhere}, StunNatType_AddressDependentFilter},
        {{{1, 2, 3, 10}, Elsewhere, true}, StunNatType_DependentMapping},
    };
    for (const auto& test : cases)
    {
        const int type =
            NetworkNamespace::Run(std::to_string(test.Type).c_str(), [&] { return NatTypeAgainst(test.Script); });
        // A negative result means that the namespace could not be made, which says nothing about
        // the client, so the test is skipped and not failed.
        if (type < 0)
            GTEST_SKIP() << "no network namespace can be made here";
        EXPECT_EQ(type, test.Type);
    }
    const int unresolved = NetworkNamespace::Run(
        "unresolved",
        []
        {
            StunAddress4 server;
            // The top-level name "invalid" is reserved and never resolves. 90 and 91 are returned
            // as marks of a failed step, so they show up in the comparison with the expected type.
            if (stunParseServerName("stun.invalid", server) || server.port != 65535)
                return 90;
            const auto start = std::chrono::steady_clock::now();
            const int type = stunNatType(server, false, nullptr, nullptr, 0, nullptr);
            const auto took = std::chrono::steady_clock::now() - start;
            // The lower bound shows that the client waited for answers before giving up, the upper
            // one that it does give up.
            return took > std::chrono::milliseconds(700) && took < std::chrono::seconds(5) ? type : 91;
        });
    EXPECT_EQ(unresolved, StunNatType_Blocked);
}
