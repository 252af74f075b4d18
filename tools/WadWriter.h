// Builds .wad resource packages (version 2) in memory and on disk. A build-time tool shared by the package program and
// the tests; the engine itself only reads packages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EWadEntryMode
{
    Stored,              // the file's bytes as they are
    Compressed,          // a zlib stream (the format of zlib's compress)
    CompressedScrambled  // a zlib stream XORed with the package key
};

class CWadWriter
{
public:
    // Where the fields of a built package lie, so tests can damage them on purpose.
    struct SLayout
    {
        std::vector<size_t> RecordOffsets;  // start of each entry record (its name length field)
        std::vector<size_t> DataOffsets;    // start of each entry's bytes
    };

    static const char PackageKey[];
    static const uint32_t PackageKeyLength = 43;
    static const uint32_t Magic = 0x32444157;  // "WAD2"

    // Names are written as given: relative to the working folder ("resources/x/a.xml") or starting with "~".
    void Add(const std::string& name, const std::vector<uint8_t>& data, EWadEntryMode mode);
    void Add(const std::string& name, const std::string& text, EWadEntryMode mode);

    std::vector<uint8_t> Build(SLayout* layout = nullptr) const;
    bool WriteFile(const std::string& path) const;

    size_t GetEntryCount() const { return Entries.size(); }

    static void PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
    static void Scramble(std::vector<uint8_t>& bytes);

private:
    struct SEntry
    {
        std::string Name;
        std::vector<uint8_t> Data;
        EWadEntryMode Mode;
    };
    std::vector<SEntry> Entries;
};
