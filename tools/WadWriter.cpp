#include "WadWriter.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

const char CWadWriter::PackageKey[] = "Tw8qLm2Zr6Xc1Vb9Nd4Hs7Kf0Gy3Jp5Ue8Wa2Ri6Qo!";

namespace
{
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(packedSize);
    return packed;
}
}  // namespace

void CWadWriter::Add(const std::string& name, const std::vector<uint8_t>& data, EWadEntryMode mode)
{
    Entries.push_back({name, data, mode});
}

void CWadWriter::Add(const std::string& name, const std::string& text, EWadEntryMode mode)
{
    Add(name, std::vector<uint8_t>(text.begin(), text.end()), mode);
}

void CWadWriter::PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void CWadWriter::Scramble(std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<uint8_t>(PackageKey[i % PackageKeyLength]);
}

std::vector<uint8_t> CWadWriter::Build(SLayout* layout) const
{
    std::vector<std::vector<uint8_t>> stored;
    stored.reserve(Entries.size());
    size_t tableSize = 20;
    for (const SEntry& entry : Entries)
    {
        if (entry.Mode == EWadEntryMode::Stored)
            stored.push_back(entry.Data);
        else
        {
            stored.push_back(Compress(entry.Data));
            if (entry.Mode == EWadEntryMode::CompressedScrambled)
                Scramble(stored.back());
        }
        tableSize += 4 + entry.Name.size() + 16;
    }

    size_t total = tableSize;
    for (const std::vector<uint8_t>& bytes : stored)
        total += bytes.size();
    if (total > 0xFFFFFFFFu)
        throw std::runtime_error("package larger than 4 GiB");

    std::vector<uint8_t> out;
    out.reserve(total);
    AppendU32(out, Magic);
    AppendU32(out, 2);
    AppendU32(out, static_cast<uint32_t>(Entries.size()));
    AppendU32(out, static_cast<uint32_t>(total));
    AppendU32(out, 0);

    if (layout)
        *layout = SLayout();
    size_t dataOffset = tableSize;
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        const SEntry& entry = Entries[i];
        if (layout)
        {
            layout->RecordOffsets.push_back(out.size());
            layout->DataOffsets.push_back(dataOffset);
        }
        AppendU32(out, static_cast<uint32_t>(entry.Name.size()));
        out.insert(out.end(), entry.Name.begin(), entry.Name.end());
        AppendU32(out, static_cast<uint32_t>(dataOffset));
        AppendU32(out, static_cast<uint32_t>(entry.Data.size()));
        AppendU32(out, static_cast<uint32_t>(stored[i].size()));
        uint32_t flags = entry.Mode == EWadEntryMode::Stored ? 0u : entry.Mode == EWadEntryMode::Compressed ? 1u : 3u;
        AppendU32(out, flags);
        dataOffset += stored[i].size();
    }
    for (const std::vector<uint8_t>& bytes : stored)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

bool CWadWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
