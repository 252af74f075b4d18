// Bitmap fonts: the glyph table with its page found beside it (PNG before TGA), the character map, glyph rectangles
// as texture coordinates, and tables whose counts do not fit.

#include "framework/io/FileReaders/FileReader_ABC.h"

#include "framework/graphics/ResourceObject_Font.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_TGA.h"
#include "io/FileReaders/BinaryFileBytes.h"
#include "io/FileReaders/ReaderFileTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Builds bitmap-font tables byte by byte in memory, puts them through the font reader and checks
// what comes back. Table turns a character map and glyph records into the big-endian layout, and
// the fixture's WritePage places a PNG or TGA beside the font, since a font without a readable
// page is refused. The tests cover lookups and texture coordinates, the choice of page, a damaged
// page asked for repeatedly, and tables whose counts disagree with their bytes. A page has to be
// on disk before a font is read, so tests expecting a font call WritePage first.
typedef std::vector<uint8_t> Bytes;

// One glyph as the table stores it: eight 16-bit values, so 16 bytes. The first four are pixel
// edges on the page; Bearing, Width and Advance are signed.
struct SGlyphRecord
{
    unsigned int Left, Top, Right, Bottom;
    int Bearing, Width, Advance;
    unsigned int TopOffset;
};

// Size 12, the map of characters 0 to highest, then the glyph count and records.
Bytes Table(unsigned int highest, const std::vector<std::pair<unsigned int, unsigned int>>& entries, uint32_t count,
            const std::vector<SGlyphRecord>& records)
{
    // The header is 20 bytes and stays zero apart from bytes 4 to 7, which take the font size.
    Bytes b(20, 0);
    const float size = 12.0f;
    uint32_t bits;
    std::memcpy(&bits, &size, 4);
    // The float goes in highest byte first: 12.0f is 0x41400000, so b[4] is 0x41 and b[5] is 0x40.
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    PutU16BE(b, highest);
    // The map needs highest + 1 entries because character 0 has one too. Unlisted characters keep
    // glyph 0, and an entry's character must not exceed highest or the write below leaves the
    // vector.
    std::vector<unsigned int> map(highest + 1, 0);
    for (const auto& e : entries)
        map[e.first] = e.second;
    for (unsigned int g : map)
        PutU16BE(b, g);
    // The 32-bit count is written as two 16-bit halves, high half first. It is independent of
    // records.size(), which lets a test claim more glyphs than it supplies.
    PutU16BE(b, count >> 16);
    PutU16BE(b, count & 0xFFFF);
    for (const SGlyphRecord& r : records)
    {
        for (unsigned int v : {r.Left, r.Top, r.Right, r.Bottom})
            PutU16BE(b, v);
        // The mask keeps the low 16 bits of a negative number: -1 is stored as 0xFFFF and has to
        // come back as -1.
        for (int v : {r.Bearing, r.Width, r.Advance})
            PutU16BE(b, static_cast<unsigned int>(v) & 0xFFFF);
        PutU16BE(b, r.TopOffset);
    }
    return b;
}

class AbcReaderTest : public ReaderWithResourcesTest<CFileReader_ABC, CResourceObject_Font>
{
protected:
    AbcReaderTest() : ReaderWithResourcesTest("fonts/title.abc") {}

    // Writes a white 256 x 256 page at a path relative to the test folder. A failed ASSERT here
    // ends this helper but not the calling test.
    void WritePage(const char* path, bool png)
    {
        CResourceObject_Texture page(CString("page"), 256, 256, PF_RGBA8888);
        page.ResetImage(CColor(1.0f, 1.0f, 1.0f, 1.0f));
        std::filesystem::create_directories(Folder.Path() + "/fonts");
        const CFile file(CString((Folder.Path() + "/" + path).c_str()));
        ASSERT_TRUE(png ? CFileReader_PNG::WriteFile(file, page) : CFileReader_TGA::WriteFile(file, page));
    }
};
} // namespace

TEST_F(AbcReaderTest, MapGlyphsAndPageCoordinates)
{
    WritePage("fonts/title.png", true);
    // 35 records make index 34 the last valid one. It alone differs from the filler, so a wrong
    // lookup shows in the values.
    std::vector<SGlyphRecord> records(35, SGlyphRecord{0, 0, 6, 12, 0, 6, 7, 10});
    records[34] = {16, 32, 24, 48, -1, 8, 9, 11};
    auto font = Read(Table(255, {{'A', 34}}, 35, records));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetNumPages(), 1u);
    ASSERT_NE(font->GetPage(0), nullptr);
    EXPECT_EQ(font->GetPage(0)->GetWidth(), 256u);
    EXPECT_EQ(font->GetFontSize(), 12.0f);
    // Glyph 34 is 48 - 32 = 16 pixels tall, yet 12 is expected, so the tallest rectangle does not
    // set this value.
    EXPECT_EQ(font->GetMaxHeight(), 12.0f);
    EXPECT_EQ(font->GetGlyphIndex(L'A'), 34u);
    // 256 is one past the map's last character and falls back to glyph 0, as does the unmapped 'B'
    // below.
    EXPECT_EQ(font->GetGlyphIndex(static_cast<wchar_t>(256)), 0u);
    EXPECT_EQ(font->GetGlyphIndex(L'B'), 0u);
    ASSERT_EQ(font->GetNumGlyphs(), 35u);

    const CBitmapFontGlyph* glyph = font->GetGlyph('A');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Advance, 9.0f);
    EXPECT_EQ(glyph->LeftBearing, -1.0f);
    EXPECT_EQ(glyph->TopOffset, 11.0f);
    EXPECT_EQ(glyph->Page, 0);

    C2DVector topLeft, topRight, bottomLeft, bottomRight;
    CResourceObject_Texture* page = nullptr;
    font->GetTextureCoordinates(L'A', topLeft, topRight, bottomLeft, bottomRight, &page);
    EXPECT_EQ(page, font->GetPage(0));
    // Pixel edges divided by the page size: 16/256, 32/256, 24/256 and 48/256.
    EXPECT_FLOAT_EQ(topLeft.X, 0.0625f);
    EXPECT_FLOAT_EQ(topLeft.Y, 0.125f);
    EXPECT_FLOAT_EQ(bottomRight.X, 0.09375f);
    EXPECT_FLOAT_EQ(bottomRight.Y, 0.1875f);

    C2DIntVector extent;
    font->GetTextExtent(CString("AB"), extent, nullptr);
    // 'A' advances by 9; 'B' falls back to glyph 0, which advances by 7.
    EXPECT_EQ(extent.X, 9 + 7);
}

TEST_F(AbcReaderTest, ThePageIsPngElseTgaElseNothing)
{
    const Bytes table = Table(0, {}, 1, {SGlyphRecord{0, 0, 1, 1, 0, 1, 1, 1}});
    std::string log;
    // Neither page exists yet, so a well-formed table still yields no font.
    EXPECT_FALSE(Read(table, &log));
    EXPECT_EQ(log.find("WARNING: CResourceManager::LoadResource()") != std::string::npos, true) << log;

    WritePage("fonts/title.tga", false);
    auto fromTga = Read(table);
    ASSERT_TRUE(fromTga);
    ASSERT_NE(fromTga->GetPage(0), nullptr);
    EXPECT_EQ(fromTga->GetPage(0)->GetFileSource().GetFileNameExtension(), CString("tga"));

    // The TGA is still in place, so this shows that the PNG wins when both exist.
    WritePage("fonts/title.png", true);
    auto fromPng = Read(table);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->GetPage(0)->GetFileSource().GetFileNameExtension(), CString("png"));
}

// A font whose page is damaged gives nothing; asked for again, neither it nor its page is read again (each was
// reported once), until the registry is emptied.
TEST_F(AbcReaderTest, AFontWhosePageIsDamagedIsReadOnceHoweverOftenItIsAskedFor)
{
    WritePage("fonts/title.png", true);
    const std::vector<uint8_t> png = CTempWorkingFolder::ReadFile(Folder.Path() + "/fonts/title.png");
    // Cutting 30 bytes removes more than the 12-byte end chunk of a PNG, so the data before it is
    // damaged too.
    Folder.WriteFile("fonts/title.png", std::vector<uint8_t>(png.begin(), png.end() - 30));
    Folder.WriteFile("fonts/title.abc", Table(0, {}, 1, {SGlyphRecord{0, 0, 1, 1, 0, 1, 1, 1}}));
    // Asks through the resource manager, because it is the manager's memory of earlier failures
    // that is tested.
    auto ask = [] {
        return CResourceObject::ResourceManager.GetResource(CFile("fonts/title.abc"), Class_CResourceObject_Font, true);
    };
    const std::string log = CaptureStdoutOf([&] {
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(ask(), nullptr);
    });
    auto count = [&log](const std::string& part) { return CountOccurrences(log, part); };
    EXPECT_EQ(count("CResourceManager::LoadResource : fonts/title.abc\n"), 1u) << log;
    EXPECT_EQ(count("CResourceManager::LoadResource : fonts/title.png\n"), 1u) << log;
    EXPECT_EQ(count("PNG error:"), 1u) << log;
    EXPECT_NE(log.find(Folder.Path() + "/fonts/title.png\n"), std::string::npos) << log;

    Folder.WriteFile("fonts/title.png", png);
    CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    CResourceObject* font = nullptr;
    CaptureStdoutOf([&] { font = ask(); });
    EXPECT_NE(font, nullptr);
}

TEST_F(AbcReaderTest, EmptyShortAndOversizedTables)
{
    WritePage("fonts/title.png", true);
    // The map sends 'A' to glyph 34 of an empty list; the lookup must give null, not an element
    // past the end.
    auto none = Read(Table(255, {{'A', 34}}, 0, {}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetNumGlyphs(), 0u);
    EXPECT_EQ(none->GetGlyph('A'), nullptr);

    // Only the records the file holds whole are kept, and the file is named as cut short.
    Bytes cutTable = Table(65, {{'A', 1}}, 3, {SGlyphRecord{1, 2, 3, 4, 5, 6, 7, 8}, SGlyphRecord{}});
    // Losing one byte leaves the second record with 15 of its 16 bytes, so it is dropped. The file
    // has 189 bytes where three glyphs need 206, which is 189 + 1 + 16.
    cutTable.resize(cutTable.size() - 1);
    std::string log;
    auto cut = Read(cutTable, &log);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->GetNumGlyphs(), 1u);
    EXPECT_EQ(cut->GetGlyphs()[0].Right, 3.0f);
    // The map still says glyph 1 for 'A', but one glyph is left, so the lookup falls back to glyph
    // 0.
    EXPECT_EQ(cut->GetGlyph('A'), &cut->GetGlyphs()[0]);
    EXPECT_EQ(log, "WARNING: font file '" + FullPath() + "' is cut short: it holds " + std::to_string(cutTable.size()) +
                       " of its " + std::to_string(cutTable.size() + 1 + 16) + " bytes\n");

    // A count above the limit refuses the font outright, unlike a count that merely exceeds the
    // records present.
    EXPECT_FALSE(Read(Table(10, {}, CFileReader_ABC::MaxGlyphs + 1, {})));
    // The file ends halfway through the size. The 28 bytes expected are the smallest table: 20 of
    // header, 2 for the highest character, 2 for one map entry and 4 for the count.
    auto truncated = Read(Bytes{0, 0, 0, 0, 0x41, 0x40}, &log);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->GetNumGlyphs(), 0u);
    EXPECT_EQ(log, "WARNING: font file '" + FullPath() + "' is cut short: it holds 6 of its 28 bytes\n");
}
