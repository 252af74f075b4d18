// Every saved fuzz input (seeds and the inputs that once found a fault) replayed through its target in this build,
// each in a buffer of exactly its size.

#include "fuzz/FuzzTargets.h"

#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include "framework/game/GameFramework.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class FuzzReplay : public testing::TestWithParam<SFuzzTarget>
{
};
} // namespace

void PrintTo(SFuzzTarget const& target, std::ostream* out)
{
    *out << target.Name;
}

namespace
{

std::vector<fs::path> Corpus(char const* target)
{
    std::vector<fs::path> files;
    for (fs::directory_entry const& entry : fs::directory_iterator(fs::path(TEST_DATA_DIR) / "fuzz" / target))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST_P(FuzzReplay, EverySavedInputRunsClean)
{
    SFuzzTarget const& target = GetParam();
    std::vector<fs::path> const files = Corpus(target.Name);
    ASSERT_FALSE(files.empty()) << "no inputs in tests/data/fuzz/" << target.Name;
    for (fs::path const& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        std::vector<char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the HTTP target may name a web address, and it keeps the request on the machine.
        if (std::string(target.Name) != "http_reply")
        {
            ASSERT_EQ(std::search(bytes.begin(), bytes.end(), "://", "://" + 3), bytes.end())
                << "a saved input names a web address, which a reader would fetch";
        }
        // Nothing readable after the input: the sanitizer sees a read past its end.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        CTempWorkingFolder folder;
        CaptureStdoutOf([&] {
            if (target.NeedsFramework)
                NewTestFramework();
            target.Entry(exact.get(), bytes.size());
            CGameFramework::Game = nullptr;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(FuzzTargets),
                         [](testing::TestParamInfo<SFuzzTarget> const& info) { return std::string(info.param.Name); });
