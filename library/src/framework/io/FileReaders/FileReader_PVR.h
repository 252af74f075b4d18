#pragma once
// Reads "pvr" textures (the 52-byte version 2 header): PVRTC 2 and 4 bits per pixel with their mip chains kept
// compressed, and plain RGBA 8888 and RGB 888 levels, all as stored.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_PVR : public CFileReader
{
public:
    CFileReader_PVR();

    // A new texture, or null for a file that cannot be read, a short header, an unknown pixel type, a wrong magic, an
    // uncompressed depth other than its type's or a side above MaxSide. A level is made only when the file holds all
    // its bytes: the first level the file cuts short is reported (naming the file) and ends the levels, and a first
    // level cut short gives null.
    CResourceObject* ReadFile(const CFile& file) const override;

    static const unsigned int MaxSide = 8192;
};
