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

    // A page's grid is at most this many cells across and down; larger grids are skipped with a report.
    static const int MaxFramesPerSide = 256;
};
