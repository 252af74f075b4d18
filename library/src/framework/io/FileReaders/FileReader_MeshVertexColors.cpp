#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"

#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
void AppendU32(std::vector<unsigned char>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
} // namespace

CFileReader_MeshVertexColors::CFileReader_MeshVertexColors()
{
    AddSupportedReadFormat("vcol");
    AddSupportedWriteFormat("vcol");
    AddOutputClass(Class_CResourceObject_SegmentedMeshColorData);
}

CResourceObject* CFileReader_MeshVertexColors::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_MeshVertexColors::WriteFile(const CFile& file, const CResourceObject_SegmentedMeshColorData& data)
{
    const CResourceObject_MeshColorData* first = data.GetSubMesh(0);
    if (data.GetNumSubMeshes() == 0 || !first || first->GetNumMeshChunks() == 0)
        return false;
    // Four floats (1) or four bytes (2) per vertex, as the first chunk holds them; anything else writes no colours.
    const unsigned type = first->GetChunk(0)->VertexBuffer.GetFormat().GetColorType();
    const uint32_t format = type == VFT_UByte ? 2 : (type == VFT_Float ? 1 : 0);
    const size_t elementSize = format == 2 ? 4 : (format == 1 ? 16 : 0);

    std::vector<unsigned char> bytes = {'V', 'C', 'O', 'L'};
    AppendU32(bytes, 1);
    AppendU32(bytes, data.GetNumSubMeshes());
    AppendU32(bytes, format);
    for (unsigned slot = 0; slot < data.GetNumSubMeshes(); ++slot)
    {
        const CResourceObject_MeshColorData* colors = data.GetSubMesh(slot);
        const unsigned chunks = colors ? colors->GetNumMeshChunks() : 0;
        AppendU32(bytes, slot);
        AppendU32(bytes, chunks);
        for (unsigned c = 0; c < chunks; ++c)
        {
            const CVertexBuffer& buffer = colors->GetChunk(c)->VertexBuffer;
            const unsigned count = buffer.GetSize();
            AppendU32(bytes, count);
            const CVertexFormat& layout = buffer.GetFormat();
            const unsigned char* memory = buffer.GetRawVertexPtr();
            // Only a chunk whose colours have the file's element type can be copied as they lie.
            const bool matches = memory && layout.GetColorType() == type && layout.HasColor();
            for (unsigned v = 0; v < count; ++v)
            {
                const size_t at = bytes.size();
                bytes.resize(at + elementSize, 0);
                if (matches && elementSize)
                    std::memcpy(&bytes[at],
                                memory + static_cast<size_t>(v) * layout.GetVertexSize() + layout.GetColorOffset(),
                                elementSize);
            }
        }
    }
    file.ValidatePath();
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), handle);
    std::fclose(handle);
    return true;
}
