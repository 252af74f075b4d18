#pragma once
// Static routines that scramble and encode byte buffers in place: repeating-key XOR, RC4, XTEA and Base64.

#include "framework/core/BaseString.h"

class CCrypto
{
public:
    // data[i] ^= key[i % keyLength]; an empty buffer or key leaves the data as it is.
    static void XORDecode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength);

    // Fills a 256-byte state from a key of the given length.
    static void RC4KeySched(unsigned char* key, unsigned int keyLength, unsigned char* state);
    // Writes count keystream bytes from a 256-byte state into out, advancing the state.
    static void RC4GenerateCipher(unsigned char* state, unsigned char* out, unsigned int count);
    // Every call starts a fresh keystream from the key, so encoding and decoding are one operation.
    static void RC4Encode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength);
    static void RC4Decode(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength);

    // One 64-bit block as two 32-bit words, with a round count and a 128-bit key.
    static void EncipherXTEA(unsigned int rounds, unsigned int* block, unsigned int const* key);
    static void DecipherXTEA(unsigned int rounds, unsigned int* block, unsigned int const* key);
    // Buffer forms: every whole 8-byte block with 32 rounds, each word little-endian; a shorter tail stays as it is.
    static void EncipherXTEA(unsigned char* data, unsigned int length, unsigned int const* key);
    static void DecipherXTEA(unsigned char* data, unsigned int length, unsigned int const* key);

    // Standard alphabet with "=" fill, a line break after every 72 characters and one at the end.
    static void Base64Encode(unsigned char* data, unsigned int length, CString& out);
    // Characters outside the alphabet (line breaks and "=" included) are skipped; out holds exactly the bytes.
    static void Base64Decode(unsigned char* data, unsigned int length, CString& out);
};
