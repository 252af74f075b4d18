/*
 * Cuts a text into lines in place and hands them out as raw text, as tokens or as a transform.
 * Open and SetText fill the buffer and the table of line starts. Every read then moves the same
 * cursor forward, so a line taken through one method is gone for the others. Tokens belongs to the
 * latest split, so its values must be used before the next line is split.
 */
#include "framework/io/FileReaders/AsciiLineReader.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/core/StringUtil.h"
#include "framework/io/FileReaders/FileReader.h"
#include "framework/math/EulerRotation.h"

#include <cmath>
#include <cstring>

bool CAsciiLineReader::Open(const CFile& file)
{
    std::vector<unsigned char> bytes;
    if (!CFileReader::ReadWholeFile(file, bytes))
        return false;
    SetText(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    return true;
}

void CAsciiLineReader::SetText(const char* text, unsigned int size)
{
    // The text ends at its first NUL; every line break becomes the end of its line.
    const char* end = size > 0 ? static_cast<const char*>(std::memchr(text, 0, size)) : nullptr;
    Text.assign(text, end ? end : text + size);
    // Ends the last line when the text has no closing line break; the loop below stops short of
    // it.
    Text.push_back('\0');
    LineStarts.clear();
    NextLine = 0;
    bool inLine = false;
    // A start is noted only at the first character after a break: "a\r\n\nb" gives the starts 0
    // and 4, and the empty line between them leaves none.
    for (unsigned int i = 0; i + 1 < Text.size(); ++i)
    {
        if (Text[i] == '\r' || Text[i] == '\n')
        {
            Text[i] = '\0';
            inLine = false;
        }
        else if (!inLine)
        {
            LineStarts.push_back(i);
            inLine = true;
        }
    }
}

const char* CAsciiLineReader::ReadLine()
{
    if (NextLine >= LineStarts.size())
        return nullptr;
    // The pointer goes into Text, so it holds only until the next SetText.
    return Text.data() + LineStarts[NextLine++];
}

int CAsciiLineReader::ReadTokens()
{
    const char* line = ReadLine();
    return line ? CStringUtil::tokenise(line, Tokens) : -1;
}

int CAsciiLineReader::ReadTokenLine()
{
    int count = 0;
    // Skips lines without tokens; the -1 at the end of the text is not 0, so it ends the loop too.
    while ((count = ReadTokens()) == 0)
    {
    }
    return count;
}

int CAsciiLineReader::TokenInt(int index) const
{
    return STRING_TO_INT(Token(index).c_str());
}

float CAsciiLineReader::TokenFloat(int index) const
{
    return STRING_TO_FLOAT(Token(index).c_str());
}

// Each line is stored as soon as it is read, so a false result can leave some of the outputs
// already changed. A keyword may repeat, and the later line wins.
bool CAsciiLineReader::ReadTransform(C3DVector& translation, CQuaternion& rotation, C3DVector& scale,
                                     bool normaliseRotation)
{
    for (int line = 0; line < 3; ++line)
    {
        const int count = ReadTokenLine();
        if (count < 0)
            return false;
        if (TokenIs(0, "trans") && count >= 4)
            translation = C3DVector(TokenFloat(1), TokenFloat(2), TokenFloat(3));
        else if (TokenIs(0, "rot") && count >= 5)
        {
            CQuaternion read(TokenFloat(1), TokenFloat(2), TokenFloat(3), TokenFloat(4));
            const float squared = read.X * read.X + read.Y * read.Y + read.Z * read.Z + read.W * read.W;
            if (normaliseRotation && squared != 0.0f && squared != 1.0f)
            {
                // For example 0 0 0 2 has the squared length 4, so it is divided by 2 and becomes
                // 0 0 0 1.
                const float length = std::sqrt(squared);
                read = CQuaternion(read.X / length, read.Y / length, read.Z / length, read.W / length);
            }
            rotation = read;
        }
        else if (TokenIs(0, "rot") && count == 4)
            rotation = CQuaternion(CEulerRotation(TokenFloat(1), TokenFloat(2), TokenFloat(3)));
        else if (TokenIs(0, "scale") && count >= 4)
            scale = C3DVector(TokenFloat(1), TokenFloat(2), TokenFloat(3));
        else
            return false;
    }
    return true;
}
