#pragma once
// Gathers the lines of a text asset file and writes them with one write. A line is as long as its text needs.

#include <string>

class CFile;

class CTextFileWriter
{
public:
    // Appends the formatted text.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Makes the file's folders and writes the whole text; false when the file cannot be opened or the write falls
    // short.
    bool WriteTo(const CFile& file) const;

    const std::string& GetText() const { return Text; }

private:
    std::string Text;
};
