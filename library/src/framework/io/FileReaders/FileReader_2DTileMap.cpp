#include "framework/io/FileReaders/FileReader_2DTileMap.h"

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/io/ByteStream.h"

#include <algorithm>
#include <vector>

namespace
{
const unsigned int HeaderSize = 20;
} // namespace

CFileReader_2DTileMap::CFileReader_2DTileMap()
{
    AddSupportedReadFormat("tlmp");
    AddSupportedWriteFormat("tlmp");
    AddOutputClass(Class_CResourceObject_2DTileMap);
}

CResourceObject* CFileReader_2DTileMap::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes) || bytes.size() < HeaderSize)
        return nullptr;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Magic and header size are not checked; the version only chooses the width of the path characters.
    unsigned int headerSize = 0, version = 0, sheets = 0;
    unsigned short width = 0, height = 0;
    stream.SetPosition(4);
    stream >> headerSize >> version >> sheets >> width >> height;
    // Cells are 4 bytes and come after the sheet entries, which take at least 4 bytes each: a grid whose cells could
    // not be there is refused before any sheet is loaded.
    const unsigned long long entryBytes = std::min<unsigned long long>(sheets, stream.GetRemaining() / 4) * 4ull;
    if (!GridFitsItsFile(file, width, height, (stream.GetRemaining() - entryBytes) / 4))
        return nullptr;
    auto* map = new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(file));
    const unsigned int unit = version == 1 ? 2 : 1;
    // Every entry takes at least its 4-byte length.
    for (unsigned int i = 0; i < sheets && stream.GetRemaining() >= 4; ++i)
    {
        unsigned int length = 0;
        stream >> length;
        // The slot exists even when it stays empty, so that the map writes the same slots again.
        map->SetTileSheet(i, nullptr);
        if (length == 0)
            continue;
        const unsigned int start = stream.GetPosition();
        CString path;
        stream.ReadString(path, unit == 2, length);
        // A zero inside the path ends it early; the next entry still starts after all L characters.
        const unsigned int left = (stream.GetSize() - start) / unit;
        stream.SetPosition(start + std::min(length, left) * unit);
        if (path.empty())
            continue;
        auto* sheet = static_cast<CResourceObject_2DTileSheet*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_2DTileSheet, true));
        if (sheet)
            map->SetTileSheet(i, sheet);
    }
    map->SetSize(width, height);
    // Cells that are not there stay empty.
    const size_t start = stream.GetPosition();
    const size_t cells = std::min(static_cast<size_t>(width) * height, (bytes.size() - start) / 4);
    for (size_t c = 0; c < cells; ++c)
    {
        const unsigned char* cell = &bytes[start + c * 4];
        CResourceObject_2DTileMap::CTile& tile =
            map->GetTile(static_cast<unsigned int>(c % width), static_cast<unsigned int>(c / width));
        tile.SheetIndex = cell[0];
        tile.TileIndex = cell[1];
        tile.Flags = static_cast<unsigned short>(cell[2] | (cell[3] << 8));
    }
    return map;
}

bool CFileReader_2DTileMap::WriteFile(const CFile& file, const CResourceObject_2DTileMap& map)
{
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
    stream.WriteString("TILM", 4);
    // Sizes past 16 bits cannot be stored: the cells that fit are written, so the file stays readable.
    const unsigned int width = std::min(map.GetWidth(), 0xFFFFu), height = std::min(map.GetHeight(), 0xFFFFu);
    stream << HeaderSize << 2u << map.GetNumTileSheets() << static_cast<unsigned short>(width)
           << static_cast<unsigned short>(height);
    for (unsigned int i = 0; i < map.GetNumTileSheets(); ++i)
    {
        const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(i);
        const CString path = sheet ? sheet->GetFileSource().GetRelativePathName(false) : CString();
        stream << path.length();
        if (!path.empty())
            stream.WriteString(path.c_str(), path.length());
    }
    // The stream grows by a little at a time: room for every cell is made at once. A map too large for one stream
    // is not written.
    const size_t cellBytes = static_cast<size_t>(width) * height * 4;
    if (cellBytes > 0xFFFFFFFFu - stream.GetPosition())
        return false;
    stream.PreallocateForWrite(static_cast<unsigned int>(cellBytes));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const CResourceObject_2DTileMap::CTile& tile = map.GetTile(x, y);
            unsigned char* cell = &row[static_cast<size_t>(x) * 4];
            cell[0] = tile.SheetIndex;
            cell[1] = tile.TileIndex;
            cell[2] = static_cast<unsigned char>(tile.Flags);
            cell[3] = static_cast<unsigned char>(tile.Flags >> 8);
        }
        stream.Write(row.data(), static_cast<unsigned int>(row.size()));
    }
    // Only what was written: the room made beforehand may be larger.
    return WriteWholeFile(file, stream.GetWriteData(), stream.GetPosition());
}
