/*
 * Builds, encodes and parses STUN messages and uses them to find out what kind of NAT or firewall
 * stands between this host and a STUN server. stunNatType drives the rest: it opens two
 * neighbouring ports, sends numbered binding requests through stunSendTest whenever nothing is
 * waiting to be read, and turns the set of answered tests into a type. The test number travels in
 * the first byte of the message id, which is how an answer finds its test. Addresses and ports are
 * kept in host byte order and turned big-endian only on the wire. Ids and ports are drawn from one
 * process-wide generator under a mutex.
 */
#include "framework/network/Stun.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/network/UDP.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <unistd.h>

// [SECTION] Wire helpers
// [SECTION] Random numbers
// [SECTION] Host names
// [SECTION] Building and encoding requests
// [SECTION] Parsing
// [SECTION] The NAT test

namespace
{
// [SECTION] Wire helpers

enum EStunAttribute
{
    // Attribute numbers as they stand on the wire. The parser treats those below 0x8000 as
    // mandatory and the rest as optional.
    Attribute_MappedAddress = 0x0001,
    Attribute_ResponseAddress = 0x0002,
    Attribute_ChangeRequest = 0x0003,
    Attribute_SourceAddress = 0x0004,
    Attribute_ChangedAddress = 0x0005,
    Attribute_Username = 0x0006,
    Attribute_Password = 0x0007,
    Attribute_MessageIntegrity = 0x0008,
    Attribute_ErrorCode = 0x0009,
    Attribute_UnknownAttributes = 0x000A,
    Attribute_ReflectedFrom = 0x000B,
    // The XOR form of the mapped address has two numbers. The parser reads both into the same
    // field; the encoder writes only 0x8020.
    Attribute_XorMappedAddressRfc = 0x0020,
    Attribute_XorMappedAddress = 0x8020,
    Attribute_ServerName = 0x8022,
    Attribute_SecondaryAddress = 0x8050
};

// Bits of the CHANGE-REQUEST value, which ask the server to answer from its other address or its
// other port. They combine: 4 | 2 = 6 asks for both.
const unsigned int ChangeIpFlag = 4;
const unsigned int ChangePortFlag = 2;
// Two bytes of type, two of length and sixteen of id. The length field counts only what follows
// these 20 bytes.
const unsigned int HeaderSize = 20;

// Big-endian: the bytes 0x12 0x34 give 0x1234. The caller must have checked that both bytes are
// there.
unsigned short Read16(const unsigned char* at)
{
    return static_cast<unsigned short>((at[0] << 8) | at[1]);
}
unsigned int Read32(const unsigned char* at)
{
    // The top bytes are widened to unsigned before the shift; as a plain int, a first byte of 0x80
    // or more would be shifted into the sign bit.
    return (static_cast<unsigned int>(at[0]) << 24) | (static_cast<unsigned int>(at[1]) << 16) |
           (static_cast<unsigned int>(at[2]) << 8) | at[3];
}

// Writes into a fixed buffer and remembers an overflow instead of writing past the end.
struct CStunWriter
{
    unsigned char* Data;
    unsigned int Size;
    unsigned int At = 0;
    // Stays set once raised and turns every later write into nothing, so the encoder can write all
    // its attributes and test for failure once at the end.
    bool Overflow = false;

    bool Room(unsigned int count)
    {
        // Compared by subtraction because At + count could wrap. At never passes Size, so the
        // difference is never negative: with Size 20 and At 18, two bytes fit and three raise the
        // overflow.
        if (Overflow || count > Size - At)
            Overflow = true;
        return !Overflow;
    }
    void Put16(unsigned int value)
    {
        if (!Room(2))
            return;
        Data[At++] = static_cast<unsigned char>(value >> 8);
        Data[At++] = static_cast<unsigned char>(value);
    }
    void Put32(unsigned int value)
    {
        // The high half goes first, which keeps the big-endian order. If only the first half fits,
        // the overflow flag makes the encoder discard the whole message.
        Put16(value >> 16);
        Put16(value & 0xFFFF);
    }
    void PutBytes(const void* bytes, unsigned int count)
    {
        if (!Room(count))
            return;
        std::memcpy(Data + At, bytes, count);
        At += count;
    }
    void PutAddress(unsigned int type, const StunAddress4& address)
    {
        // Twelve bytes in all: type and length take four, and the length of 8 covers the pad byte,
        // family, port and address.
        Put16(type);
        Put16(8);
        Put16(1); // pad byte, then family IPv4
        Put16(address.port);
        Put32(address.addr);
    }
    void PutString(unsigned int type, const StunAtrString& text)
    {
        // The stated size is cut to StunMaxString, so a message filled in with a larger size
        // cannot make the copy read further than that.
        const unsigned int size = text.sizeValue < StunMaxString ? text.sizeValue : StunMaxString;
        Put16(type);
        Put16(size);
        PutBytes(text.value, size);
    }
};

// The result is false in every case, so a parser can log the reason and fail in one return
// statement.
bool Reject(const char* why, unsigned int value)
{
    CLogOutput::Printf("STUN: %s %u\n", why, value);
    return false;
}

bool ParseAddress(const unsigned char* body, unsigned int size, StunAddress4& address)
{
    // The size is tested before any byte of the body is read. On a refusal the address keeps its
    // earlier value.
    if (size != 8)
        return Reject("bad size of an address attribute:", size);
    if (body[1] != 1)
        return Reject("bad address family:", body[1]);
    address.port = Read16(body + 2);
    address.addr = Read32(body + 4);
    return true;
}

bool ParseString(const unsigned char* body, unsigned int size, StunAtrString& text)
{
    if (size > StunMaxString)
        return Reject("a text attribute longer than 256 bytes:", size);
    // No terminator is added: sizeValue alone tells where the text ends, so it must not be read as
    // a C string.
    std::memcpy(text.value, body, size);
    text.sizeValue = static_cast<unsigned short>(size);
    return true;
}

// [SECTION] Random numbers

std::mutex RandomMutex;
// The generator's state, guarded by RandomMutex. RandomData points into RandomState once it is
// seeded, so the two must live equally long.
bool RandomSeeded = false;
random_data RandomData;
char RandomState[128];

unsigned int ReadSeed()
{
    unsigned char bytes[8] = {};
    bool read = false;
    const int device = open("/dev/random", O_RDONLY);
    if (device >= 0)
    {
        read = ::read(device, bytes, sizeof(bytes)) == static_cast<ssize_t>(sizeof(bytes));
        close(device);
    }
    // Without the device, or after a short read, the clock serves as the seed, so seeding cannot
    // fail.
    if (!read)
        return static_cast<unsigned int>(TimeGetMs());
    unsigned int seed = 0;
    std::memcpy(&seed, bytes, 4);
    return seed;
}
} // namespace

int stunRand()
{
    std::lock_guard<std::mutex> hold(RandomMutex);
    if (!RandomSeeded)
    {
        // initstate_r needs a cleared random_data on its first use. Seeding happens once, on the
        // first call, while the mutex is held, so two threads cannot both seed.
        std::memset(&RandomData, 0, sizeof(RandomData));
        initstate_r(ReadSeed(), RandomState, sizeof(RandomState), &RandomData);
        RandomSeeded = true;
    }
    int32_t value = 0;
    random_r(&RandomData, &value);
    return value;
}

int stunRandomPort()
{
    // Keeps 15 bits and sets bit 14, which gives 16384 to 32767: a draw of 5 becomes 0x4005 =
    // 16389. The port after it is therefore valid too, which stunNatType relies on for its second
    // socket.
    return (stunRand() & 0x7FFF) | 0x4000;
}

// [SECTION] Host names

bool stunParseHostName(const char* peerName, unsigned int& ip, unsigned short& port, unsigned short defaultPort)
{
    // Splits "host" or "host:port" and resolves the host to an IPv4 address. A null name or a port
    // out of range leaves both outputs alone; a failed lookup writes ip but not port.
    if (!peerName)
        return false;
    char host[513];
    // strncpy adds no terminator when the name has 512 characters or more, so the last byte is set
    // by hand. Longer names are cut.
    std::strncpy(host, peerName, 512);
    host[512] = 0;
    int portNumber = defaultPort;
    if (char* separator = std::strchr(host, ':'))
    {
        *separator = 0;
        const char* text = separator + 1;
        char* end = nullptr;
        // strtol reports an out-of-range number through errno and does not clear it on success, so
        // an old error would otherwise be taken for its own.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // Only text that is a number to its last character replaces the default: "host:3479" gives
        // 3479, "host:" and "host:34x" keep the default, and "host:80" fails the range test below.
        if (*text && end && *end == 0 && errno == 0)
        {
            if (value < 1024 || value > 65534)
                return false;
            portNumber = static_cast<int>(value);
        }
    }
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host, nullptr, &hints, &found);
    if (error != 0 || !found)
    {
        std::fprintf(stderr, "error was %d\n", error);
        // Loopback at a port that never answers: the NAT test then ends as blocked, and nothing leaves the host.
        ip = 0x7F000001;
        if (found)
            freeaddrinfo(found);
        return false;
    }
    // The first address found is used. It comes in network byte order, while the rest of this code
    // computes in host order.
    ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    port = static_cast<unsigned short>(portNumber);
    freeaddrinfo(found);
    return true;
}

// Starts from the address passed in, so a name refused before the lookup leaves addr as it was,
// while a failed lookup makes it loopback. Either failure sets the port to 0xFFFF, so the result
// can still be handed to stunNatType.
bool stunParseServerName(const char* name, StunAddress4& address)
{
    unsigned int ip = address.addr;
    unsigned short port = address.port;
    if (!stunParseHostName(name, ip, port, StunDefaultPort))
    {
        address.addr = ip;
        address.port = 0xFFFF;
        return false;
    }
    address.addr = ip;
    address.port = port;
    return true;
}

// [SECTION] Building and encoding requests

void stunBuildReqSimple(StunMessage* message, const StunAtrString& username, bool changePort, bool changeIp,
                        unsigned int id)
{
    if (!message)
        return;
    *message = StunMessage();
    message->msgType = StunMessage_BindingRequest;
    // Four draws fill the sixteen id bytes, the lowest byte of each draw first.
    for (int i = 0; i < 16; i += 4)
    {
        const unsigned int value = static_cast<unsigned int>(stunRand());
        for (int b = 0; b < 4; ++b)
            message->id[i + b] = static_cast<unsigned char>(value >> (8 * b));
    }
    // Only the low byte of the id is kept, so test numbers must lie in 1 to 255 to come back
    // unchanged. Zero leaves the id fully random.
    if (id != 0)
        message->id[0] = static_cast<unsigned char>(id);
    // The attribute is present even when neither change is wanted; its value is then 0.
    message->hasChangeRequest = true;
    message->changeRequest = (changeIp ? ChangeIpFlag : 0) | (changePort ? ChangePortFlag : 0);
    if (username.sizeValue > 0)
    {
        message->hasUsername = true;
        message->username = username;
    }
}

// Returns the whole size in bytes, header included, or 0 when the buffer is null or too small.
// Attributes go out in a fixed order, each only if its flag is set.
unsigned int stunEncodeMessage(const StunMessage& message, char* buffer, unsigned int bufferSize,
                               const StunAtrString& password, bool verbose)
{
    if (!buffer)
        return 0;
    CStunWriter out{reinterpret_cast<unsigned char*>(buffer), bufferSize};
    out.Put16(message.msgType);
    out.Put16(0); // filled in last
    out.PutBytes(message.id, 16);
    if (message.hasMappedAddress)
        out.PutAddress(Attribute_MappedAddress, message.mappedAddress);
    if (message.hasResponseAddress)
        out.PutAddress(Attribute_ResponseAddress, message.responseAddress);
    if (message.hasChangeRequest)
    {
        out.Put16(Attribute_ChangeRequest);
        out.Put16(4);
        out.Put32(message.changeRequest);
    }
    if (message.hasSourceAddress)
        out.PutAddress(Attribute_SourceAddress, message.sourceAddress);
    if (message.hasChangedAddress)
        out.PutAddress(Attribute_ChangedAddress, message.changedAddress);
    if (message.hasUsername)
        out.PutString(Attribute_Username, message.username);
    if (message.hasPassword)
        out.PutString(Attribute_Password, message.password);
    if (message.hasErrorCode)
    {
        const unsigned int reason = message.errorCode.sizeReason < StunMaxString ? message.errorCode.sizeReason
                                                                                  : StunMaxString;
        out.Put16(Attribute_ErrorCode);
        // Four bytes stand before the reason: two zero bytes, the class and the number. A reason
        // of 12 characters makes a length of 16.
        out.Put16(4 + reason);
        out.Put16(0);
        out.PutBytes(&message.errorCode.errorClass, 1);
        out.PutBytes(&message.errorCode.number, 1);
        out.PutBytes(message.errorCode.reason, reason);
    }
    if (message.hasUnknownAttributes)
    {
        const unsigned int count = message.unknownAttributes.numAttributes < StunMaxUnknownAttributes
                                       ? message.unknownAttributes.numAttributes
                                       : StunMaxUnknownAttributes;
        out.Put16(Attribute_UnknownAttributes);
        // Each listed attribute type takes two bytes, so three of them make a length of 6.
        out.Put16(2 * count);
        for (unsigned int i = 0; i < count; ++i)
            out.Put16(message.unknownAttributes.attrType[i]);
    }
    if (message.hasReflectedFrom)
        out.PutAddress(Attribute_ReflectedFrom, message.reflectedFrom);
    if (message.hasXorMappedAddress)
    {
        // The field holds the plain address and only the copy is scrambled, the port with the
        // upper half of the address constant. Port 0x1234 goes out as 0x3326, and the same XOR in
        // the parser restores it.
        StunAddress4 scrambled;
        scrambled.port = message.xorMappedAddress.port ^ 0x2112;
        scrambled.addr = message.xorMappedAddress.addr ^ 0x2112A442;
        out.PutAddress(Attribute_XorMappedAddress, scrambled);
    }
    if (message.hasServerName)
        out.PutString(Attribute_ServerName, message.serverName);
    if (message.hasSecondaryAddress)
        out.PutAddress(Attribute_SecondaryAddress, message.secondaryAddress);
    if (password.sizeValue > 0)
    {
        // A placeholder: no HMAC is computed.
        out.Put16(Attribute_MessageIntegrity);
        out.Put16(20);
        out.PutBytes("hmac-not-implemented", 20);
    }
    // Must come before the length is worked out: without an overflow the 20 header bytes are
    // certainly written, so the subtraction below cannot go under zero.
    if (out.Overflow)
    {
        if (verbose)
            CLogOutput::OutputString("STUN: the message does not fit its buffer\n");
        return 0;
    }
    const unsigned int length = out.At - HeaderSize;
    // Steps back to the length field, which was written as 0. A request with only CHANGE-REQUEST
    // has 28 bytes: the field gets 8 and the function returns 28.
    out.At = 2;
    out.Put16(length);
    return length + HeaderSize;
}

// [SECTION] Parsing

bool stunParseMessage(char* buffer, unsigned int size, StunMessage& message, bool verbose)
{
    // Cleared first, so the flags speak of this message only. When the parse fails part of the
    // way, the fields read before that point stay filled in.
    message = StunMessage();
    if (!buffer || size < HeaderSize)
        return Reject("message too short:", size);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(buffer);
    message.msgType = Read16(data);
    message.msgLength = Read16(data + 2);
    std::memcpy(message.id, data + 4, 16);
    // The sizes must agree exactly: a datagram cut short or with bytes after the message is
    // refused before any attribute is read.
    if (message.msgLength + HeaderSize != size)
        return Reject("message header length does not match the size:", message.msgLength);
    unsigned int at = HeaderSize;
    while (at < size)
    {
        if (size - at < 4)
            return Reject("truncated attribute header at", at);
        const unsigned int type = Read16(data + at);
        const unsigned int length = Read16(data + at + 2);
        at += 4;
        // Each case below relies on this test: length bytes can be read from body. With 4 bytes
        // left, a claimed length of 8 ends the parse here.
        if (length > size - at)
            return Reject("attribute claims more than the message holds:", length);
        const unsigned char* body = data + at;
        bool ok = true;
        switch (type)
        {
        case Attribute_MappedAddress:
            // One assignment sets both the flag and ok, so the flag is true only when the address
            // was read. The other address and text cases work the same way.
            message.hasMappedAddress = ok = ParseAddress(body, length, message.mappedAddress);
            break;
        case Attribute_ResponseAddress:
            message.hasResponseAddress = ok = ParseAddress(body, length, message.responseAddress);
            break;
        case Attribute_ChangeRequest:
            if (length != 4)
                return Reject("bad size of CHANGE-REQUEST:", length);
            message.hasChangeRequest = true;
            message.changeRequest = Read32(body);
            break;
        case Attribute_SourceAddress:
            message.hasSourceAddress = ok = ParseAddress(body, length, message.sourceAddress);
            break;
        case Attribute_ChangedAddress:
            message.hasChangedAddress = ok = ParseAddress(body, length, message.changedAddress);
            break;
        case Attribute_Username:
            message.hasUsername = ok = ParseString(body, length, message.username);
            break;
        case Attribute_Password:
            message.hasPassword = ok = ParseString(body, length, message.password);
            break;
        case Attribute_MessageIntegrity:
            if (length != 20)
                return Reject("bad size of MESSAGE-INTEGRITY:", length);
            message.hasMessageIntegrity = true;
            std::memcpy(message.messageIntegrity, body, 20);
            break;
        case Attribute_ErrorCode:
            if (length < 4 || length - 4 > StunMaxString)
                return Reject("bad size of ERROR-CODE:", length);
            message.hasErrorCode = true;
            // The class sits in the low three bits of the third byte and the number in the fourth:
            // error 420 arrives as class 4 and number 20.
            message.errorCode.errorClass = body[2] & 0x7;
            message.errorCode.number = body[3];
            message.errorCode.sizeReason = static_cast<unsigned short>(length - 4);
            std::memcpy(message.errorCode.reason, body + 4, length - 4);
            break;
        case Attribute_UnknownAttributes:
            // Two bytes per type, so an odd length is refused, and so is a list longer than the
            // array it is copied into.
            if (length % 2 != 0 || length / 2 > StunMaxUnknownAttributes)
                return Reject("bad size of UNKNOWN-ATTRIBUTES:", length);
            message.hasUnknownAttributes = true;
            message.unknownAttributes.numAttributes = static_cast<unsigned short>(length / 2);
            for (unsigned int i = 0; i < length / 2; ++i)
                message.unknownAttributes.attrType[i] = Read16(body + 2 * i);
            break;
        case Attribute_ReflectedFrom:
            message.hasReflectedFrom = ok = ParseAddress(body, length, message.reflectedFrom);
            break;
        case Attribute_XorMappedAddressRfc:
        case Attribute_XorMappedAddress:
            ok = ParseAddress(body, length, message.xorMappedAddress);
            message.hasXorMappedAddress = ok;
            // XOR with the encoder's constants gives back the plain address. If a message carries
            // both XOR attributes, the later one stays.
            message.xorMappedAddress.port ^= 0x2112;
            message.xorMappedAddress.addr ^= 0x2112A442;
            break;
        case Attribute_ServerName:
            message.hasServerName = ok = ParseString(body, length, message.serverName);
            break;
        case Attribute_SecondaryAddress:
            message.hasSecondaryAddress = ok = ParseAddress(body, length, message.secondaryAddress);
            break;
        default:
            // An unknown 0x0021 ends the parse, while an unknown 0x8023 is stepped over by its
            // length.
            if (type < 0x8000)
                return Reject("unknown mandatory attribute:", type);
            break;
        }
        if (!ok)
            return false;
        at += length;
        // Attributes are padded to four bytes by current servers; the padding is not counted in their length.
        const unsigned int padding = (4 - length % 4) % 4;
        // A length of 5 is followed by 3 bytes of padding, a length of 8 by none. The step is cut
        // at the end of the message, so a last attribute without padding passes and at never
        // exceeds size.
        at += padding < size - at ? padding : size - at;
    }
    if (verbose)
        CLogOutput::Printf("STUN: parsed a message of type 0x%04x, %u bytes\n", message.msgType, size);
    return true;
}

// [SECTION] The NAT test

void stunSendTest(int socket, StunAddress4& destination, const StunAtrString& username, const StunAtrString& password,
                  int testNumber, bool verbose)
{
    // The flags decide where the server is asked to answer from. Tests that set neither differ
    // only in their number and in the destination the caller picks.
    bool changeIp = false;
    bool changePort = false;
    switch (testNumber)
    {
    case 1:
    case 5:
    case 10:
    case 11:
        break;
    case 2:
    case 4:
        changeIp = true;
        break;
    case 3:
        changePort = true;
        break;
    default:
        CLogOutput::Printf("STUN: no such test: %d\n", testNumber);
        return;
    }
    StunMessage request;
    // The test number becomes the first id byte, which the server copies into its answer.
    stunBuildReqSimple(&request, username, changePort, changeIp, static_cast<unsigned int>(testNumber));
    char buffer[2048];
    const unsigned int length = stunEncodeMessage(request, buffer, sizeof(buffer), password, verbose);
    if (verbose)
        CLogOutput::Printf("About to send msg of len %u to %u.%u.%u.%u:%u\n", length, destination.addr >> 24,
                           (destination.addr >> 16) & 0xFF, (destination.addr >> 8) & 0xFF, destination.addr & 0xFF,
                           destination.port);
    UDP::sendMessage(socket, buffer, static_cast<int>(length), destination.addr, destination.port, verbose);
    // Spaces out the requests. stunNatType sends at most four in one round, so a round spends up
    // to 40 ms here.
    CPlatformServices::Sleep(10);
}

namespace
{
// The mapped address an answer reports: MAPPED-ADDRESS, or the XOR form when that is absent.
bool MappedAddressOf(const StunMessage& message, StunAddress4& address)
{
    if (message.hasMappedAddress)
        address = message.mappedAddress;
    else if (message.hasXorMappedAddress)
        address = message.xorMappedAddress;
    else
        return false;
    return true;
}
} // namespace

// Blocks the caller until the tests have run out. mapped works both ways: on entry its addr picks
// the interface to open the ports on, and the answer to test 1 overwrites it. The three pointers
// may be null, and mapped and preservePort stay untouched when test 1 gets no answer.
int stunNatType(StunAddress4& server, bool verbose, bool* preservePort, bool* hairpin, int localPort,
                StunAddress4* mapped)
{
    if (hairpin)
        *hairpin = false;
    if (localPort == 0)
        localPort = stunRandomPort();
    const unsigned int interfaceAddress = mapped ? mapped->addr : 0;
    int socket1 = -1;
    int socket2 = -1;
    // 0xFFFF is left out because the second socket takes the next port: 65534 still works, with
    // 65535 beside it.
    if (localPort > 0 && localPort < 0xFFFF)
    {
        socket1 = UDP::openPort(static_cast<unsigned short>(localPort), interfaceAddress, verbose);
        socket2 = UDP::openPort(static_cast<unsigned short>(localPort + 1), interfaceAddress, verbose);
    }
    if (socket1 < 0 || socket2 < 0)
    {
        // One socket may have opened although the other did not, so each is closed only if it is
        // valid.
        CLogOutput::OutputString("Some problem opening port/interface to send on\n");
        if (socket1 >= 0)
            closesocket(socket1);
        if (socket2 >= 0)
            closesocket(socket2);
        return StunNatType_Failure;
    }

    bool respTestI = false, respTestII = false, respTestIII = false, respTestI2 = false, respTestHairpin = false;
    bool mappedIpSame = true;
    bool isNat = true;
    StunAddress4 testIMapped;
    StunAddress4 testI2Destination;
    const StunAtrString none;
    int emptyWaits = 0;
    // The first look does not wait and the next six wait up to 150 ms each, so a silent network
    // costs seven rounds: 0.9 seconds of waiting plus the pauses after the sends.
    while (emptyWaits < 7)
    {
        // select overwrites the set, and on some systems the timeout too, so both are built anew
        // in every round.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket1, &readable);
        FD_SET(socket2, &readable);
        timeval wait{0, emptyWaits == 0 ? 0 : 150000};
        const int ready = select((socket1 > socket2 ? socket1 : socket2) + 1, &readable, nullptr, nullptr, &wait);
        if (ready < 0)
        {
            // Saved at once, since the calls below may change errno. An interrupted wait is
            // repeated and does not count as an empty round.
            const int error = errno;
            if (error == EINTR)
                continue;
            std::fprintf(stderr, "Error %d %s in select\n", error, std::strerror(error));
            closesocket(socket1);
            closesocket(socket2);
            return StunNatType_Failure;
        }
        if (ready == 0)
        {
            // Requests go out only when nothing is waiting to be read. A test is thus repeated in
            // every empty round until its answer comes, which covers lost datagrams.
            ++emptyWaits;
            if (!respTestI)
                stunSendTest(socket1, server, none, none, 1, verbose);
            // Sent from the same socket as test 1 but to another address, so a different mapped
            // address in the answer can only come from the change of destination.
            if (respTestI && !respTestI2 && testI2Destination.addr != 0 && testI2Destination.port != 0)
                stunSendTest(socket1, testI2Destination, none, none, 10, verbose);
            // Tests 2 and 3 use the second socket, which sends to the server's main address alone.
            // Test 10 sends from the first one to the other address, and that could open a NAT's
            // filter for the very answer test 2 is waiting for.
            if (!respTestII)
                stunSendTest(socket2, server, none, none, 2, verbose);
            if (!respTestIII)
                stunSendTest(socket2, server, none, none, 3, verbose);
            if (respTestI && !respTestHairpin && testIMapped.addr != 0 && testIMapped.port != 0)
                stunSendTest(socket1, testIMapped, none, none, 11, verbose);
            continue;
        }
        const int sockets[2] = {socket1, socket2};
        for (int socket : sockets)
        {
            if (!FD_ISSET(socket, &readable))
                continue;
            char buffer[2048];
            int length = sizeof(buffer);
            unsigned int fromAddress = 0;
            unsigned short fromPort = 0;
            if (!UDP::getMessage(socket, buffer, &length, &fromAddress, &fromPort, verbose))
                continue;
            StunMessage answer;
            stunParseMessage(buffer, static_cast<unsigned int>(length), answer, verbose);
            const int testNumber = answer.id[0];
            if (verbose)
                CLogOutput::Printf("Received message of type 0x%04x id=%d\n", answer.msgType, testNumber);
            // Only a binding response answers a test; the hairpin test is answered by the request itself, looped
            // back to this host by the NAT.
            const bool response = answer.msgType == StunMessage_BindingResponse;
            const bool loopedRequest = answer.msgType == StunMessage_BindingRequest && testNumber == 11;
            if (!response && !loopedRequest)
                continue;
            StunAddress4 reported;
            switch (testNumber)
            {
            case 1:
                // Requests are repeated, so several answers may come; the first one with a mapped
                // address counts.
                if (!respTestI && MappedAddressOf(answer, reported))
                {
                    testIMapped = reported;
                    if (preservePort)
                        *preservePort = reported.port == localPort;
                    // The server's other address with the original port, so test 10 changes the
                    // address only. Without CHANGED-ADDRESS the address stays 0 and test 10 is
                    // never sent.
                    testI2Destination.addr = answer.hasChangedAddress ? answer.changedAddress.addr : 0;
                    testI2Destination.port = server.port;
                    if (mapped)
                        *mapped = reported;
                    respTestI = true;
                    // Tests 10 and 11 need this answer before they can start, so the count begins
                    // again and gives them a full set of rounds.
                    emptyWaits = 0;
                }
                break;
            case 2:
                respTestII = true;
                break;
            case 3:
                respTestIII = true;
                break;
            case 10:
                if (!respTestI2 && MappedAddressOf(answer, reported))
                {
                    // The same address and port seen from two destinations means that the NAT
                    // keeps one mapping for the socket.
                    mappedIpSame = reported.addr == testIMapped.addr && reported.port == testIMapped.port;
                    respTestI2 = true;
                }
                break;
            case 11:
                if (hairpin)
                    *hairpin = true;
                respTestHairpin = true;
                break;
            default:
                break;
            }
        }
    }
    closesocket(socket1);
    closesocket(socket2);

    // Behind a NAT when the mapped address is not one of this host's own.
    if (respTestI)
    {
        // A socket can be bound only to an address this host owns, so a successful open shows that
        // the mapped address is local and no NAT rewrote it.
        const int probe = UDP::openPort(0, testIMapped.addr, false);
        if (probe >= 0)
        {
            isNat = false;
            closesocket(probe);
        }
    }
    if (verbose)
        CLogOutput::Printf("test I = %d\ntest II = %d\ntest III = %d\ntest I(2) = %d\nis nat  = %d\n"
                           "mapped IP same = %d\nhairpin = %d\npreserver port = %d\n",
                           respTestI, respTestII, respTestIII, respTestI2, isNat, mappedIpSame, respTestHairpin,
                           preservePort ? *preservePort : false);
    // Without an answer to test 1 there is no mapped address, and the tests below say nothing.
    if (!respTestI)
        return StunNatType_Blocked;
    if (isNat)
    {
        // The mapping is judged before the filter. The filters then go from loosest to strictest:
        // an answer from another address got in, one from another port only, or neither.
        if (respTestI2 && !mappedIpSame)
            return StunNatType_DependentMapping;
        if (respTestII)
            return StunNatType_IndependentFilter;
        if (respTestIII)
            return StunNatType_AddressDependentFilter;
        return StunNatType_PortDependentFilter;
    }
    // With no NAT, an answer from an address this host never wrote to shows that nothing filters
    // incoming datagrams.
    return respTestII ? StunNatType_Open : StunNatType_Firewall;
}
