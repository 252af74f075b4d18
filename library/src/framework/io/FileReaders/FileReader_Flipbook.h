#pragma once
// Reads and writes "flip" files: a flip-book's playback settings and its frames, given one by one ("Texture") or as
// pages cut into a grid of cells ("TexturePage").

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_FlipbookTexture;

class CFileReader_Flipbook : public CFileReader
{
public:
    CFileReader_Flipbook();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_FlipbookTexture* flipbook);

    // A page's grid holds at most this many cells; larger grids, and counts below 1, are skipped with a report.
    static const int MaxFramesPerPage = 65536;
};
