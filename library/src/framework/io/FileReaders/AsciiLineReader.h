#pragma once
// The lines of an ascii asset file, one at a time. Carriage returns and line feeds both end a line, so empty lines
// never show; a NUL byte ends the text. Each reading call has its own reader, so files can be read on several
// threads at once.

#include "framework/core/BaseString.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <cstddef>
#include <vector>

class CFile;

class CAsciiLineReader
{
public:
    // Reads the whole file. False when it cannot be opened.
    bool Open(const CFile& file);
    // Takes the text as it stands.
    void SetText(const char* text, unsigned int size);

    // The next line, or null at the end of the text.
    const char* ReadLine();
    // The next line split at spaces (a double-quoted run is one token): the token count, or -1 at the end of the text.
    int ReadTokens();
    // The next line that has tokens: its token count, or -1 at the end of the text.
    int ReadTokenLine();
    // The next three lines that have tokens, in any order: "trans" x y z, "rot" x y z w (scaled to unit length when
    // asked, unless its squared length is exactly 0 or 1), "rot" yaw pitch roll in radians, "scale" x y z. What a
    // line does not set stays. False at a line of any other form or the end of the text.
    bool ReadTransform(C3DVector& translation, CQuaternion& rotation, C3DVector& scale, bool normaliseRotation);
    // Lines not taken yet.
    unsigned int GetLinesLeft() const { return static_cast<unsigned int>(LineStarts.size()) - NextLine; }

    // The tokens of the last line split; only the first token count of them belong to it.
    const CString& Token(int index) const { return Tokens[static_cast<size_t>(index)]; }
    bool TokenIs(int index, const char* keyword) const { return Tokens[static_cast<size_t>(index)] == keyword; }
    int TokenInt(int index) const;
    float TokenFloat(int index) const;

private:
    std::vector<char> Text;
    std::vector<unsigned int> LineStarts;
    unsigned int NextLine = 0;
    std::vector<CString> Tokens;
};
