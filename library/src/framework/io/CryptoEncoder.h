#pragma once
// A key and an in-place routine, run over whole texts and buffers by the XML writer and reader and the byte stream.

#include "framework/core/BaseString.h"

class CCryptoEncoder
{
public:
    // The same call encodes and decodes: every routine that fits is its own inverse.
    typedef void (*EncodeFunction)(unsigned char* data, unsigned int length, char const* key, unsigned int keyLength);

    CCryptoEncoder() : Function(nullptr) {}
    CCryptoEncoder(CString const& key, EncodeFunction function) : Key(key), Function(function) {}

    // Runs the routine once over the whole buffer; the empty encoder (no routine) leaves it as it is.
    void Apply(unsigned char* data, unsigned int length) const;

    CString Key;
    EncodeFunction Function;
};
