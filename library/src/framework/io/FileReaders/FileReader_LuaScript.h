#pragma once
// Lua scripts (.lua) are taken as opaque bytes: no decoding, no line-end conversion, no terminator.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Script;

class CFileReader_LuaScript : public CFileReader
{
public:
    CFileReader_LuaScript();

    // A script resource with the file's bytes (empty when they could not all be read); null when the file cannot be
    // opened.
    CResourceObject* ReadFile(const CFile& file) const override;

    // Puts the bytes back unchanged, creating missing folders; false when the file cannot be opened.
    static bool WriteFile(const CFile& file, const CResourceObject_Script& script);
};
