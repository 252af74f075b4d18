/*
 * Changes byte buffers in place by XOR, RC4 or XTEA, and turns bytes into Base64 text and back
 * through libb64. XORDecode is the shared last step of the stream ciphers: RC4Encode builds a
 * permutation from the key, draws a keystream as long as the data and hands both to XORDecode, and
 * RC4Decode is the same call. The XTEA buffer forms walk the data block by block and pass each
 * block to the two-word forms. No state outlives a call, so the routines can be called in whatever
 * order the caller likes.
 */
#include "framework/io/Crypto.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace
{
const unsigned int XTEADelta = 0x9E3779B9u;
const unsigned int XTEABufferRounds = 32;

unsigned int LoadLE32(unsigned char const* p)
{
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more would
    // overflow a signed int. The bytes 78 56 34 12 give 0x12345678.
    return unsigned(p[0]) | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16) | (unsigned(p[3]) << 24);
}

void StoreLE32(unsigned char* p, unsigned int v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Runs one XTEA direction over every whole block of a buffer, words taken little-endian so the result is the same on
// every host.
void XTEABuffer(unsigned char* data, unsigned int length, unsigned int const* key,
                void (*cipher)(unsigned int, unsigned int*, unsigned int const*))
{
    if (data == nullptr || key == nullptr)
        return;
    // Subtracting keeps the test free of wrap-around, since offset never passes length. With
    // length 20 the blocks at 0 and 8 are processed, then 20 - 16 = 4 ends the loop and the last
    // four bytes stay unchanged.
    for (unsigned int offset = 0; length - offset >= 8; offset += 8)
    {
        unsigned int block[2] = {LoadLE32(data + offset), LoadLE32(data + offset + 4)};
        cipher(XTEABufferRounds, block, key);
        StoreLE32(data + offset, block[0]);
        StoreLE32(data + offset + 4, block[1]);
    }
}
} // namespace

void CCrypto::XORDecode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength)
{
    if (data == nullptr || key == nullptr || keyLength == 0)
        return;
    for (unsigned int i = 0; i < length; ++i)
        data[i] ^= static_cast<unsigned char>(key[i % keyLength]);
}

void CCrypto::RC4KeySched(unsigned char* key, unsigned int keyLength, unsigned char* state)
{
    for (unsigned int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    if (key == nullptr || keyLength == 0)
        return;
    unsigned int j = 0;
    for (unsigned int i = 0; i < 256; ++i)
    {
        // The key repeats over the 256 steps, and the mask keeps j a valid index. Each step is a
        // swap, so state remains a permutation of 0 to 255.
        j = (j + state[i] + key[i % keyLength]) & 0xFF;
        unsigned char t = state[i];
        state[i] = state[j];
        state[j] = t;
    }
}

void CCrypto::RC4GenerateCipher(unsigned char* state, unsigned char* out, unsigned int count)
{
    // Both indices restart at 0 on every call although the state stays changed, so one keystream
    // has to be drawn in a single call, as RC4Encode does.
    unsigned int i = 0;
    unsigned int j = 0;
    for (unsigned int n = 0; n < count; ++n)
    {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        unsigned char t = state[i];
        state[i] = state[j];
        state[j] = t;
        out[n] = state[(state[i] + state[j]) & 0xFF];
    }
}

void CCrypto::RC4Encode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength)
{
    if (data == nullptr || length == 0)
        return;
    unsigned char state[256];
    // A null or empty key leaves the state in plain counting order, which still yields a
    // keystream, so the data changes even then.
    RC4KeySched(reinterpret_cast<unsigned char*>(const_cast<char*>(key)), keyLength, state);
    std::vector<unsigned char> keystream(length);
    RC4GenerateCipher(state, keystream.data(), length);
    XORDecode(data, length, reinterpret_cast<char const*>(keystream.data()), length);
}

void CCrypto::RC4Decode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength)
{
    RC4Encode(data, length, key, keyLength);
}

void CCrypto::EncipherXTEA(unsigned int rounds, unsigned int* block, unsigned int const* key)
{
    unsigned int v0 = block[0];
    unsigned int v1 = block[1];
    unsigned int sum = 0;
    for (unsigned int i = 0; i < rounds; ++i)
    {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += XTEADelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
    block[0] = v0;
    block[1] = v1;
}

void CCrypto::DecipherXTEA(unsigned int rounds, unsigned int* block, unsigned int const* key)
{
    unsigned int v0 = block[0];
    unsigned int v1 = block[1];
    // Decryption starts from the sum that encryption ends with, modulo 2^32: for 32 rounds that is
    // 0xC6EF3720. Each round then undoes v1 before v0, the reverse of the order in which they were
    // changed.
    unsigned int sum = XTEADelta * rounds;
    for (unsigned int i = 0; i < rounds; ++i)
    {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
        sum -= XTEADelta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    }
    block[0] = v0;
    block[1] = v1;
}

void CCrypto::EncipherXTEA(unsigned char* data, unsigned int length, unsigned int const* key)
{
    XTEABuffer(data, length, key, static_cast<void (*)(unsigned int, unsigned int*, unsigned int const*)>(
                                      &CCrypto::EncipherXTEA));
}

void CCrypto::DecipherXTEA(unsigned char* data, unsigned int length, unsigned int const* key)
{
    XTEABuffer(data, length, key, static_cast<void (*)(unsigned int, unsigned int*, unsigned int const*)>(
                                      &CCrypto::DecipherXTEA));
}

// libb64 counts in int: very large buffers go through it in slices, which its state carries across.
const unsigned int Base64Slice = 1u << 24;

void CCrypto::Base64Encode(unsigned char* data, unsigned int length, CString& out)
{
    // Room for the text, one break per 72 characters and the last break.
    size_t characters = 4 * (size_t(length) / 3 + 2) + 1;
    std::vector<char> text(characters + characters / 72 + 1);
    base64_encodestate state;
    base64_init_encodestate(&state);
    size_t count = 0;
    for (unsigned int done = 0; data != nullptr && done < length;)
    {
        // A full slice is 16777216 bytes, one more than a multiple of 3, so a slice can end inside
        // a three-byte group; the state holds the remainder until the next slice or the closing
        // call.
        unsigned int slice = std::min(length - done, Base64Slice);
        char const* plain = reinterpret_cast<char const*>(data + done);
        count += size_t(base64_encode_block(plain, int(slice), &text[count], &state));
        done += slice;
    }
    count += size_t(base64_encode_blockend(&text[count], &state));
    out = CString(text.data(), unsigned(count));
}

void CCrypto::Base64Decode(unsigned char* data, unsigned int length, CString& out)
{
    // Four characters give at most three bytes, so a buffer as long as the input is enough.
    std::vector<char> bytes(size_t(length) + 1);
    base64_decodestate state;
    base64_init_decodestate(&state);
    size_t count = 0;
    for (unsigned int done = 0; data != nullptr && done < length;)
    {
        unsigned int slice = std::min(length - done, Base64Slice);
        char const* code = reinterpret_cast<char const*>(data + done);
        count += size_t(base64_decode_block(code, int(slice), &bytes[count], &state));
        done += slice;
    }
    out = CString(bytes.data(), unsigned(count));
}
