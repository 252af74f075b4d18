#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"
#include "framework/io/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char* const SourceFile = "library\\src\\framework\\io\\FileReaders\\FileReader_MeshVertexColors";

// The colour layouts of the format: F = 1 four floats, F = 2 four bytes; 0 for any other.
unsigned int ElementSize(unsigned int format)
{
    return format == 1 ? 16u : format == 2 ? 4u : 0u;
}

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

CResourceObject* CFileReader_MeshVertexColors::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, nullptr, 0);
    if (!ReadTaggedFile(file, "VCOL", bytes, stream))
        return nullptr;
    // A value the data does not hold stays 0.
    unsigned int version = 0, records = 0, format = 0;
    stream >> version >> records >> format;
    const unsigned int elementSize = ElementSize(format);
    if (elementSize == 0)
    {
        RQWarning(false, "0", SourceFile, 63, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    auto* colors = new CResourceObject_SegmentedMeshColorData(CResourceObject::GetResourceNameForFile(file));
    // A record starts with its slot and chunk count; reading stops where the data ends.
    for (unsigned int r = 0; r < records && stream.GetRemaining() >= 8; ++r)
    {
        unsigned int slot = 0, chunks = 0;
        stream >> slot >> chunks;
        // The slot list grows to the slot: a slot past anything the file could fill is not believed.
        if (slot > stream.GetSize())
        {
            CLogOutput::OutputString(CString::Printf("WARNING: %s names sub-mesh %u, past what it can hold\n",
                                                     file.GetRelativePathName(false).c_str(), slot));
            break;
        }
        // Every chunk starts with its 4-byte count.
        chunks = std::min(chunks, stream.GetRemaining() / 4);
        auto* data = new CResourceObject_MeshColorData(CString());
        data->SetNumChunks(chunks);
        colors->AddSubMesh(slot, data, 0);
        for (unsigned int j = 0; j < chunks; ++j)
        {
            unsigned int count = 0;
            stream >> count;
            count = std::min(count, stream.GetRemaining() / elementSize);
            CVertexBuffer& buffer = data->GetChunk(j)->VertexBuffer;
            buffer.Lock();
            buffer.SetFormat(CVertexFormat((format == 1 ? VFT_Float : VFT_UByte) << VFF_ColorTypeShift));
            buffer.Reallocate(count);
            if (count > 0)
                stream.Read(buffer.GetRawVertexPtr(), count * elementSize);
            buffer.Unlock();
        }
    }
    return colors;
}

bool CFileReader_MeshVertexColors::WriteFile(const CFile& file, const CResourceObject_SegmentedMeshColorData& data)
{
    const CResourceObject_MeshColorData* first = data.GetSubMesh(0);
    if (data.GetNumSubMeshes() == 0 || !first || first->GetNumMeshChunks() == 0)
        return false;
    // Four floats (1) or four bytes (2) per vertex, as the first chunk holds them; anything else writes no colours.
    const unsigned type = first->GetChunk(0)->VertexBuffer.GetFormat().GetColorType();
    const uint32_t format = type == VFT_UByte ? 2 : (type == VFT_Float ? 1 : 0);
    const size_t elementSize = ElementSize(format);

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
    return WriteWholeFile(file, bytes.data(), bytes.size());
}
