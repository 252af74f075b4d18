#pragma once
// Base of the fonts: the map from character codes to glyph numbers.

#include "framework/core/ResourceObject.h"

#include <vector>

class CResourceObject_FontBase : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_FontBase(const CString& resourceName) : CResourceObject(resourceName) {}

    virtual unsigned int GetNumGlyphs() const { return 0; }
    virtual float GetFontSize() const { return 20.0f; }
    virtual float GetMaxWidth() const { return 16.0f; }

    // The map entry of the character, 0 for a code past the map (negative codes included).
    unsigned int GetGlyphIndex(wchar_t character) const;
    void SetCharacterToGlyphMapping(const std::vector<unsigned short>& mapping);
    const std::vector<unsigned short>& GetCharacterToGlyphMapping() const { return CharacterToGlyph; }

private:
    std::vector<unsigned short> CharacterToGlyph;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FontBase)
