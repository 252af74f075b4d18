#pragma once
// Turns XML text into a CXmlElement tree. The reader is forgiving and single-pass: one position walks the text,
// what it does not understand is skipped where possible, the last message is kept, and at the end the tree is
// either handed to the caller or destroyed after logging "XML Error: " and the message. It never reads outside the
// text, however the text is cut or garbled.

#include <string>
#include <vector>

#include "framework/core/BaseString.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"

class CXmlArena;
class CXmlElement;

class CXmlDocument
{
public:

    // A document over a file, read whole (and decoded when the decoder has a routine) on the first parse.
    CXmlDocument(CFile const& file, CCryptoEncoder const& decoder);
    // A document over the caller's text, read in place (no copy): the text must stay as it is while the document
    // parses. The decoder is kept but a text is never decoded.
    CXmlDocument(CString const& text, CCryptoEncoder const& decoder);
    // A document that takes the text over, without copying it.
    CXmlDocument(CString&& text, CCryptoEncoder const& decoder);
    ~CXmlDocument();
    CXmlDocument(CXmlDocument const&) = delete;
    CXmlDocument& operator=(CXmlDocument const&) = delete;

    // A new tree owned by the caller, or null after logging what went wrong.
    CXmlElement* getDocumentElement(bool startTagOnly);
    CString const& getLastParseError() const { return LastError; }

    static bool isXmlIdentifierChar_Slow(char c);

private:
    bool loadFile();
    bool skipHeader();
    void skipNextWhiteSpace();
    // The same, without a call when the next byte already starts a name, a value or a delimiter other than "<".
    void skipWhiteSpaceIfAny()
    {
        if (Position < End && *Position > ' ' && *Position != '<')
            return;
        skipNextWhiteSpace();
    }
    char const* skipBlanksInTag(char const* p);
    void skipBlanksInContent();
    CXmlElement* readNextElement(bool readContent);
    // The same from the byte after its "<".
    CXmlElement* readElement(bool readContent);
    void readChildElements(CXmlElement* parent);
    static void setTrimmedText(CXmlElement* textNode, char const* begin, char const* end);
    static void appendChild(CXmlElement* parent, CXmlElement*& last, CXmlElement* child);
    bool readText(CXmlElement* parent, CXmlElement*& last);
    void readMarkupExpansion(std::string const& expansion, CString const& name, CXmlElement* parent,
                             CXmlElement*& last);
    void readQuotedString(CString& value);
    bool readEntity(std::string& out, std::string& namedExpansion);
    unsigned int findNextTokenLength() const;
    void setLastError(CString const& message, bool warning);
    void losePosition();

    // Declared entities.
    CString expandExternalEntity(CString const& name);
    CString getParameterEntity(CString const& name);
    CString expandEntity(CString const& name);
    CString getFileContents(CString const& fileName) const;
    CString declaredValue(size_t index) const;
    void buildDeclarationTokens();
    bool expansionAllowed(CString const& name);

    // Where the running parse puts its nodes.
    CXmlArena* Arena = nullptr;
    CCryptoEncoder Decoder;
    // A file's bytes, read straight into it on the first parse; a text taken over.
    std::string FileText;
    CString OwnedText;
    // What is parsed: the file's bytes, the text taken over or the caller's own text.
    char const* TextData = nullptr;
    size_t TextSize = 0;
    char const* Position;
    char const* End;
    bool EndMark;
    bool Failed;
    bool ErrorRecorded;
    CString LastError;
    CString DocumentTypeText;
    std::vector<CString> DeclarationTokens;
    bool TokensStale;
    CFile File;

    // Guards against runaway input: element nesting, entity nesting and the bytes produced by declared entities.
    int ElementDepth;
    std::vector<CString> ActiveEntities;
    size_t ExpandedBytes;
    bool ExpansionAborted;
};
