// [SECTION] Byte helpers
// [SECTION] Parse and prolog
// [SECTION] Elements and content
// [SECTION] Values and references
// [SECTION] Messages
// [SECTION] Declared entities

#include "framework/io/XmlDocument.h"

#include "framework/core/StringUtil.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"
#include "Platform/Platform_Blackberry/PlatformString.h"


namespace
{
// Beyond these the input is hostile or broken; each limit ends the parse with an error instead of exhausting the
// stack or memory.
int const MaxElementDepth = 1000;
int const MaxEntityDepth = 32;
size_t const MaxExpandedBytes = 4u * 1024u * 1024u;
size_t const MaxDeclarationTokens = 65536;
// An entity file is declarations written by hand; anything larger is not one.
unsigned const MaxEntityFileBytes = 1024u * 1024u;

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Byte helpers
//-----------------------------------------------------------------------------------------------------------------

struct CIdentifierTable
{
    bool Identifier[256];
    CIdentifierTable() : Identifier()
    {
        for (int c = 0; c < 128; ++c)
            Identifier[c] = CXmlDocument::isXmlIdentifierChar_Slow(char(c));
    }
};

CIdentifierTable const IdentifierBytes;

inline bool IsIdentifier(char c)
{
    return IdentifierBytes.Identifier[static_cast<unsigned char>(c)];
}

inline bool IsBlank(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The scans below look at sixteen bytes at a time where the machine allows: text runs and values are long enough
// that one comparison per byte dominated the parse.

// The first byte in [p, end) equal to a or b, or end.
inline char const* FindEitherByte(char const* p, char const* end, char a, char b)
{
#if defined(__SSE2__)
    __m128i const wantA = _mm_set1_epi8(a);
    __m128i const wantB = _mm_set1_epi8(b);
    while (end - p >= 16)
    {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        int const found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)));
        if (found)
            return p + __builtin_ctz(unsigned(found));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b)
        ++p;
    return p;
}

// The first byte in [p, end) that is not blank, or end. Inside a tag most runs are empty; between tags they are a
// line break and an indentation of varying length, which one wide comparison measures without a mispredicted loop.
inline char const* SkipBlanks(char const* p, char const* end)
{
    if (p >= end || !IsBlank(*p))
        return p;
#if defined(__SSE2__)
    __m128i const space = _mm_set1_epi8(' ');
    __m128i const tab = _mm_set1_epi8(9);
    __m128i const controlSpan = _mm_set1_epi8(13 - 9);
    while (end - p >= 16)
    {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        // 9-13 become 0-4 and everything else lands above 4 (unsigned).
        __m128i const shifted = _mm_sub_epi8(bytes, tab);
        __m128i const control = _mm_cmpeq_epi8(_mm_min_epu8(shifted, controlSpan), shifted);
        unsigned const blank =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), control)));
        if (blank != 0xFFFFu)
            return p + __builtin_ctz(~blank);
        p += 16;
    }
#endif
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

inline bool StartsWith(char const* p, char const* end, char const* literal, size_t length)
{
    return size_t(end - p) >= length && std::memcmp(p, literal, length) == 0;
}

bool StartsWithIgnoreCase(char const* p, char const* end, char const* literal, size_t length)
{
    if (size_t(end - p) < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(p[i]) != literal[i])
            return false;
    return true;
}

// The first occurrence of the literal in [p, end), or null; a plain byte comparison.
char const* FindString(char const* p, char const* end, char const* literal, size_t length)
{
    if (p >= end)
        return nullptr;
    return static_cast<char const*>(memmem(p, size_t(end - p), literal, length));
}

char const* FindByte(char const* p, char const* end, char c)
{
    if (p >= end)
        return nullptr;
    return static_cast<char const*>(std::memchr(p, c, size_t(end - p)));
}

bool EqualsIgnoreCase(CString const& s, char const* literal)
{
    size_t length = std::strlen(literal);
    return s.length() == length && StartsWithIgnoreCase(s.c_str(), s.c_str() + length, literal, length);
}

bool SameBytes(CString const& a, CString const& b)
{
    return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}

CString WithoutTrailingGt(CString const& s)
{
    unsigned length = s.length();
    while (length > 0 && s.c_str()[length - 1] == '>')
        --length;
    return CString(s.c_str(), length);
}

// The five predefined entities, with the byte each stands for.
struct CPredefinedEntity
{
    char const* Name;
    size_t Length;
    char Byte;
};

CPredefinedEntity const PredefinedEntities[] = {
    {"amp;", 4, '&'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}, {"lt;", 3, '<'}, {"gt;", 3, '>'}};

} // namespace

bool CXmlDocument::isXmlIdentifierChar_Slow(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Parse and prolog
//-----------------------------------------------------------------------------------------------------------------

CXmlDocument::CXmlDocument(CFile const& file, CCryptoEncoder const& decoder)
    : Decoder(decoder), Position(nullptr), End(nullptr), EndMark(false), Failed(false), ErrorRecorded(false),
      TokensStale(true), File(file), ElementDepth(0), ExpandedBytes(0), ExpansionAborted(false)
{
}

CXmlDocument::CXmlDocument(CString const& text, CCryptoEncoder const& decoder)
    : Decoder(decoder), TextData(text.c_str()), TextSize(text.length()), Position(nullptr), End(nullptr),
      EndMark(false), Failed(false), ErrorRecorded(false), TokensStale(true), File(CFile::NonExistant),
      ElementDepth(0), ExpandedBytes(0), ExpansionAborted(false)
{
}

CXmlDocument::CXmlDocument(CString&& text, CCryptoEncoder const& decoder)
    : Decoder(decoder), OwnedText(std::move(text)), Position(nullptr), End(nullptr), EndMark(false), Failed(false),
      ErrorRecorded(false), TokensStale(true), File(CFile::NonExistant), ElementDepth(0), ExpandedBytes(0),
      ExpansionAborted(false)
{
    TextData = OwnedText.c_str();
    TextSize = OwnedText.length();
}

namespace
{
// Reads what is there of a file, at most limit bytes; the size the file reports is only an upper bound.
bool ReadWholeFile(CFile const& file, CFile::EOpenMode mode, unsigned limit, std::string& out)
{
    FILE* handle = nullptr;
    if (!file.Open(&handle, mode))
        return false;
    unsigned size = file.GetFileSize();
    if (size > limit)
        size = limit;
    out.resize(size);
    unsigned got = size ? file.Read(&out[0], 1, size) : 0;
    out.resize(got);
    file.Close();
    return true;
}
} // namespace

// Reads the file on the first parse; a later parse of the same document uses the text it has.
bool CXmlDocument::loadFile()
{
    if (TextData || File.GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0)
        return true;
    std::string& bytes = FileText;
    if (!ReadWholeFile(File, CFile::OpenMode_ReadBinary, ~0u, bytes))
        return false;
    bool plainXml = bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '?';
    if (Decoder.Function && !plainXml)
        Decoder.Apply(reinterpret_cast<unsigned char*>(&bytes[0]), unsigned(bytes.size()));
    else if (Decoder.Function)
        CLogOutput::OutputString("xml: file decoding was requested but file is not encoded\n");
    return true;
}

CXmlDocument::~CXmlDocument() = default;

CXmlElement* CXmlDocument::getDocumentElement(bool startTagOnly)
{
    if (!loadFile())
    {
        // A missing file is for the caller to report.
        LastError = "Non-existent file";
        EndMark = true;
        Failed = true;
        return nullptr;
    }
    // The text is a C string to the reader: a NUL inside it ends the document.
    if (!TextData)
    {
        TextData = FileText.c_str();
        TextSize = FileText.size();
    }
    Position = TextData;
    End = Position + strnlen(Position, TextSize);
    LastError = CString();
    EndMark = false;
    Failed = false;
    ErrorRecorded = false;
    TokensStale = true;
    DeclarationTokens.clear();
    DocumentTypeText = CString();
    ElementDepth = 0;
    ActiveEntities.clear();
    ExpandedBytes = 0;
    ExpansionAborted = false;

    // The parse's own reference to the arena; the root takes it over.
    Arena = CXmlElement::createArena();
    CXmlElement* root = nullptr;
    if (Position == End)
    {
        setLastError("not enough input", false);
    }
    else if (!skipHeader())
    {
        setLastError("incorrect xml header", false);
    }
    else
    {
        root = readNextElement(!startTagOnly);
        if (root)
            CXmlElement::detached(root);
        CXmlElement::releaseArena(Arena);
        Arena = nullptr;
        if (!Failed)
            return root;
        delete root;
    }
    if (Arena)
    {
        CXmlElement::releaseArena(Arena);
        Arena = nullptr;
    }
    CLogOutput::OutputString(CString("XML Error: ") + LastError);
    return nullptr;
}

void CXmlDocument::losePosition()
{
    Position = End;
    EndMark = true;
}

// The declaration and the document type are looked for only before the first element, so that the same bytes
// inside the document (in a CDATA section, say) are never taken for them.
bool CXmlDocument::skipHeader()
{
    char const* open = FindByte(Position, End, '<');
    if (open && StartsWith(open, End, "<?xml", 5))
    {
        char const* close = FindString(open, End, "?>", 2);
        if (!close)
        {
            losePosition();
            return false;
        }
        Position = close + 2;
    }

    skipNextWhiteSpace();
    if (EndMark)
        return true;

    open = FindByte(Position, End, '<');
    if (open && StartsWith(open, End, "<!DOCTYPE", 9))
    {
        char const* body = open + 9;
        char const* p = body;
        int depth = 1;
        for (; p < End; ++p)
        {
            if (*p == '<')
                ++depth;
            else if (*p == '>' && --depth == 0)
                break;
        }
        if (p >= End)
        {
            losePosition();
            return true;
        }
        DocumentTypeText = CString(body, unsigned(p - body)).remove_surrounding_whitespace();
        Position = p + 1;
    }
    return true;
}

void CXmlDocument::skipNextWhiteSpace()
{
    for (;;)
    {
        Position = SkipBlanks(Position, End);
        if (Position >= End)
        {
            EndMark = true;
            return;
        }
        if (*Position != '<')
            return;
        if (StartsWith(Position, End, "<!--", 4))
        {
            char const* close = FindString(Position, End, "-->", 3);
            if (!close)
            {
                EndMark = true;
                return;
            }
            Position = close + 3;
        }
        else if (StartsWith(Position, End, "<?", 2))
        {
            char const* close = FindString(Position, End, "?>", 2);
            if (!close)
            {
                EndMark = true;
                return;
            }
            Position = close + 2;
        }
        else
        {
            return;
        }
    }
}

// Blanks inside a start tag, a byte at a time for the usual one or two; a "<" after them goes to the general
// skipper, which passes a comment.
inline char const* CXmlDocument::skipBlanksInTag(char const* p)
{
    p = SkipBlanks(p, End);
    if (p < End && *p != '<')
        return p;
    Position = p;
    skipNextWhiteSpace();
    return Position;
}

// Blanks between children; only a "<!" or "<?" after them (a comment or an instruction) needs the general skipper.
inline void CXmlDocument::skipBlanksInContent()
{
    char const* p = SkipBlanks(Position, End);
    Position = p;
    if (p + 1 < End && (*p != '<' || (p[1] != '!' && p[1] != '?')))
        return;
    skipNextWhiteSpace();
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Elements and content
//-----------------------------------------------------------------------------------------------------------------

unsigned int CXmlDocument::findNextTokenLength() const
{
    char const* p = Position;
    while (p < End && IsIdentifier(*p))
        ++p;
    return unsigned(p - Position);
}

CXmlElement* CXmlDocument::readNextElement(bool readContent)
{
    skipNextWhiteSpace();
    if (EndMark)
        return nullptr;
    // Between elements the blank skipper stops on the "<" itself.
    char const* open = *Position == '<' ? Position : FindByte(Position, End, '<');
    if (!open)
    {
        losePosition();
        return nullptr;
    }
    Position = open + 1;
    return readElement(readContent);
}

CXmlElement* CXmlDocument::readElement(bool readContent)
{
    unsigned length = findNextTokenLength();
    if (length == 0)
    {
        skipNextWhiteSpace();
        length = findNextTokenLength();
        if (length == 0)
        {
            setLastError("tag name missing", false);
            return nullptr;
        }
    }
    if (ElementDepth >= MaxElementDepth)
    {
        setLastError("elements nested too deeply", false);
        losePosition();
        return nullptr;
    }

    CXmlElement* element = CXmlElement::newInArena(Arena, Position, int(length));
    Position += length;
    CXmlElement::CXmlAttributeNode** attributeTail = &element->FirstAttribute;

    // The start tag in one loop over local positions: names, "=" and values are taken as they come, and only a
    // "<" after blanks (a comment inside the tag) or a reference inside a value leaves it for the general code.
    char const* p = Position;
    char const* const end = End;
    for (;;)
    {
        p = skipBlanksInTag(p);
        if (p >= end)
            break;
        char c = *p;
        if (IsIdentifier(c))
        {
            char const* name = p;
            do
                ++p;
            while (p < end && IsIdentifier(*p));
            unsigned nameLength = unsigned(p - name);
            p = skipBlanksInTag(p);
            if (p >= end)
            {
                EndMark = true;
                break;
            }
            // An attribute without "=" and a quoted value ends the start tag quietly.
            if (*p++ != '=')
                break;
            p = skipBlanksInTag(p);
            if (p >= end || (*p != '"' && *p != '\''))
                break;
            char const quote = *p;
            char const* value = p + 1;
            char const* close = FindEitherByte(value, end, quote, '&');
            CXmlElement::CXmlAttributeNode* attribute;
            if (close < end && *close == quote)
            {
                attribute = element->newAttribute(name, nameLength, value, unsigned(close - value));
                p = close + 1;
            }
            else
            {
                attribute = element->newAttribute(name, nameLength, nullptr, 0);
                Position = p;
                readQuotedString(attribute->Value);
                element->parsedValueWritten(attribute);
                p = Position;
            }
            *attributeTail = attribute;
            attributeTail = &attribute->Next;
            continue;
        }
        if (c == '/' && p + 1 < end && p[1] == '>')
        {
            Position = p + 2;
            return element;
        }
        if (c == '>')
        {
            Position = p + 1;
            if (readContent)
            {
                ++ElementDepth;
                readChildElements(element);
                --ElementDepth;
            }
            else
            {
                skipWhiteSpaceIfAny();
            }
            return element;
        }
        setLastError(CString("illegal character found in ") + element->TagName + ": '" + CString(c) + "'", false);
        break;
    }
    Position = p;
    return element;
}

// The reader keeps the last child of the parent it fills, so appending never walks the list.
void CXmlDocument::appendChild(CXmlElement* parent, CXmlElement*& last, CXmlElement* child)
{
    if (last)
        last->NextElement = child;
    else
        parent->FirstChild = child;
    child->Parent = parent;
    last = child;
}

void CXmlDocument::readChildElements(CXmlElement* parent)
{
    CXmlElement* last = parent->FirstChild;
    while (last && last->NextElement)
        last = last->NextElement;

    for (;;)
    {
        skipBlanksInContent();
        if (EndMark)
        {
            setLastError("unmatched tags", false);
            return;
        }
        if (*Position == '<')
        {
            if (Position + 1 < End && Position[1] == '/')
            {
                // The closing tag's name is not compared with the element's. It is short: no call to find its end.
                char const* close = Position + 2;
                while (close < End && *close != '>')
                    ++close;
                if (close >= End)
                {
                    losePosition();
                    setLastError("unmatched tags", false);
                    return;
                }
                Position = close + 1;
                return;
            }
            if (StartsWith(Position, End, "<![CDATA[", 9))
            {
                char const* body = Position + 9;
                char const* close = FindString(body, End, "]]>", 3);
                char const* bodyEnd = close ? close : End;
                CXmlElement* text = CXmlElement::newInArena(Arena, nullptr, 0);
                text->FirstAttribute = text->newAttribute(XmlTextContentAttributeName.c_str(),
                                                          XmlTextContentAttributeName.length(), body,
                                                          unsigned(bodyEnd - body));
                appendChild(parent, last, text);
                if (!close)
                {
                    setLastError("unterminated CDATA section", false);
                    losePosition();
                    return;
                }
                Position = close + 3;
                continue;
            }
            // The blank skipper has passed comments and instructions: this "<" opens an element.
            ++Position;
            CXmlElement* child = readElement(true);
            if (!child)
                return;
            appendChild(parent, last, child);
            continue;
        }
        if (!readText(parent, last))
            return;
    }
}

// The text between blanks becomes the node's text; an all-blank text leaves the node without one.
void CXmlDocument::setTrimmedText(CXmlElement* textNode, char const* begin, char const* end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    if (begin < end)
    {
        textNode->FirstAttribute = textNode->newAttribute(
            XmlTextContentAttributeName.c_str(), XmlTextContentAttributeName.length(), begin, unsigned(end - begin));
    }
}

// Text up to the next "<"; false when the text ran out first.
bool CXmlDocument::readText(CXmlElement* parent, CXmlElement*& last)
{
    CXmlElement* textNode = CXmlElement::newInArena(Arena, nullptr, 0);
    appendChild(parent, last, textNode);

    std::string gathered;
    bool direct = true; // no reference met: the text is one slice of the document
    char const* run = Position;
    for (;;)
    {
        char const* p = FindEitherByte(Position, End, '<', '&');
        if (p >= End)
        {
            setLastError("unmatched tags", false);
            losePosition();
            return false;
        }
        if (*p == '<')
        {
            if (direct)
            {
                setTrimmedText(textNode, run, p);
            }
            else
            {
                gathered.append(run, size_t(p - run));
                setTrimmedText(textNode, gathered.data(), gathered.data() + gathered.size());
            }
            Position = p;
            return true;
        }
        gathered.append(run, size_t(p - run));
        direct = false;
        Position = p;
        std::string expansion;
        char const* nameStart = p + 1;
        if (readEntity(gathered, expansion))
        {
            if (expansion.size() >= 2 && expansion[0] == '<')
            {
                // Position now sits after the ";" that ends the name.
                CString name(nameStart, unsigned(Position - 1 - nameStart));
                readMarkupExpansion(expansion, name, parent, last);
            }
            else
            {
                gathered += expansion;
            }
        }
        run = Position;
    }
}

void CXmlDocument::readMarkupExpansion(std::string const& expansion, CString const& name, CXmlElement* parent,
                                       CXmlElement*& last)
{
    if (!expansionAllowed(name))
        return;
    char const* savedPosition = Position;
    char const* savedEnd = End;
    bool savedEndMark = EndMark;

    Position = expansion.c_str();
    End = Position + strnlen(Position, expansion.size());
    EndMark = false;
    ActiveEntities.push_back(name);
    while (CXmlElement* child = readNextElement(true))
        appendChild(parent, last, child);
    ActiveEntities.pop_back();

    Position = savedPosition;
    End = savedEnd;
    EndMark = savedEndMark;
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Values and references
//-----------------------------------------------------------------------------------------------------------------

void CXmlDocument::readQuotedString(CString& value)
{
    char const quote = *Position++;
    char const* run = Position;
    std::string gathered;
    bool direct = true;
    for (;;)
    {
        char const* p = FindEitherByte(Position, End, quote, '&');
        if (p >= End || *p == quote)
        {
            if (direct)
            {
                value.assign(run, unsigned(p - run));
            }
            else
            {
                gathered.append(run, size_t(p - run));
                value.assign(gathered.data(), unsigned(gathered.size()));
            }
            if (p >= End)
            {
                setLastError("unmatched quotes", false);
                losePosition();
            }
            else
            {
                Position = p + 1;
            }
            return;
        }
        gathered.append(run, size_t(p - run));
        direct = false;
        Position = p;
        std::string expansion;
        if (readEntity(gathered, expansion))
            gathered += expansion;
        run = Position;
    }
}

// At "&": appends predefined and numeric references to out; a named reference's expansion goes to namedExpansion
// and the result is true, so that the caller decides whether it is text or markup.
bool CXmlDocument::readEntity(std::string& out, std::string& namedExpansion)
{
    char const* p = Position + 1;
    for (CPredefinedEntity const& entity : PredefinedEntities)
    {
        if (StartsWithIgnoreCase(p, End, entity.Name, entity.Length))
        {
            out += entity.Byte;
            Position = p + entity.Length;
            return false;
        }
    }

    if (p < End && *p == '#')
    {
        bool hex = p + 1 < End && (p[1] == 'x' || p[1] == 'X');
        bool decimal = p + 1 < End && p[1] >= '0' && p[1] <= '9';
        if (!hex && !decimal)
        {
            setLastError("illegal escape sequence", true);
            out += '&';
            Position = p + 1;
            return false;
        }
        // Unsigned arithmetic: only the low 8 bits are kept, and overflow must wrap rather than be undefined.
        unsigned value = 0;
        unsigned digits = 0;
        char const* q = hex ? p + 2 : p + 1;
        for (;; ++q, ++digits)
        {
            if (q >= End)
            {
                out += char(value & 0xFF);
                losePosition();
                return false;
            }
            if (*q == ';')
            {
                Position = q + 1;
                break;
            }
            int digit = hex ? CStringUtil::HexDigitValue(*q) : int(static_cast<unsigned char>(*q)) - '0';
            if ((hex && (digit < 0 || digits == 8)) || (!hex && digits == 12))
            {
                setLastError("illegal escape sequence", true);
                Position = q + 1;
                break;
            }
            value = value * (hex ? 16u : 10u) + unsigned(digit);
        }
        out += char(value & 0xFF);
        return false;
    }

    char const* semicolon = FindByte(p, End, ';');
    if (!semicolon)
    {
        out += '&';
        losePosition();
        return false;
    }
    Position = semicolon + 1;
    CString expansion = expandExternalEntity(CString(p, unsigned(semicolon - p)));
    namedExpansion.assign(expansion.c_str(), expansion.length());
    return true;
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Messages
//-----------------------------------------------------------------------------------------------------------------

// An error fails the parse and stays the reported message: neither a later warning nor a later error (which is
// usually only a consequence of the first) replaces it.
void CXmlDocument::setLastError(CString const& message, bool warning)
{
    if (ErrorRecorded)
        return;
    LastError = message;
    if (!warning)
    {
        Failed = true;
        ErrorRecorded = true;
    }
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Declared entities
//-----------------------------------------------------------------------------------------------------------------

bool CXmlDocument::expansionAllowed(CString const& name)
{
    if (ExpansionAborted)
        return false;
    for (CString const& active : ActiveEntities)
    {
        if (SameBytes(active, name))
        {
            setLastError("recursive entity reference", false);
            ExpansionAborted = true;
            return false;
        }
    }
    if (int(ActiveEntities.size()) >= MaxEntityDepth)
    {
        setLastError("entities nested too deeply", false);
        ExpansionAborted = true;
        return false;
    }
    return true;
}

void CXmlDocument::buildDeclarationTokens()
{
    TokensStale = false;
    DeclarationTokens.clear();

    CString type = WithoutTrailingGt(DocumentTypeText);
    char const* text = type.c_str();
    char const* open = static_cast<char const*>(std::memchr(text, '[', type.length()));
    if (!open || open == text)
        return;
    char const* close = nullptr;
    for (char const* p = text + type.length(); p > open + 1;)
    {
        if (*--p == ']')
        {
            close = p;
            break;
        }
    }
    if (!close)
        return;
    CString subset(open + 1, unsigned(close - open - 1));
    TokeniseQuoted(subset, DeclarationTokens, CString::StandardDelimiters, false);

    // Parameter-entity references, from the last token back; what is put in is not looked at again.
    for (size_t i = DeclarationTokens.size(); i-- > 0;)
    {
        CString const& token = DeclarationTokens[i];
        unsigned length = token.length();
        if (length < 2 || token.c_str()[0] != '%' || token.c_str()[length - 1] != ';')
            continue;
        CString value = getParameterEntity(token.substr(1, length - 2));
        ExpandedBytes += value.length();
        std::vector<CString> replacement;
        if (value.length() != 0)
            TokeniseQuoted(value, replacement, CString::StandardDelimiters, false);
        if (ExpandedBytes > MaxExpandedBytes ||
            DeclarationTokens.size() + replacement.size() > MaxDeclarationTokens)
        {
            setLastError("entity expansion too large", false);
            ExpansionAborted = true;
            DeclarationTokens.clear();
            return;
        }
        DeclarationTokens.erase(DeclarationTokens.begin() + std::ptrdiff_t(i));
        DeclarationTokens.insert(DeclarationTokens.begin() + std::ptrdiff_t(i), replacement.begin(),
                                 replacement.end());
    }
}

// A value written against the ">" that closes its declaration ("world>") loses that ">"; a value followed by a
// separate ">" token (a quoted value, say) is kept whole, so a markup value keeps the ">" of its own last tag.
CString CXmlDocument::declaredValue(size_t index) const
{
    bool closedSeparately = index + 1 < DeclarationTokens.size() && DeclarationTokens[index + 1][0] == '>';
    return closedSeparately ? DeclarationTokens[index] : WithoutTrailingGt(DeclarationTokens[index]);
}

CString CXmlDocument::getParameterEntity(CString const& name)
{
    for (size_t i = 2; i < DeclarationTokens.size(); ++i)
    {
        if (!SameBytes(DeclarationTokens[i], name) || !(DeclarationTokens[i - 1] == "%") ||
            !EqualsIgnoreCase(DeclarationTokens[i - 2], "<!entity"))
            continue;
        if (i + 1 >= DeclarationTokens.size())
            return CString();
        CString value = declaredValue(i + 1);
        if (EqualsIgnoreCase(value, "system"))
            return i + 2 < DeclarationTokens.size() ? getFileContents(WithoutTrailingGt(DeclarationTokens[i + 2]))
                                                    : CString();
        return value.remove_surrounding_whitespace();
    }
    return name;
}

CString CXmlDocument::expandExternalEntity(CString const& name)
{
    if (TokensStale)
        buildDeclarationTokens();
    if (ExpansionAborted)
        return CString();

    size_t found = 0;
    for (size_t i = 1; i < DeclarationTokens.size() && !found; ++i)
        if (SameBytes(DeclarationTokens[i], name) && EqualsIgnoreCase(DeclarationTokens[i - 1], "<!entity"))
            found = i;
    if (!found)
    {
        setLastError("unknown entity", true);
        return name;
    }
    if (!expansionAllowed(name))
        return CString();

    CString value = found + 1 < DeclarationTokens.size() ? declaredValue(found + 1).remove_surrounding_whitespace()
                                                         : CString();

    // References inside the value are replaced in place; the text put in is not scanned again.
    ActiveEntities.push_back(name);
    std::string result(value.c_str(), value.length());
    size_t scan = 0;
    for (;;)
    {
        size_t amp = result.find('&', scan);
        if (amp == std::string::npos)
            break;
        size_t semicolon = result.find(';', amp + 1);
        if (semicolon == std::string::npos)
        {
            setLastError("entity without terminating semi-colon", false);
            break;
        }
        CString inner = expandEntity(CString(result.data() + amp + 1, unsigned(semicolon - amp - 1)));
        if (ExpansionAborted)
            break;
        result.replace(amp, semicolon - amp + 1, inner.c_str(), inner.length());
        scan = amp + inner.length();
        if (result.size() > MaxExpandedBytes)
            break;
    }
    ActiveEntities.pop_back();

    ExpandedBytes += result.size();
    if (ExpansionAborted || ExpandedBytes > MaxExpandedBytes)
    {
        if (!ExpansionAborted)
            setLastError("entity expansion too large", false);
        ExpansionAborted = true;
        return CString();
    }
    return CString(result.data(), unsigned(result.size()));
}

CString CXmlDocument::expandEntity(CString const& name)
{
    for (CPredefinedEntity const& entity : PredefinedEntities)
        if (name.length() == entity.Length - 1 &&
            StartsWithIgnoreCase(name.c_str(), name.c_str() + name.length(), entity.Name, entity.Length - 1))
            return CString(entity.Byte);

    char const* text = name.c_str();
    unsigned length = name.length();
    if (length >= 1 && text[0] == '#')
    {
        if (length >= 2 && text[1] >= '0' && text[1] <= '9')
            return CString(char(STRING_TO_INT(text + 1) & 0xFF));
        if (length >= 2 && (text[1] == 'x' || text[1] == 'X'))
        {
            char const* digits = text + 2;
            char const* end = text + length;
            if (end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
                digits += 2;
            unsigned value = 0;
            for (; digits < end; ++digits)
            {
                int digit = CStringUtil::HexDigitValue(*digits);
                if (digit < 0)
                {
                    value = 0;
                    break;
                }
                value = value * 16u + unsigned(digit);
            }
            return CString(char(value & 0xFF));
        }
        setLastError("illegal escape sequence", false);
        return CString("&");
    }
    return expandExternalEntity(name);
}

// The contents of a file named by a SYSTEM parameter entity. A parse never makes a network request, and the read
// is bounded: such a file holds declarations, not data.
CString CXmlDocument::getFileContents(CString const& fileName) const
{
    CString name = fileName.remove_surrounding_whitespace();
    if (name.length() >= 2 && name[0] == '"' && name[name.length() - 1] == '"')
        name = name.substr(1, name.length() - 2);
    CFile file(name);
    if (file.GetPathFormat() == CFile::PathFormat_Http)
    {
        CLogOutput::OutputString(CString("xml: entity file not read from the web: ") + name + "\n");
        return CString();
    }
    std::string bytes;
    if (!ReadWholeFile(file, CFile::OpenMode_Read, MaxEntityFileBytes, bytes))
        return CString();
    return CString(bytes.data(), unsigned(bytes.size()));
}
