/*
 * Loads heightmaps from two forms of file and writes one of them. ReadFile looks at the first four
 * bytes: tagged files are decoded here field by field, and others go to the PNG reader, with their
 * scales taken from the path. The small helpers fix the byte order at least significant byte
 * first, so reading and writing agree whatever the machine. WriteFile must keep the same field
 * offsets and row order that ReadFile expects.
 */
#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/FileReaders/FileReader_PNG.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
const char* const SourceFile = "library\\src\\framework\\io\\FileReaders\\FileReader_Heightmap";

// The bytes 0, 1, 0, 0 give 256. The range is not checked, so callers make sure that offset + 4
// lies within the data.
uint32_t U32At(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

float FloatAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    const uint32_t bits = U32At(bytes, offset);
    float value;
    // Copies the bit pattern unchanged; a cast would convert the number instead.
    std::memcpy(&value, &bits, 4);
    return value;
}

void AppendU32(std::vector<unsigned char>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void AppendFloat(std::vector<unsigned char>& bytes, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    AppendU32(bytes, bits);
}
} // namespace

CFileReader_Heightmap::CFileReader_Heightmap()
{
    AddSupportedReadFormat("hmp");
    AddSupportedWriteFormat("hmp");
    AddOutputClass(Class_CResourceObject_Heightmap);
}

// A file that cannot be opened gives false, which sends ReadFile down the binary path, where a
// failed read returns null.
bool CFileReader_Heightmap::IsOldPNGFormat(const CFile& file)
{
    // Opened through a copy, which leaves the caller's file object untouched.
    CFile source(file);
    FILE* handle = nullptr;
    if (!source.Open(&handle, CFile::OpenMode_ReadBinary) || !handle)
    {
        source.Close();
        return false;
    }
    char magic[4] = {};
    const unsigned int read = source.Read(magic, 1, 4);
    source.Close();
    return read < 4 || std::memcmp(magic, "HMAP", 4) != 0;
}

CResourceObject* CFileReader_Heightmap::ReadFile(const CFile& file) const
{
    if (IsOldPNGFormat(file))
        return ReadOldPNGStyleFile(file);
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    // Fields the file does not reach keep the header's defaults.
    CHeightmapFileHeader header;
    // Each field is read only if the data reaches its last byte: the width occupies bytes 12 to 15
    // and so needs 16 bytes.
    if (bytes.size() >= 16)
        header.Width = U32At(bytes, 12);
    if (bytes.size() >= 20)
        header.Height = U32At(bytes, 16);
    if (bytes.size() >= 24)
        header.VerticalScale = FloatAt(bytes, 20);
    if (bytes.size() >= 28)
        header.CellSize = FloatAt(bytes, 24);
    if (bytes.size() >= 32)
        header.DataFormat = U32At(bytes, 28);
    // Counts whole floats after the header, so 58 bytes hold two heights and the odd 2 bytes are
    // ignored. The comparison keeps the unsigned subtraction from wrapping on a short file.
    const size_t stored =
        bytes.size() > CHeightmapFileHeader::Size ? (bytes.size() - CHeightmapFileHeader::Size) / 4 : 0;
    // Stands before the allocation, so sizes the file cannot back never reach Resize.
    if (!GridFitsItsFile(file, header.Width, header.Height, stored))
        return nullptr;

    auto* heightmap = new CResourceObject_Heightmap(CResourceObject::GetResourceNameForFile(file));
    // A grid with no cells keeps no sizes either.
    if (header.Width > 0 && header.Height > 0)
        heightmap->Resize(header.Width, header.Height);
    heightmap->SetHorizontalScale(header.CellSize);
    heightmap->SetVerticalScale(header.VerticalScale);
    // Another data format is reported but does not stop the read; the heights are still taken as
    // floats.
    if (header.DataFormat != CHeightmapFileHeader::EHeightmapDataFormat_Float)
    {
        RQWarning(false, "header.DataFormat == CHeightmapFileHeader::EHeightmapDataFormat_Float", SourceFile, 96,
                  "Assert!");
        RQDebugBreak();
    }
    // Heights the file does not hold stay 0.
    const unsigned int width = heightmap->GetWidth();
    for (unsigned int y = 0; y < heightmap->GetHeight(); ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // Rows follow one another: with width 3, the cell x = 1, y = 2 is number 7 and starts
            // at byte 48 + 28 = 76.
            const size_t cell = static_cast<size_t>(y) * width + x;
            // Cells are visited in file order, so once one is missing all later ones are too.
            if (cell >= stored)
                return heightmap;
            heightmap->SetHeight(x, y, FloatAt(bytes, CHeightmapFileHeader::Size + cell * 4));
        }
    }
    return heightmap;
}

CResourceObject* CFileReader_Heightmap::ReadOldPNGStyleFile(const CFile& file)
{
    const CString path = file.GetFullPathName();
    std::unique_ptr<CResourceObject> image(CFileReader_PNG().ReadFile(file));
    auto* texture = dynamic_cast<CResourceObject_Texture*>(image.get());
    // The product is widened to 64 bits before it is compared. On a failure the smart pointer
    // still owns the image and frees it.
    if (!texture || static_cast<unsigned long long>(texture->GetWidth()) * texture->GetHeight() > MaxGridCells)
        return nullptr;
    image.release();
    // The heightmap holds the texture from here on.
    auto* heightmap = new CResourceObject_Heightmap(CResourceObject::GetResourceNameForFile(file), *texture);
    // These values stay when the path carries no tag.
    int verticalScale = 0, cellSize = 1;
    // Searches the whole path, folders included, and a later tag replaces an earlier one of its
    // kind. "hills_es40_ts25.hmp" gives vertical scale 40 and cell size 25.
    for (unsigned int i = 0; i < path.length(); ++i)
    {
        if (path[i] != '_' || i + 2 >= path.length() ||
            !((path[i + 1] == 'e' || path[i + 1] == 't') && path[i + 2] == 's'))
            continue;
        unsigned int end = i + 3;
        while (end < path.length() && path[end] >= '0' && path[end] <= '9')
            ++end;
        const int value = STRING_TO_INT(path.substr(i + 3, end - (i + 3)).c_str());
        (path[i + 1] == 'e' ? verticalScale : cellSize) = value;
        // Steps to the last digit, so the loop's increment lands just behind the number and finds
        // a tag that follows at once, as in "_es40_ts25".
        i = end - 1;
    }
    heightmap->SetVerticalScale(static_cast<float>(verticalScale));
    heightmap->SetHorizontalScale(static_cast<float>(cellSize));
    return heightmap;
}

bool CFileReader_Heightmap::WriteFile(const CFile& file, const CResourceObject_Heightmap& heightmap)
{
    std::vector<unsigned char> bytes = {'H', 'M', 'A', 'P'};
    AppendU32(bytes, CHeightmapFileHeader::Size);
    AppendU32(bytes, 1);
    AppendU32(bytes, heightmap.GetWidth());
    AppendU32(bytes, heightmap.GetHeight());
    AppendFloat(bytes, heightmap.GetVerticalScale());
    AppendFloat(bytes, heightmap.GetHorizontalScale());
    AppendU32(bytes, CHeightmapFileHeader::EHeightmapDataFormat_Float);
    // The eight values so far take 32 bytes; zeros fill the reserved rest up to 48, where the
    // heights must begin.
    bytes.resize(CHeightmapFileHeader::Size, 0);
    bytes.reserve(bytes.size() + static_cast<size_t>(heightmap.GetWidth()) * heightmap.GetHeight() * 4);
    // The row is the outer loop, matching the cell numbering in ReadFile.
    for (unsigned int y = 0; y < heightmap.GetHeight(); ++y)
        for (unsigned int x = 0; x < heightmap.GetWidth(); ++x)
            AppendFloat(bytes, heightmap.GetHeight(static_cast<int>(x), static_cast<int>(y)));
    return WriteWholeFile(file, bytes.data(), bytes.size());
}
