/*
 * Each Line call appends printf-style text to one string, adding no newline of its own, and
 * WriteTo passes the whole string on.
 */
#include "framework/io/FileReaders/TextFileWriter.h"

#include "framework/io/FileReaders/FileReader.h"

#include <cstdarg>
#include <cstdio>

void CTextFileWriter::Line(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof(buffer)))
    {
        const size_t at = Text.size();
        // For 128 characters the stack buffer lacks room for the terminator: 129 bytes are added
        // here and the last is cut off below.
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
    return CFileReader::WriteWholeFile(file, Text.data(), Text.size());
}
