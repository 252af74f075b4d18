/*
 * Builds a bitmap font from a big-endian glyph table and the image lying beside it. The file is
 * read whole and then picked apart by offset: font size at 4, highest character code at 20, the
 * character-to-glyph map from 22, then the glyph count and the glyph records. The map's length
 * decides where the count and records start, so those offsets are worked out first. A file cut
 * short still gives a font, but too many glyphs or a missing page image gives null.
 */
#include "framework/io/FileReaders/FileReader_ABC.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"

#include <cstring>
#include <vector>

namespace
{
// Eight 16-bit fields make one record.
const size_t GlyphRecordSize = 16;

// Big-endian fields; what the file does not hold reads as zero.
unsigned int U16At(const std::vector<unsigned char>& bytes, size_t at)
{
    // Both bytes must be present: 01 02 reads as 258, while a lone last byte reads as zero.
    return at + 1 < bytes.size() ? (bytes[at] << 8) | bytes[at + 1] : 0u;
}

unsigned int U32At(const std::vector<unsigned char>& bytes, size_t at)
{
    // The halves are checked separately, so a value cut after two bytes keeps its high half.
    return (U16At(bytes, at) << 16) | U16At(bytes, at + 2);
}

// The page beside the glyph table: name.png, else name.tga.
CResourceObject_Texture* FindPage(const CFile& file)
{
    CString drive, folder, name, extension;
    file.SplitPath(drive, folder, name, extension);
    for (const char* pageExtension : {".png", ".tga"})
    {
        CResourceObject* page = CResourceObject::ResourceManager.GetResource(
            CFile(drive + folder + name + pageExtension), Class_CResourceObject_Texture, true);
        if (page)
            return static_cast<CResourceObject_Texture*>(page);
    }
    return nullptr;
}
} // namespace

CFileReader_ABC::CFileReader_ABC()
{
    AddSupportedReadFormat("abc");
    AddOutputClass(Class_CResourceObject_Font);
}

CResourceObject* CFileReader_ABC::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    const unsigned int highest = U16At(bytes, 20);
    // The map has an entry for every code from 0 to the highest: 255 means 256 entries, or 512
    // bytes, which puts the glyph count at 534.
    const size_t glyphsAt = 22 + 2 * (static_cast<size_t>(highest) + 1);
    const unsigned int glyphCount = U32At(bytes, glyphsAt);
    // Refused before the page is looked up, so no texture is loaded for it.
    if (glyphCount > MaxGlyphs)
        return nullptr;
    CResourceObject_Texture* page = FindPage(file);
    if (!page)
        return nullptr;
    // Only whole glyph records are kept; a table cut short is reported.
    const size_t recordsAt = glyphsAt + 4;
    // The sizes are compared first because the unsigned subtraction would wrap on a short file.
    // The division drops a partial record: 40 bytes hold two.
    const size_t held = bytes.size() > recordsAt ? (bytes.size() - recordsAt) / GlyphRecordSize : 0;
    const size_t needed = recordsAt + GlyphRecordSize * static_cast<size_t>(glyphCount);
    if (bytes.size() < needed)
        CLogOutput::Printf("WARNING: font file '%s' is cut short: it holds %zu of its %zu bytes\n",
                           file.GetFullPathName().c_str(), bytes.size(), needed);

    CResourceObject_Font* font = new CResourceObject_Font(CResourceObject::GetResourceNameForFile(file));
    font->SetTexture(page, 0);
    uint32_t sizeBits = U32At(bytes, 4);
    float size;
    // The size is stored as the bits of a float, so they are copied, not converted: 0x41800000
    // becomes 16.0.
    std::memcpy(&size, &sizeBits, sizeof(size));
    font->SetFontSize(size);

    std::vector<unsigned short> map(static_cast<size_t>(highest) + 1);
    // Codes whose entries lie past the end of the file map to glyph 0.
    for (size_t c = 0; c < map.size(); ++c)
        map[c] = static_cast<unsigned short>(U16At(bytes, 22 + 2 * c));
    font->SetCharacterToGlyphMapping(map);

    // The smaller count wins, so bytes after the declared records are ignored.
    std::vector<CBitmapFontGlyph> glyphs(held < glyphCount ? held : glyphCount);
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        const size_t at = recordsAt + GlyphRecordSize * g;
        auto value = [&](size_t field, bool isSigned) {
            // The same bits differ by field: FFFE is -2 when signed and 65534 when not.
            const unsigned int raw = U16At(bytes, at + 2 * field);
            return static_cast<float>(isSigned ? static_cast<short>(raw) : static_cast<int>(raw));
        };
        CBitmapFontGlyph& glyph = glyphs[g];
        glyph.Left = value(0, false);
        glyph.Top = value(1, false);
        glyph.Right = value(2, false);
        glyph.Bottom = value(3, false);
        glyph.LeftBearing = value(4, true);
        glyph.BoxWidth = value(5, true);
        glyph.Advance = value(6, true);
        glyph.TopOffset = value(7, false);
        glyph.Page = 0;
        // Every glyph of the table is drawn on the page, so each answers for its own characters.
        glyph.Valid = true;
    }
    font->SetGlyphs(glyphs);
    return font;
}
