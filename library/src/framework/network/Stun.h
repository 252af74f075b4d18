#pragma once
// A client of the STUN protocol (RFC 3489 binding requests): learns the address and port under which this host is
// seen from outside and classifies the NAT in front of it. Addresses and ports are host byte order; on the wire STUN is
// big-endian, as its RFC lays it out.
//
// Answers are read leniently in two ways that current servers need: attributes padded to four bytes, and the mapped
// address given only as XOR-MAPPED-ADDRESS (0x0020, read like the older 0x8020).

#include <cstdint>

const unsigned short StunDefaultPort = 3478;
const unsigned int StunMaxString = 256;
const unsigned int StunMaxUnknownAttributes = 8;

enum EStunNatType
{
    StunNatType_Failure = 1,
    StunNatType_Open = 2,
    StunNatType_Blocked = 3,
    StunNatType_IndependentFilter = 4,
    StunNatType_AddressDependentFilter = 5,
    StunNatType_PortDependentFilter = 6,
    StunNatType_DependentMapping = 7,
    StunNatType_Firewall = 8
};

enum EStunMessageType
{
    StunMessage_BindingRequest = 0x0001,
    StunMessage_BindingResponse = 0x0101,
    StunMessage_BindingErrorResponse = 0x0111
};

struct StunAddress4
{
    unsigned short port = 0;
    unsigned int addr = 0;
};

struct StunAtrString
{
    char value[StunMaxString] = {};
    unsigned short sizeValue = 0;
};

struct StunAtrError
{
    unsigned char errorClass = 0;
    unsigned char number = 0;
    char reason[StunMaxString] = {};
    unsigned short sizeReason = 0;
};

struct StunAtrUnknown
{
    unsigned short attrType[StunMaxUnknownAttributes] = {};
    unsigned short numAttributes = 0;
};

struct StunMessage
{
    unsigned short msgType = 0;
    unsigned short msgLength = 0;
    unsigned char id[16] = {};

    bool hasMappedAddress = false;
    StunAddress4 mappedAddress;
    bool hasResponseAddress = false;
    StunAddress4 responseAddress;
    bool hasChangeRequest = false;
    unsigned int changeRequest = 0;
    bool hasSourceAddress = false;
    StunAddress4 sourceAddress;
    bool hasChangedAddress = false;
    StunAddress4 changedAddress;
    bool hasUsername = false;
    StunAtrString username;
    bool hasPassword = false;
    StunAtrString password;
    bool hasMessageIntegrity = false;
    unsigned char messageIntegrity[20] = {};
    bool hasErrorCode = false;
    StunAtrError errorCode;
    bool hasUnknownAttributes = false;
    StunAtrUnknown unknownAttributes;
    bool hasReflectedFrom = false;
    StunAddress4 reflectedFrom;
    // Kept decoded (the XOR taken off).
    bool hasXorMappedAddress = false;
    StunAddress4 xorMappedAddress;
    bool hasServerName = false;
    StunAtrString serverName;
    bool hasSecondaryAddress = false;
    StunAddress4 secondaryAddress;
};

// Splits "host[:port]" (at most 512 characters) and resolves the host; a port that is not a whole number becomes 3478,
// one outside 1024..65534 fails. An unresolvable host leaves 127.0.0.1 in the address.
bool stunParseHostName(const char* peerName, unsigned int& ip, unsigned short& port, unsigned short defaultPort);
// The same into an address; on failure the port becomes 65535, which never answers.
bool stunParseServerName(const char* name, StunAddress4& address);

// Runs the NAT test from localPort (0: a random one) and the port above it; see EStunNatType.
int stunNatType(StunAddress4& server, bool verbose, bool* preservePort, bool* hairpin, int localPort,
                StunAddress4* mapped);
void stunSendTest(int socket, StunAddress4& destination, const StunAtrString& username, const StunAtrString& password,
                  int testNumber, bool verbose);

void stunBuildReqSimple(StunMessage* message, const StunAtrString& username, bool changePort, bool changeIp,
                        unsigned int id);
// The encoded length, or 0 when the buffer is too small.
unsigned int stunEncodeMessage(const StunMessage& message, char* buffer, unsigned int bufferSize,
                               const StunAtrString& password, bool verbose);
// Decodes a datagram into the message (cleared first); false for anything malformed or not fitting its storage.
bool stunParseMessage(char* buffer, unsigned int size, StunMessage& message, bool verbose);

// A port in 16384..32767.
int stunRandomPort();
// The next value of the STUN's own generator (glibc's random() sequence, kept apart from the game's draws), seeded
// once from the system's random device.
int stunRand();
