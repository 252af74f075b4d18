/*
 * Looks up and replaces the table of glyph numbers by character code; the table is copied in, so
 * the caller keeps its own.
 */
#include "framework/graphics/ResourceObject_FontBase.h"

unsigned int CResourceObject_FontBase::GetGlyphIndex(wchar_t character) const
{
    const unsigned int code = static_cast<unsigned int>(character);
    return code < CharacterToGlyph.size() ? CharacterToGlyph[code] : 0u;
}

void CResourceObject_FontBase::SetCharacterToGlyphMapping(const std::vector<unsigned short>& mapping)
{
    if (&mapping != &CharacterToGlyph)
        CharacterToGlyph = mapping;
}
