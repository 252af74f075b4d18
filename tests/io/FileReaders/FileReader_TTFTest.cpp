// TrueType fonts, built table by table here: character maps, outlines from on- and off-curve points, composite
// glyphs, metrics with their shared trailing advance, tag case, and fonts whose counts and offsets do not fit.

#include "framework/io/FileReaders/FileReader_TTF.h"

#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "io/FileReaders/BinaryFileBytes.h"
#include "io/FileReaders/ReaderFileTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Fonts are put together here as big-endian byte strings. Head, Hhea, Maxp, Cmap, Hmtx and
// GlyfLoca each produce table contents, SimpleGlyph and the Format functions the parts inside
// them, and Font joins named tables behind a directory. The tables must agree with each other: the
// glyph count in maxp, the number of long metrics in hhea and the offset size in head decide how
// loca, glyf and hmtx are read. Tests break that agreement on purpose to see what the reader does
// with it.
typedef std::vector<uint8_t> Bytes;

// The tables in the order given, the directory first.
Bytes Font(const std::vector<std::pair<std::string, Bytes>>& tables)
{
    Bytes out;
    PutU32BE(out, 0x00010000);
    PutU16BE(out, static_cast<int>(tables.size()));
    PutU16BE(out, 0);
    PutU16BE(out, 0);
    PutU16BE(out, 0);
    // The data begins after a 12-byte header and 16 bytes per directory entry: with two tables the
    // first one is at 44. Tables follow each other without padding.
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    for (const auto& table : tables)
    {
        // Tags go in as they are, so a name must have exactly four characters or the rest of the
        // directory shifts.
        out.insert(out.end(), table.first.begin(), table.first.end());
        // The checksum is left at zero; these fonts load all the same.
        PutU32BE(out, 0);
        PutU32BE(out, offset);
        PutU32BE(out, static_cast<uint32_t>(table.second.size()));
        offset += static_cast<uint32_t>(table.second.size());
    }
    for (const auto& table : tables)
        out.insert(out.end(), table.second.begin(), table.second.end());
    return out;
}

// Fills only the fields the tests look at. A negative box edge is stored in two's complement, -10
// as 0xFFF6. With longOffsets at 1 the entries of loca are 32 bits wide, which is what GlyfLoca
// writes.
Bytes Head(int unitsPerEm, int xMin, int yMin, int xMax, int yMax, int longOffsets)
{
    Bytes b(54, 0);
    SetU16BE(b, 18, unitsPerEm);
    SetU16BE(b, 36, xMin);
    SetU16BE(b, 38, yMin);
    SetU16BE(b, 40, xMax);
    SetU16BE(b, 42, yMax);
    SetU16BE(b, 50, longOffsets);
    return b;
}

// longMetrics is the number of advance and bearing pairs at the start of hmtx; glyphs past it have
// only a bearing there.
Bytes Hhea(int ascender, int descender, int lineGap, int longMetrics)
{
    Bytes b(36, 0);
    SetU16BE(b, 4, ascender);
    SetU16BE(b, 6, descender);
    SetU16BE(b, 8, lineGap);
    SetU16BE(b, 34, longMetrics);
    return b;
}

// The short version 0.5 of the table, 6 bytes that end with the glyph count.
Bytes Maxp(int glyphs)
{
    Bytes b;
    PutU32BE(b, 0x00005000);
    PutU16BE(b, glyphs);
    return b;
}

// A point in absolute font units; SimpleGlyph turns it into the differences the file stores. On
// tells a point of the outline from a control point of a curve.
struct SPoint
{
    int X, Y;
    bool On;
};

// A simple glyph with long coordinate deltas.
Bytes SimpleGlyph(const std::vector<std::vector<SPoint>>& contours, int xMin, int yMin, int xMax, int yMax)
{
    Bytes b;
    PutU16BE(b, static_cast<int>(contours.size()));
    PutU16BE(b, xMin);
    PutU16BE(b, yMin);
    PutU16BE(b, xMax);
    PutU16BE(b, yMax);
    // A contour is stored as the index of its last point, so counting starts at -1: contours of 2
    // points and 1 point give 1 and 2.
    int end = -1;
    std::vector<SPoint> all;
    for (const auto& c : contours)
    {
        end += static_cast<int>(c.size());
        PutU16BE(b, end);
        all.insert(all.end(), c.begin(), c.end());
    }
    PutU16BE(b, 0); // no instructions
    // Only the on-curve bit is ever set. Without the short and the same-value bits each coordinate
    // below is a full 16-bit difference.
    for (const SPoint& p : all)
        b.push_back(p.On ? 0x01 : 0x00);
    // The first point is relative to the origin and the others to the point before: X values 0, 0,
    // 100, 100 are written as 0, 0, 100, 0.
    int last = 0;
    for (const SPoint& p : all)
    {
        PutU16BE(b, p.X - last);
        last = p.X;
    }
    // All X differences come before the Y differences, and Y starts from zero again.
    last = 0;
    for (const SPoint& p : all)
    {
        PutU16BE(b, p.Y - last);
        last = p.Y;
    }
    // Keeps glyphs at even offsets: one contour of three points takes 29 bytes and becomes 30.
    if (b.size() % 2)
        b.push_back(0);
    return b;
}

// glyf and a long loca for the glyphs.
std::pair<Bytes, Bytes> GlyfLoca(const std::vector<Bytes>& glyphs)
{
    // Glyph i lies between entries i and i + 1 of loca, so an empty glyph adds an offset but no
    // data and gives two equal entries.
    Bytes glyf, loca;
    for (const Bytes& g : glyphs)
    {
        PutU32BE(loca, static_cast<uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), g.begin(), g.end());
    }
    // One entry more than there are glyphs, to mark the end of the last one.
    PutU32BE(loca, static_cast<uint32_t>(glyf.size()));
    return {glyf, loca};
}

// A byte per character code, after 6 bytes of header, 262 in all. Codes must be below 256, as they
// index the array directly, and so must glyph numbers to survive the cast.
Bytes Format0(const std::map<int, int>& map)
{
    Bytes b;
    PutU16BE(b, 0);
    PutU16BE(b, 262);
    PutU16BE(b, 0);
    Bytes entries(256, 0);
    for (const auto& m : map)
        entries[m.first] = static_cast<uint8_t>(m.second);
    b.insert(b.end(), entries.begin(), entries.end());
    return b;
}

// Covers a run of consecutive codes: first 'A' with glyphs 7 and 8 maps 'A' to 7 and 'B' to 8. The
// length counts 10 bytes of header and 2 per glyph.
Bytes Format6(int first, const std::vector<int>& glyphs)
{
    Bytes b;
    PutU16BE(b, 6);
    PutU16BE(b, static_cast<int>(10 + 2 * glyphs.size()));
    PutU16BE(b, 0);
    PutU16BE(b, first);
    PutU16BE(b, static_cast<int>(glyphs.size()));
    for (int g : glyphs)
        PutU16BE(b, g);
    return b;
}

// A well-formed table of 24 bytes that maps no real character. Its one segment covers 0xFFFF
// alone, and the delta of 1 wraps that code round to glyph 0.
Bytes Format4()
{
    Bytes b;
    PutU16BE(b, 4);
    PutU16BE(b, 24);
    PutU16BE(b, 0);
    PutU16BE(b, 2); // one segment, the closing one
    for (int i = 0; i < 3; ++i)
        PutU16BE(b, 0);
    PutU16BE(b, 0xFFFF);
    PutU16BE(b, 0);
    PutU16BE(b, 0xFFFF);
    PutU16BE(b, 1);
    PutU16BE(b, 0);
    return b;
}

// Offsets count from the start of the cmap table, the first being 4 + 8 per subtable. Each
// subtable gets the same platform and encoding, 3 and 1, so the reader can prefer one only by its
// format or its place in the list.
Bytes Cmap(const std::vector<Bytes>& subtables)
{
    Bytes b;
    PutU16BE(b, 0);
    PutU16BE(b, static_cast<int>(subtables.size()));
    uint32_t offset = static_cast<uint32_t>(4 + 8 * subtables.size());
    for (const Bytes& s : subtables)
    {
        PutU16BE(b, 3);
        PutU16BE(b, 1);
        PutU32BE(b, offset);
        offset += static_cast<uint32_t>(s.size());
    }
    for (const Bytes& s : subtables)
        b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Pairs of advance and left side bearing, then bare bearings for the glyphs that share the last
// advance.
Bytes Hmtx(const std::vector<std::pair<int, int>>& longMetrics, const std::vector<int>& bearings)
{
    Bytes b;
    for (const auto& m : longMetrics)
    {
        PutU16BE(b, m.first);
        PutU16BE(b, m.second);
    }
    for (int s : bearings)
        PutU16BE(b, s);
    return b;
}

// One path command in plain numbers: X and Y are its end point, CX and CY its first control point,
// which the tests look at only for curves.
struct SCommand
{
    int Type;
    float X, Y, CX, CY;
};

std::vector<SCommand> Commands(const CScalableGlyph& glyph)
{
    std::vector<SCommand> out;
    for (const auto& p : glyph.Outline.GetPoints())
        out.push_back({p.Type, p.Point.X, p.Point.Y, p.ControlPoint1.X, p.ControlPoint1.Y});
    return out;
}

class TtfReaderTest : public ReaderFileTest<CFileReader_TTF, CResourceObject_ScalableFont>
{
protected:
    TtfReaderTest() : ReaderFileTest("font.ttf") {}

    // Glyph 0 empty, glyph 1 a square of on-curve points, glyph 2 four off-curve points, glyph 3 composite.
    Bytes Standard(const std::string& glyfTag = "glyf")
    {
        // The composite glyph has 0xFFFF, that is -1, as its contour count, followed by the box 5,
        // 6, 7, 8 and two zero bytes.
        const auto tables = GlyfLoca({Bytes(),
                                      SimpleGlyph({{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}},
                                                  0, 0, 100, 100),
                                      SimpleGlyph({{{0, 0, false}, {0, 100, false}, {100, 100, false}, {100, 0, false}}},
                                                  0, 0, 100, 100),
                                      Bytes{0xFF, 0xFF, 0, 5, 0, 6, 0, 7, 0, 8, 0, 0}});
        // Two long metrics and two bare bearings account for the four glyphs of maxp. The tag of
        // the outline table is a parameter so that a test can change its case.
        return Font({{"cmap", Cmap({Format0({{'A', 1}, {'B', 2}})})},
                     {"head", Head(2048, -10, -20, 300, 400, 1)},
                     {"hhea", Hhea(1900, -500, 90, 2)},
                     {"maxp", Maxp(4)},
                     {"loca", tables.second},
                     {glyfTag, tables.first},
                     {"hmtx", Hmtx({{500, 10}, {600, 20}}, {30, 40})}});
    }
};
} // namespace

TEST_F(TtfReaderTest, FontMetricsAndGlyphMetricsWithSharedTrailingAdvance)
{
    auto font = Read(Standard());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetUnitsPerEm(), 2048);
    EXPECT_EQ(font->GetFontSize(), 2048.0f);
    EXPECT_EQ(font->GetFontBoxXMin(), -10.0f);
    EXPECT_EQ(font->GetFontBoxYMin(), -20.0f);
    EXPECT_EQ(font->GetFontBoxXMax(), 300.0f);
    EXPECT_EQ(font->GetFontBoxYMax(), 400.0f);
    EXPECT_EQ(font->GetAscender(), 1900.0f);
    EXPECT_EQ(font->GetDescender(), -500.0f);
    EXPECT_EQ(font->GetLineGap(), 90.0f);
    ASSERT_EQ(font->GetNumGlyphs(), 4u);
    const auto& glyphs = font->GetGlyphs();
    EXPECT_EQ(glyphs[0].AdvanceWidth, 500.0f);
    EXPECT_EQ(glyphs[1].AdvanceWidth, 600.0f);
    EXPECT_EQ(glyphs[1].LeftSideBearing, 20.0f);
    // Past the long metrics: the last advance again, bearings from the trailing array.
    EXPECT_EQ(glyphs[2].AdvanceWidth, 600.0f);
    EXPECT_EQ(glyphs[2].LeftSideBearing, 30.0f);
    EXPECT_EQ(glyphs[3].AdvanceWidth, 600.0f);
    EXPECT_EQ(glyphs[3].LeftSideBearing, 40.0f);
    EXPECT_EQ(font->GetGlyphIndex(L'A'), 1u);
    EXPECT_EQ(font->GetGlyphIndex(L'B'), 2u);
    // A character without an entry gives glyph 0.
    EXPECT_EQ(font->GetGlyphIndex(L'C'), 0u);
}

TEST_F(TtfReaderTest, OutlinesFollowOnAndOffCurvePoints)
{
    auto font = Read(Standard());
    ASSERT_TRUE(font);
    const auto& glyphs = font->GetGlyphs();
    typedef C2DVectorGraphicsPath P;
    // The square: start, three lines, the closing line, end.
    const std::vector<SCommand> square = Commands(glyphs[1]);
    // Four points give six commands, since the way back from (100, 0) to (0, 0) is a line of its
    // own before the end.
    ASSERT_EQ(square.size(), 6u);
    const int squareTypes[] = {P::PT_StartPath, P::PT_LineTo, P::PT_LineTo, P::PT_LineTo, P::PT_LineTo, P::PT_EndPath};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(square[i].Type, squareTypes[i]) << i;
    EXPECT_EQ(square[2].X, 100.0f);
    EXPECT_EQ(square[4].X, 0.0f);
    EXPECT_EQ(square[4].Y, 0.0f);

    // All off the curve: start at the middle of the last and first, four curves ending at midpoints.
    const std::vector<SCommand> round = Commands(glyphs[2]);
    ASSERT_EQ(round.size(), 6u);
    EXPECT_EQ(round[0].Type, P::PT_StartPath);
    EXPECT_EQ(round[0].X, 50.0f);
    EXPECT_EQ(round[0].Y, 0.0f);
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(round[i].Type, P::PT_QuadraticTo) << i;
    // The points are (0, 0), (0, 100), (100, 100), (100, 0). The first curve bends towards (0, 0)
    // and ends halfway to the next point, at (0, 50).
    EXPECT_EQ(round[1].X, 0.0f);
    EXPECT_EQ(round[1].Y, 50.0f);
    EXPECT_EQ(round[1].CX, 0.0f);
    EXPECT_EQ(round[1].CY, 0.0f);
    // The last curve has (100, 0) as its control point and returns to the start at (50, 0), so no
    // closing line is needed.
    EXPECT_EQ(round[4].X, 50.0f);
    EXPECT_EQ(round[4].Y, 0.0f);
    EXPECT_EQ(round[4].CX, 100.0f);
    EXPECT_EQ(round[5].Type, P::PT_EndPath);

    // The composite keeps its box only.
    EXPECT_TRUE(glyphs[3].Outline.IsEmpty());
    EXPECT_EQ(glyphs[3].XMin, 5.0f);
    EXPECT_EQ(glyphs[3].YMin, 6.0f);
    EXPECT_EQ(glyphs[3].XMax, 7.0f);
    EXPECT_EQ(glyphs[3].YMax, 8.0f);
    EXPECT_TRUE(glyphs[0].Outline.IsEmpty());
}

TEST_F(TtfReaderTest, TheLastFormatZeroOrSixMapWinsAndFormatFourIsIgnored)
{
    // The font has no other table, so a character map loads without any glyphs to point to.
    auto lastWins = Read(Font({{"cmap", Cmap({Format0({{'A', 3}}), Format4(), Format6('A', {7, 8})})}}));
    ASSERT_TRUE(lastWins);
    EXPECT_EQ(lastWins->GetGlyphIndex(L'A'), 7u);
    EXPECT_EQ(lastWins->GetGlyphIndex(L'B'), 8u);
    // '@' is the code just before 'A', below the range of the format 6 map.
    EXPECT_EQ(lastWins->GetGlyphIndex(L'@'), 0u);

    // A format 4 map in front must not stop the search for the ones behind it.
    auto zeroAfterFour = Read(Font({{"cmap", Cmap({Format4(), Format0({{'A', 3}})})}}));
    ASSERT_TRUE(zeroAfterFour);
    EXPECT_EQ(zeroAfterFour->GetGlyphIndex(L'A'), 3u);

    auto fourAlone = Read(Font({{"cmap", Cmap({Format4()})}}));
    ASSERT_TRUE(fourAlone);
    EXPECT_EQ(fourAlone->GetGlyphIndex(L'A'), 0u);
    EXPECT_EQ(fourAlone->GetGlyphIndex(L' '), 0u);
}

TEST_F(TtfReaderTest, TagsMatchInAnyCaseAndMissingTablesLeaveDefaults)
{
    auto lower = Read(Standard("GLYF"));
    ASSERT_TRUE(lower);
    EXPECT_EQ(Commands(lower->GetGlyphs()[1]).size(), 6u);

    // A directory with no entries still gives a font. The ascender is then 1 while descender and
    // line gap are 0.
    auto bare = Read(Font({}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetNumGlyphs(), 0u);
    EXPECT_EQ(bare->GetUnitsPerEm(), 0);
    EXPECT_EQ(bare->GetDescender(), 0.0f);
    EXPECT_EQ(bare->GetAscender(), 1.0f);
    EXPECT_EQ(bare->GetLineGap(), 0.0f);
    EXPECT_EQ(bare->GetGlyphIndex(L'A'), 0u);
}

TEST_F(TtfReaderTest, CountsAndOffsetsBeyondTheFileReadNothingOutsideIt)
{
    Bytes font = Standard();
    std::string log;
    // An empty file also gives a font object, not null; what is wrong with it shows only in the
    // log.
    ASSERT_TRUE(Read({}, &log));
    EXPECT_EQ(CountReports(log), 1u) << log; // the version assertion, and on
    // Every truncation of a whole font reads cleanly (the sanitizers watch the reads) and names the file as cut
    // short; the whole font does not.
    Read(font, &log);
    EXPECT_EQ(log.find("cut short"), std::string::npos) << log;
    // The step is odd, so the cuts fall at even and odd offsets, inside fields as well as between
    // them.
    for (size_t size = 0; size < font.size(); size += 7)
    {
        auto cut = Read(Bytes(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(size)), &log);
        ASSERT_TRUE(cut) << size;
        // The count is either the 4 of maxp or smaller when that table is cut off; it must not
        // come from bytes past the end.
        EXPECT_LE(cut->GetNumGlyphs(), 4u);
        EXPECT_NE(log.find("WARNING: font file '" + FullPath() + "' is cut short: it holds " + std::to_string(size) +
                           " of its "),
                  std::string::npos)
            << log;
    }

    // More glyphs than loca and glyf hold, a repeat flag running past the points, contour ends out of order.
    Bytes broken = SimpleGlyph({{{0, 0, true}, {0, 100, true}, {100, 100, true}}}, 0, 0, 100, 100);
    Bytes repeat = broken;
    // With one contour the flags start at byte 14: 10 of header, 2 of contour end, 2 of
    // instruction length. 0x09 is on-curve with repeat, and the 200 repeats after it far exceed
    // the glyph's three points.
    repeat[14] = 0x09;
    repeat[15] = 200;
    Bytes unordered = SimpleGlyph({{{0, 0, true}, {0, 100, true}}, {{100, 100, true}}}, 0, 0, 100, 100);
    // The contour ends were 1 and 2; the first becomes 5, which is above the second and past the
    // last point.
    unordered[10] = 0;
    unordered[11] = 5;
    const auto tables = GlyfLoca({repeat, unordered});
    // maxp claims 65535 glyphs where loca has three entries, and hhea as many long metrics where
    // hmtx has one.
    auto damaged = Read(Font({{"maxp", Maxp(0xFFFF)},
                              {"head", Head(1000, 0, 0, 0, 0, 1)},
                              {"hhea", Hhea(0, 0, 0, 0xFFFF)},
                              {"loca", tables.second},
                              {"glyf", tables.first},
                              {"hmtx", Hmtx({{1, 2}}, {})}}));
    ASSERT_TRUE(damaged);
    // The claimed count is kept, and glyphs without data are simply empty. Glyph 1 keeps its box,
    // which is read from the glyph header, but loses its outline.
    EXPECT_EQ(damaged->GetNumGlyphs(), 0xFFFFu);
    EXPECT_EQ(damaged->GetGlyphs()[1].XMax, 100.0f);
    EXPECT_TRUE(damaged->GetGlyphs()[1].Outline.IsEmpty());
}

TEST_F(TtfReaderTest, GlyphsSharingOneOutlineCannotMultiplyItBeyondTheFile)
{
    // One contour of 60,000 points, all on the curve at the origin: flags repeated, no coordinates.
    Bytes big;
    // The header of the glyph: one contour, a box of zeros, the last point's index and no
    // instructions.
    PutU16BE(big, 1);
    for (int i = 0; i < 4; ++i)
        PutU16BE(big, 0);
    PutU16BE(big, 59999);
    PutU16BE(big, 0);
    // Each pair of bytes stands for 256 points, the flag and 255 repeats, so 235 pairs cover the
    // contour. Bits 0x10 and 0x20 say that X and Y equal the previous point's, so nothing follows
    // the flags and 60,000 points take 484 bytes.
    for (size_t points = 0; points < 60000; points += 256)
    {
        big.push_back(0x01 | 0x08 | 0x10 | 0x20);
        big.push_back(255);
    }
    // Every other one of 2,000 glyphs spans all of it (the others start at its end and hold nothing).
    Bytes locaAll;
    // Even entries are 0 and odd ones the end of the data, so glyph 0 runs from 0 to 484 and glyph
    // 1 from 484 back to 0.
    for (int i = 0; i <= 2000; ++i)
        PutU32BE(locaAll, i % 2 ? static_cast<uint32_t>(big.size()) : 0);
    const Bytes file = Font({{"head", Head(1000, 0, 0, 0, 0, 1)}, {"maxp", Maxp(2000)}, {"loca", locaAll},
                             {"glyf", big}});
    auto font = Read(file);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->GetNumGlyphs(), 2000u);
    size_t points = 0, outlined = 0;
    for (const CScalableGlyph& glyph : font->GetGlyphs())
    {
        points += glyph.Outline.GetPoints().size();
        outlined += glyph.Outline.IsEmpty() ? 0 : 1;
    }
    // Some outline must still be read, but not all 1,000 that claim one.
    EXPECT_GE(outlined, 1u);
    EXPECT_LT(outlined, 1000u);
    // The file has 8,624 bytes, so the limit is 138,984 points, where reading each outline in full
    // would give about 60 million.
    EXPECT_LE(points, 16 * file.size() + 1000);
}

