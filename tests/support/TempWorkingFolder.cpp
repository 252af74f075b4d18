/*
 * Gives a test a fresh temporary folder as its working folder and HOME, and puts the previous
 * state back on destruction. The working folder and environment belong to the whole process, so
 * nested instances must end in reverse order of creation. A count of live instances lets other
 * code insist that one is in place.
 */
#include "support/TempWorkingFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

int CTempWorkingFolder::Active = 0;

void RequireTempWorkingFolder()
{
    if (!CTempWorkingFolder::IsActive())
        throw std::logic_error("a test framework needs a temporary folder (CTempWorkingFolder) in place");
}

CTempWorkingFolder::CTempWorkingFolder()
{
    char previous[4096];
    if (getcwd(previous, sizeof(previous)))
        PreviousFolder = previous;
    if (const char* home = std::getenv("HOME"))
    {
        // The flag tells an unset variable from one set to an empty text, so the destructor can
        // restore either.
        HadHome = true;
        PreviousHome = home;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"))
    {
        HadDataHome = true;
        PreviousDataHome = data;
    }
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "enginetest_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // Symbolic links are resolved, so Root matches what getcwd reports after the chdir.
    Root = fs::canonical(pattern).string();
    HomeFolder = Root + "/home";
    fs::create_directories(HomeFolder);
    if (chdir(Root.c_str()) != 0)
        throw std::runtime_error("chdir failed");
    setenv("HOME", HomeFolder.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    ++Active;
}

CTempWorkingFolder::~CTempWorkingFolder()
{
    --Active;
    if (!PreviousFolder.empty() && chdir(PreviousFolder.c_str()) != 0)
        std::perror("chdir");
    if (HadHome)
        setenv("HOME", PreviousHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (HadDataHome)
        setenv("XDG_DATA_HOME", PreviousDataHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // The error_code overload reports a failed removal without throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    fs::remove_all(Root, ignored);
}

std::string CTempWorkingFolder::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    // An absolute path here would replace Root instead of being appended to it.
    const fs::path path = fs::path(Root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string CTempWorkingFolder::WriteFile(const std::string& relative, const std::string& text) const
{
    return WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> CTempWorkingFolder::ReadFile(const std::string& path)
{
    // A file that does not open yields an empty vector, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
