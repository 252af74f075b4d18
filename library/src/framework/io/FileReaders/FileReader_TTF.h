#pragma once
// The "ttf" format with a parser of our own: glyph outlines (lines and quadratic curves in font units), per-glyph
// metrics and boxes, the font-wide metrics and the character map (format 0 and 6 subtables) of a scalable font. No
// hinting; composite glyphs keep their box only.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_TTF : public CFileReader
{
public:
    CFileReader_TTF();

    // A new scalable font, or null when the file cannot be opened. Every offset and count is checked against the file:
    // what a damaged font lacks stays at its default, and a glyph whose points do not fit has no outline.
    CResourceObject* ReadFile(const CFile& file) const override;
};
