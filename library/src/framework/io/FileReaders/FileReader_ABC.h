#pragma once
// The "abc" format: a bitmap font's big-endian glyph table (font size, character map, glyph rectangles and spacing)
// with its page image beside it, name.png or else name.tga, loaded through the resource manager.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_ABC : public CFileReader
{
public:
    CFileReader_ABC();

    // A new font with one page, or null when the file cannot be opened, has no page beside it or claims more than
    // MaxGlyphs glyphs. A file cut short is reported naming it and keeps the glyph records it holds whole; a
    // character map it lacks reads as zero.
    CResourceObject* ReadFile(const CFile& file) const override;

    static const unsigned int MaxGlyphs = 65536;
};
