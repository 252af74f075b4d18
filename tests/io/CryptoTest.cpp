/*
 * Checks the ciphers and Base64 routines against known results and against their own inverses. The
 * ciphers work in place, so each test keeps the expected plain text apart from the buffer it
 * passes. Comparing with fixed vectors catches an encoder and decoder that agree with each other
 * but not with the standard algorithm. The last test runs a cipher through a byte stream by way of
 * an encoder object that pairs a key with a routine.
 */
#include "framework/io/ByteStream.h"
#include "framework/io/Crypto.h"
#include "framework/io/CryptoEncoder.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> Bytes(std::string const& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Writes the high half of each byte first: 0x1A gives digits[1] and digits[10], so "1A".
std::string Hex(std::vector<unsigned char> const& bytes)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace

// The key index wraps round: the seventh byte is combined with the first key byte again. Since XOR
// is its own inverse, a second identical call restores the text.
TEST(Crypto, XorRepeatsTheKeyAndUndoesItself)
{
    std::vector<unsigned char> data = Bytes("abcdefg");
    CCrypto::XORDecode(data.data(), unsigned(data.size()), "\x01\x02\x03", 3);
    EXPECT_EQ(data, std::vector<unsigned char>({'a' ^ 1, 'b' ^ 2, 'c' ^ 3, 'd' ^ 1, 'e' ^ 2, 'f' ^ 3, 'g' ^ 1}));
    CCrypto::XORDecode(data.data(), unsigned(data.size()), "\x01\x02\x03", 3);
    EXPECT_EQ(data, Bytes("abcdefg"));

    // An empty key or an empty buffer leaves the data alone.
    CCrypto::XORDecode(data.data(), unsigned(data.size()), "", 0);
    CCrypto::XORDecode(data.data(), 0, "k", 1);
    EXPECT_EQ(data, Bytes("abcdefg"));
}

TEST(Crypto, Rc4MatchesThePublishedVectorsAndRestores)
{
    struct Case
    {
        char const* key;
        char const* plain;
        char const* cipher;
    };
    Case const cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> data = Bytes(c.plain);
        // The key length leaves out the terminating zero, which would otherwise become part of the
        // key and change the keystream.
        unsigned int keyLength = unsigned(std::string(c.key).size());
        CCrypto::RC4Encode(data.data(), unsigned(data.size()), c.key, keyLength);
        EXPECT_EQ(Hex(data), c.cipher) << c.key;
        // Every call starts a fresh keystream, so the same call restores the text.
        CCrypto::RC4Decode(data.data(), unsigned(data.size()), c.key, keyLength);
        EXPECT_EQ(data, Bytes(c.plain));
    }
}

TEST(Crypto, XteaMatchesThePublishedVectorsAndRoundTrips)
{
    struct Case
    {
        unsigned int key[4];
        unsigned int plain[2];
        unsigned int cipher[2];
    };
    Case const cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0xDEE9D4D8u, 0xF7131ED9u}},
        {{0, 0, 0, 0}, {0x01020304u, 0x05060708u}, {0x065C1B89u, 0x75C6A816u}},
        {{0x01234567u, 0x12345678u, 0x23456789u, 0x3456789Au}, {0, 0}, {0x1FF9A026u, 0x1AC64264u}},
        {{0x01234567u, 0x12345678u, 0x23456789u, 0x3456789Au}, {0x01020304u, 0x05060708u}, {0x8C67155Bu, 0x2EF91EADu}},
        {{0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu}, {0x41424344u, 0x45464748u}, {0x497DF3D0u, 0x72612CB5u}},
    };
    for (Case const& c : cases)
    {
        // The block is enciphered in place, so it starts as a copy and the same array then goes
        // through the decipher call. The 32 is the number of XTEA cycles and must be equal in both
        // directions.
        unsigned int block[2] = {c.plain[0], c.plain[1]};
        CCrypto::EncipherXTEA(32, block, c.key);
        EXPECT_EQ(block[0], c.cipher[0]);
        EXPECT_EQ(block[1], c.cipher[1]);
        CCrypto::DecipherXTEA(32, block, c.key);
        EXPECT_EQ(block[0], c.plain[0]);
        EXPECT_EQ(block[1], c.plain[1]);
    }
}

// Only complete 8-byte blocks are enciphered: of these 11 bytes the first 8 change and the last 3
// stay as they are.
TEST(Crypto, XteaBufferFormEnciphersWholeBlocksAndLeavesTheTail)
{
    unsigned int const key[4] = {0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu};
    // The vector's words stored little-endian, then a 3-byte tail.
    std::vector<unsigned char> data = {0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45, 1, 2, 3};
    CCrypto::EncipherXTEA(data.data(), unsigned(data.size()), key);
    // This is the last vector of the test above seen as bytes: the cipher word 0x497DF3D0 is
    // stored lowest byte first as D0 F3 7D 49.
    EXPECT_EQ(Hex(data), "D0F37D49B52C6172010203");
    CCrypto::DecipherXTEA(data.data(), unsigned(data.size()), key);
    EXPECT_EQ(Hex(data), "4443424148474645010203");
}

// Each call replaces the text, and a newline closes the output even when there is no input.
TEST(Crypto, Base64EncodeLaysOutLinesOf72Characters)
{
    CString text;
    CCrypto::Base64Encode(nullptr, 0, text);
    EXPECT_EQ(Str(text), "\n");

    unsigned char abc[] = {'a', 'b', 'c'};
    CCrypto::Base64Encode(abc, 3, text);
    EXPECT_EQ(Str(text), "YWJj\n");

    // 54 bytes make exactly 72 characters. The full line gets its newline and the end of the
    // output adds another, hence two.
    std::vector<unsigned char> bytes(54, 0xFF);
    CCrypto::Base64Encode(bytes.data(), 54, text);
    EXPECT_EQ(Str(text), std::string(72, '/') + "\n\n");

    // The first 54 bytes fill one line, and the remaining 2 become three characters and one
    // padding sign on the next.
    bytes.assign(56, 0);
    CCrypto::Base64Encode(bytes.data(), 56, text);
    EXPECT_EQ(Str(text), std::string(72, 'A') + "\nAAA=\n");
}

// The encoded form of 200 bytes spans several lines, so decoding has to pass over the newlines in
// between.
TEST(Crypto, Base64DecodeSkipsForeignCharactersAndKeepsZeroBytes)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 200; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 7));
    bytes[10] = 0;
    CString text;
    CCrypto::Base64Encode(bytes.data(), unsigned(bytes.size()), text);
    CString decoded;
    CCrypto::Base64Decode(reinterpret_cast<unsigned char*>(const_cast<char*>(text.c_str())), text.length(), decoded);
    // A zero byte must not cut the result short, so the length is asserted first; the comparison
    // then reads exactly 200 bytes.
    ASSERT_EQ(decoded.length(), 200u);
    EXPECT_EQ(std::vector<unsigned char>(decoded.c_str(), decoded.c_str() + 200), bytes);

    std::string spaced = " YW\nJj \r\n";
    CCrypto::Base64Decode(reinterpret_cast<unsigned char*>(&spaced[0]), unsigned(spaced.size()), decoded);
    EXPECT_EQ(Str(decoded), "abc");
}

TEST(Crypto, EncoderRunsItsRoutineOnceAndTheEmptyOneNothing)
{
    unsigned char bytes[] = {1, 2, 3, 4};
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, bytes, 4);
    stream.Encode(CCryptoEncoder());
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);

    // The one-character key turns 1 into 0x11 and 4 into 0x14 in the caller's own array. A second
    // pass would bring back 1 and 4, so these values also show that the routine ran once.
    stream.Encode(CCryptoEncoder(CString("\x10"), &CCrypto::XORDecode));
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x14);
    EXPECT_EQ(stream.GetPosition(), 0u);
}
