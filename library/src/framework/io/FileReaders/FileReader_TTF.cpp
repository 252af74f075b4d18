/*
 * Parses a TrueType font held whole in memory. ReadFile copies the table directory, finds tables
 * by tag and hands each to its reader, which fetches fields through CFontBytes. FONT_INFO carries
 * what one table says to the readers of later ones, so the order of calls matters: "head", "maxp"
 * and "loca" must come before "glyf", and "hhea" and "glyf" before "hmtx", which fills in glyphs
 * that "glyf" created. A table that is not found is skipped and its values keep their defaults.
 */
#include "framework/io/FileReaders/FileReader_TTF.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/io/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

// [SECTION] Reading big-endian fields, every one checked against the file
// [SECTION] Table directory
// [SECTION] Table readers
// [SECTION] CFileReader_TTF

// [SECTION] Reading big-endian fields, every one checked against the file

namespace
{
// Bytes past the end of the file read as zero; nothing outside the buffer is touched.
class CFontBytes
{
public:
    // Only a reference is kept, so the vector must outlive this object and keep its contents while
    // it is in use.
    explicit CFontBytes(const std::vector<unsigned char>& bytes) : Bytes(bytes) {}

    unsigned int U8(size_t at) const { return at < Bytes.size() ? Bytes[at] : 0u; }
    // A field cut by the end of the file keeps its high part: a last byte of 0x12 reads as 0x1200.
    unsigned int U16(size_t at) const { return (U8(at) << 8) | U8(at + 1); }
    // The cast to short brings back the sign: 0xFFFE becomes -2.
    int S16(size_t at) const { return static_cast<short>(U16(at)); }
    unsigned int U32(size_t at) const { return (U16(at) << 16) | U16(at + 2); }
    size_t Size() const { return Bytes.size(); }
    // An offset beyond the data is clamped to its end.
    size_t Clamp(size_t at) const { return at < Bytes.size() ? at : Bytes.size(); }

private:
    const std::vector<unsigned char>& Bytes;
};
} // namespace

// [SECTION] Table directory

struct TT_TABLE_DIRECTORY
{
    // Four characters with no terminator, so they are compared one by one and not as a C string.
    char Tag[4];
    unsigned int CheckSum;
    unsigned int Offset;
    // Used only to work out how long the file should be; the table readers are bounded by the end
    // of the file.
    unsigned int Length;
};

// Facts gathered from small tables for the readers of "glyf" and "hmtx". The defaults stand for a
// table that was not found: no glyphs, no locations and no long metrics.
struct FONT_INFO
{
    unsigned int NumGlyphs = 0;
    bool LongOffsets = false;
    bool HasLocations = false;
    size_t Locations = 0; // where "loca" starts in the file
    unsigned int NumLongMetrics = 0;
};

// Tags match without regard to ASCII case, and the first match in directory order wins. When
// nothing matches, out is left as it was. The name needs four characters, padded if shorter.
bool GetTableDirectryInfo(const char* name, TT_TABLE_DIRECTORY* entries, unsigned int count, TT_TABLE_DIRECTORY* out)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (unsigned int i = 0; i < count; ++i)
    {
        bool same = true;
        for (int k = 0; k < 4 && same; ++k)
            same = upper(entries[i].Tag[k]) == upper(name[k]);
        if (same)
        {
            *out = entries[i];
            return true;
        }
    }
    return false;
}

// [SECTION] Table readers

namespace
{
void ReadHeadTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, FONT_INFO& info,
                   CResourceObject_ScalableFont& font)
{
    const size_t at = file.Clamp(table.Offset);
    info.LongOffsets = file.S16(at + 50) != 0;
    // The file stores the box as x min, y min, x max, y max, while this call takes both x values
    // before the y values, hence the crossed offsets.
    font.SetFontBox(static_cast<float>(file.S16(at + 36)), static_cast<float>(file.S16(at + 40)),
                    static_cast<float>(file.S16(at + 38)), static_cast<float>(file.S16(at + 42)));
    font.SetUnitsPerEm(static_cast<int>(file.U16(at + 18)));
}

void ReadHheaTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, FONT_INFO& info,
                   CResourceObject_ScalableFont& font)
{
    const size_t at = file.Clamp(table.Offset);
    // The line gap goes first here, though the file stores it after the ascender and descender.
    font.SetLineMetrics(static_cast<float>(file.S16(at + 8)), static_cast<float>(file.S16(at + 4)),
                        static_cast<float>(file.S16(at + 6)));
    info.NumLongMetrics = file.U16(at + 34);
}

void ReadMaxPTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, FONT_INFO& info)
{
    // An offset past the end is clamped, so the count then reads as zero and no glyphs are made.
    info.NumGlyphs = file.U16(file.Clamp(table.Offset) + 4);
}

void ReadLocaTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, FONT_INFO& info)
{
    // Only the start is noted. The entries are read glyph by glyph later, when their width is
    // known from "head".
    info.Locations = file.Clamp(table.Offset);
    info.HasLocations = true;
}

// Offset of a glyph from the start of "glyf". Short entries hold half the offset, so a stored
// 0x0123 means byte 0x0246; long entries hold it as it is.
size_t GlyphLocation(const CFontBytes& file, const FONT_INFO& info, unsigned int glyph)
{
    return info.LongOffsets ? file.U32(info.Locations + 4 * static_cast<size_t>(glyph))
                            : 2 * static_cast<size_t>(file.U16(info.Locations + 2 * static_cast<size_t>(glyph)));
}

// Format 0 and 6 maps; the last one in record order wins.
void ReadCharacterMapTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file,
                           CResourceObject_ScalableFont& font)
{
    const size_t at = file.Clamp(table.Offset);
    const unsigned int count = file.U16(at + 2);
    // A record is 8 bytes after a 4-byte table header, with the subtable's offset in its last
    // four. The second condition ends the loop at the end of the file, whatever count is claimed.
    for (unsigned int i = 0; i < count && at + 4 + 8 * static_cast<size_t>(i) < file.Size(); ++i)
    {
        // Subtable offsets count from the start of "cmap", not of the file.
        const size_t sub = file.Clamp(at + file.U32(at + 4 + 8 * static_cast<size_t>(i) + 4));
        const unsigned int format = file.U16(sub);
        std::vector<unsigned short> map;
        if (format == 0)
        {
            map.resize(256);
            for (unsigned int c = 0; c < 256; ++c)
                map[c] = static_cast<unsigned short>(file.U8(sub + 6 + c));
        }
        else if (format == 6)
        {
            const unsigned int first = file.U16(sub + 6), entries = file.U16(sub + 8);
            // The map is indexed by character code from zero, so codes below the first one are
            // filled with glyph 0. A first code of 32 with 95 entries gives 127 elements, the last
            // for code 126.
            map.assign(first + entries, 0);
            for (unsigned int k = 0; k < entries; ++k)
                map[first + k] = static_cast<unsigned short>(file.U16(sub + 10 + 2 * static_cast<size_t>(k)));
        }
        else
            continue;
        font.SetCharacterToGlyphMapping(map);
    }
}

// A point in font units. One that is not on the curve is the control point of a quadratic.
struct SPoint
{
    float X = 0.0f, Y = 0.0f;
    bool OnCurve = false;
};

// Between two control points in a row the format implies a point on the curve, halfway: (0, 0) and
// (10, 4) give (5, 2).
C2DVector Mid(const SPoint& a, const SPoint& b)
{
    return C2DVector((a.X + b.X) * 0.5f, (a.Y + b.Y) * 0.5f);
}

C2DVector At(const SPoint& p)
{
    return C2DVector(p.X, p.Y);
}

// One contour from point first to point last (inclusive) as a closed sub-path.
void AddContour(const std::vector<SPoint>& points, size_t first, size_t last, C2DVectorGraphicsPath& outline)
{
    const SPoint& start = points[first];
    const SPoint& end = points[last];
    // The path must begin on the curve. If the first point is a control point, the last point
    // serves when it is on the curve, otherwise the implied point between the two.
    outline.StartPath(start.OnCurve ? At(start) : (end.OnCurve ? At(end) : Mid(end, start)));
    // Draws what ends at the current point. A control point after a curve point draws nothing yet,
    // since the next call uses it as its previous point. For the points on, off, off, on this
    // gives two quadratics that meet at the midpoint of the two control points.
    auto segment = [&](const SPoint& previous, const SPoint& current) {
        if (current.OnCurve)
        {
            if (previous.OnCurve)
                outline.LineTo(At(current));
            else
                outline.QuadraticTo(At(current), At(previous));
        }
        else if (!previous.OnCurve)
            outline.QuadraticTo(Mid(previous, current), At(previous));
    };
    for (size_t i = first + 1; i <= last; ++i)
        segment(points[i - 1], points[i]);
    // Closes the contour from its last point back to its first. When both are control points, the
    // curve ends at the implied point where the path began.
    segment(end, start);
    outline.EndPath();
}

// Real fonts spend a few bytes on every point; glyphs that share their data through "loca" could otherwise turn a
// small file into outlines of any size.
const size_t PointsPerFileByte = 16;

// A simple glyph's points from its flags and coordinate deltas; false when its contour ends are not in order or its
// points exceed what is left of the budget.
bool ReadSimpleGlyph(const CFontBytes& file, size_t at, int contours, size_t& pointBudget, CScalableGlyph& glyph)
{
    // The caller passes a count above zero, which ends.back() below relies on.
    std::vector<size_t> ends(static_cast<size_t>(contours));
    // The glyph header is 10 bytes: the contour count and four box values of 2 bytes each.
    size_t pos = at + 10;
    for (int c = 0; c < contours; ++c, pos += 2)
    {
        ends[c] = file.U16(pos);
        // Ends must rise strictly. That gives each contour at least one point and makes the last
        // end the highest index, so AddContour stays inside the points.
        if (c > 0 && ends[c] <= ends[c - 1])
            return false;
    }
    if (pos >= file.Size())
        return false;
    pos += 2 + file.U16(pos); // instructions, skipped
    const size_t count = ends.back() + 1;
    // Tested before the arrays are made, so a refused glyph costs no memory for its points.
    if (count > pointBudget)
        return false;
    // The budget is shared by all glyphs of the font, and points stay spent even if the glyph
    // fails further on.
    pointBudget -= count;
    std::vector<unsigned char> flags;
    flags.reserve(count);
    while (flags.size() < count && pos < file.Size())
    {
        const unsigned char flag = static_cast<unsigned char>(file.U8(pos++));
        flags.push_back(flag);
        // The next byte says how many more points have the same flags: a repeat of 3 covers four
        // points in all.
        if (flag & 0x08)
        {
            // A repeat that runs past the last point is cut there.
            for (unsigned int r = file.U8(pos++); r > 0 && flags.size() < count; --r)
                flags.push_back(flag);
        }
    }
    if (flags.size() < count)
        return false;
    std::vector<SPoint> points(count);
    // All x deltas are stored before the y deltas, so the axes take one pass each and pos runs on
    // from the first into the second.
    for (int axis = 0; axis < 2; ++axis)
    {
        const unsigned char shortBit = axis == 0 ? 0x02 : 0x04, sameBit = axis == 0 ? 0x10 : 0x20;
        int value = 0;
        for (size_t i = 0; i < count; ++i)
        {
            // The second bit changes meaning with the first. For a one-byte delta it is the sign,
            // set for plus: a byte of 5 without it moves by -5. Without the short bit, it means
            // the coordinate repeats and no bytes are stored; if it is clear too, a signed 16-bit
            // delta follows.
            if (flags[i] & shortBit)
            {
                const int delta = static_cast<int>(file.U8(pos++));
                value += (flags[i] & sameBit) ? delta : -delta;
            }
            else if (!(flags[i] & sameBit))
            {
                value += file.S16(pos);
                pos += 2;
            }
            (axis == 0 ? points[i].X : points[i].Y) = static_cast<float>(value);
            points[i].OnCurve = (flags[i] & 0x01) != 0;
        }
    }
    size_t first = 0;
    for (size_t end : ends)
    {
        AddContour(points, first, end, glyph.Outline);
        first = end + 1;
    }
    return true;
}

void ReadGlyphTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, const FONT_INFO& info,
                    CResourceObject_ScalableFont& font)
{
    if (!info.HasLocations)
        return;
    std::vector<CScalableGlyph> glyphs(info.NumGlyphs);
    const size_t base = file.Clamp(table.Offset);
    // A font file of 1000 bytes may yield 16000 points over all its glyphs.
    size_t pointBudget = PointsPerFileByte * file.Size();
    for (unsigned int i = 0; i < info.NumGlyphs; ++i)
    {
        // "loca" has one entry more than there are glyphs, so the last glyph also has a following
        // offset to compare with.
        const size_t from = GlyphLocation(file, info, i), to = GlyphLocation(file, info, i + 1);
        // Equal offsets mean a glyph without data, such as a space. It keeps its default entry, so
        // that indices still agree with the character map and "hmtx".
        if (from == to || base + from >= file.Size())
            continue;
        const size_t at = base + from;
        CScalableGlyph& glyph = glyphs[i];
        // Negative for a composite glyph and positive for a simple one.
        const int contours = file.S16(at);
        glyph.XMin = static_cast<float>(file.S16(at + 2));
        glyph.YMin = static_cast<float>(file.S16(at + 4));
        glyph.XMax = static_cast<float>(file.S16(at + 6));
        glyph.YMax = static_cast<float>(file.S16(at + 8));
        // Composite glyphs keep their box and no outline.
        if (contours > 0 && !ReadSimpleGlyph(file, at, contours, pointBudget, glyph))
            glyph.Outline = C2DVectorGraphicsPath();
    }
    // Swapped in only when complete; ReadHmtxTable then reaches the same glyphs through the font.
    font.GetGlyphs().swap(glyphs);
}

// Glyphs past the long metrics share the last advance and take their side bearing from the array that follows.
void ReadHmtxTable(const TT_TABLE_DIRECTORY& table, const CFontBytes& file, const FONT_INFO& info,
                   CResourceObject_ScalableFont& font)
{
    const size_t at = file.Clamp(table.Offset);
    std::vector<CScalableGlyph>& glyphs = font.GetGlyphs();
    const size_t count = glyphs.size();
    float advance = 0.0f;
    // Without long metrics there is no advance to share, so the glyphs keep their defaults.
    for (size_t j = 0; j < count && info.NumLongMetrics > 0; ++j)
    {
        CScalableGlyph& glyph = glyphs[j];
        // Long metrics are 4 bytes, an advance and a bearing; the bearings after them are 2 bytes
        // each. With 3 long metrics, glyph 5 reads its bearing at 4 * 3 + 2 * 2 = 16 and keeps the
        // advance of glyph 2.
        if (j < info.NumLongMetrics)
        {
            advance = static_cast<float>(file.U16(at + 4 * j));
            glyph.LeftSideBearing = static_cast<float>(file.S16(at + 4 * j + 2));
        }
        else
            glyph.LeftSideBearing = static_cast<float>(
                file.S16(at + 4 * static_cast<size_t>(info.NumLongMetrics) + 2 * (j - info.NumLongMetrics)));
        glyph.AdvanceWidth = advance;
    }
}
} // namespace

// [SECTION] CFileReader_TTF

CFileReader_TTF::CFileReader_TTF()
{
    AddSupportedReadFormat("ttf");
    AddOutputClass(Class_CResourceObject_ScalableFont);
}

CResourceObject* CFileReader_TTF::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    const CFontBytes data(bytes);
    auto* font = new CResourceObject_ScalableFont(CResourceObject::GetResourceNameForFile(file));
    RQWarning(data.U16(0) >= 1, "ttOffsetTable->MajorVersion>=1", __FILE__, __LINE__, "Assert!");
    // Only the entries the file holds whole.
    const unsigned int listed = data.U16(4);
    // The directory starts after 12 bytes and has 16 bytes per entry: a 65-byte file holds 3 whole
    // entries. The size test keeps the unsigned subtraction from wrapping, and the limit keeps the
    // tag copy below inside the buffer.
    const unsigned int held = static_cast<unsigned int>(bytes.size() > 12 ? (bytes.size() - 12) / 16 : 0);
    std::vector<TT_TABLE_DIRECTORY> entries(listed < held ? listed : held);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const size_t at = 12 + 16 * i;
        std::memcpy(entries[i].Tag, &bytes[at], 4);
        entries[i].CheckSum = data.U32(at + 4);
        entries[i].Offset = data.U32(at + 8);
        entries[i].Length = data.U32(at + 12);
    }
    // A file shorter than its table directory and tables claim is read as far as it goes, and reported.
    unsigned long long needed = 12ull + 16ull * listed;
    // The furthest table end counts, not the sum of lengths. It is computed in 64 bits, so a large
    // offset plus length cannot wrap.
    for (const TT_TABLE_DIRECTORY& entry : entries)
        needed = std::max(needed, static_cast<unsigned long long>(entry.Offset) + entry.Length);
    if (bytes.size() < needed)
        CLogOutput::Printf("WARNING: font file '%s' is cut short: it holds %zu of its %llu bytes\n",
                           file.GetFullPathName().c_str(), bytes.size(), needed);
    FONT_INFO info;
    // One slot shared by all lookups: each successful find overwrites it, so a table must be read
    // before the next find.
    TT_TABLE_DIRECTORY table;
    const unsigned int count = static_cast<unsigned int>(entries.size());
    auto find = [&](const char* tag) { return GetTableDirectryInfo(tag, entries.data(), count, &table); };
    if (find("cmap"))
        ReadCharacterMapTable(table, data, *font);
    if (find("head"))
        ReadHeadTable(table, data, info, *font);
    if (find("hhea"))
        ReadHheaTable(table, data, info, *font);
    if (find("maxp"))
        ReadMaxPTable(table, data, info);
    if (find("loca"))
        ReadLocaTable(table, data, info);
    if (find("glyf"))
        ReadGlyphTable(table, data, info, *font);
    if (find("hmtx"))
        ReadHmtxTable(table, data, info, *font);
    return font;
}
