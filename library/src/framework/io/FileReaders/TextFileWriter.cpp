#include "framework/io/FileReaders/TextFileWriter.h"

#include "framework/io/File.h"

#include <cstdarg>
#include <cstdio>

void CTextFileWriter::Line(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof(buffer)))
    {
        const size_t at = Text.size();
        Text.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(&Text[at], static_cast<size_t>(length) + 1, format, again);
        Text.resize(at + static_cast<size_t>(length));
    }
    else if (length > 0)
    {
        Text.append(buffer, static_cast<size_t>(length));
    }
    va_end(again);
}

bool CTextFileWriter::WriteTo(const CFile& file) const
{
    file.ValidatePath();
    CFile target(file);
    FILE* handle = nullptr;
    if (!target.Open(&handle, CFile::OpenMode_WriteBinary) || !handle)
    {
        target.Close();
        return false;
    }
    const bool written = Text.empty() || std::fwrite(Text.data(), Text.size(), 1, handle) == 1;
    target.Close();
    return written;
}
