#include "fuzz/FuzzTargets.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace
{
int OpenForWriting(char const* path)
{
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
} // namespace

// Runs for every input: a plain descriptor, and the folders made only when the file cannot be opened, since a stream's
// buffer and the folder checks cost more than writing a small input.
bool FuzzWriteFile(char const* relative, uint8_t const* data, size_t size)
{
    int file = OpenForWriting(relative);
    if (file < 0 && errno == ENOENT)
    {
        std::filesystem::path const path(relative);
        std::error_code error;
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), error);
        file = OpenForWriting(relative);
    }
    if (file < 0)
        return false;
    size_t written = 0;
    while (written < size)
    {
        ssize_t const count = ::write(file, data + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<size_t>(count);
    }
    return ::close(file) == 0 && written == size;
}
