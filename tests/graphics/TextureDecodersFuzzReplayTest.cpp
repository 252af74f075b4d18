// Every saved input of the texture decoders' fuzz entry (tests/fuzz/TextureDecodersFuzz.cpp) replayed in this build,
// each in a buffer of exactly its size.

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// Feeds each regular file of the saved-input folder to the decoders' fuzz function and swallows
// what it prints. The returned value is not checked, so a bad input shows as a crash or a
// sanitizer report under that file's trace.
int FuzzTextureDecoders(uint8_t const* data, size_t size);

namespace
{
TEST(TextureDecodersFuzzReplay, EverySavedInputRunsClean)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TEST_DATA_DIR) / "fuzz" / "texture_decoders"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An allocation of exactly the input's size lets a sanitizer catch the first byte read
        // past it. An empty file still gets one byte, but is passed with size 0.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        CaptureStdoutOf([&] { FuzzTextureDecoders(exact.get(), bytes.size()); });
    }
}
} // namespace
