#pragma once
// The engine's XML tree: one element with its attribute list and child list, typed attribute access and the text
// writer that produces every XML file the engine saves. Text nodes are elements with an empty tag name whose text is
// held in their "text" attribute.
//
// Nodes a document reads live in that read's arena and are deleted, moved and adopted like any other: the arena's
// memory goes in one piece once no node of it is held outside its own tree (see XmlElement.cpp).

#include <map>
#include <string>

#include "framework/core/BaseString.h"
#include "framework/core/EnumBase.h"
#include "framework/math/Vector.h"

class CByteStream;
class CCryptoEncoder;
class CFile;
class CXmlArena;
class CXmlDocument;

// The attribute that holds a text node's text ("text").
extern CString const XmlTextContentAttributeName;

class CXmlElement
{
public:

    class CXmlAttributeNode
    {
    public:
        CXmlAttributeNode(CString const& name, CString const& value);
        CXmlAttributeNode(CString const& name, CString&& value);
        CXmlAttributeNode(char const* name, unsigned int nameLength);
        // Name and value straight from the reader's text; inline, so that short ones are copied without a call.
        CXmlAttributeNode(char const* name, unsigned int nameLength, char const* value, unsigned int valueLength)
            : Name(name, nameLength), Value(value, valueLength), Next(nullptr)
        {
        }
        // Copies name and value only; the copy is not linked into any list.
        CXmlAttributeNode(CXmlAttributeNode const& other);
        CXmlAttributeNode& operator=(CXmlAttributeNode const&) = delete;

        // Nodes come from a per-thread pool: a parsed tree is mostly these and elements.
        static void* operator new(size_t size);
        static void operator delete(void* node, size_t size);
        // Into a document's arena.
        static void* operator new(size_t, void* where) { return where; }
        static void operator delete(void*, void*) {}

        bool NameMatches(char const* name) const;
        bool NameMatches(wchar_t const* name) const;
        bool NameMatches(CString const& name) const;

        CString Name;
        CString Value;
        CXmlAttributeNode* Next;
    };

    explicit CXmlElement(CString const& tagName);
    CXmlElement(char const* tagName, int length);
    // An empty text node; the argument carries nothing.
    explicit CXmlElement(int);
    CXmlElement(CXmlElement const& other);
    CXmlElement& operator=(CXmlElement const& other);
    ~CXmlElement();

    static void* operator new(size_t size);
    static void operator delete(void* element, size_t size);
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}

    static CXmlElement* createTextElement(CString const& text);
    void copyChildrenAndAttributesFrom(CXmlElement const& other);

    // Plain accessors for walking a tree in document order.
    CString const& getTagName() const { return TagName; }
    CXmlElement* getFirstChild() const { return FirstChild; }
    CXmlElement* getNextElement() const { return NextElement; }
    CXmlElement* getParent() const { return Parent; }
    // Read-only: attributes change through the setters, which keep the tree's ownership in order.
    CXmlAttributeNode const* getFirstAttribute() const { return FirstAttribute; }

    bool hasTagName(char const* name) const;
    bool hasTagName(wchar_t const* name) const;
    bool hasTagName(CString const& name) const;
    bool isTextElement() const { return TagName.empty(); }

    // Attribute lookup and typed getters: the default only when the attribute is missing.
    CString const& getStringAttribute(char const* name, CString const& defaultValue) const;
    CString const& getStringAttribute(wchar_t const* name, CString const& defaultValue) const;
    CString const& getStringAttribute(CString const& name, CString const& defaultValue) const;
    // A temporary default dies with the caller's statement, so a reference to it would dangle: with one, the value
    // comes back as a string of its own (the default moved, not copied, when the attribute is missing).
    CString getStringAttribute(char const* name, CString&& defaultValue) const;
    CString getStringAttribute(wchar_t const* name, CString&& defaultValue) const;
    CString getStringAttribute(CString const& name, CString&& defaultValue) const;
    int getIntAttribute(char const* name, int defaultValue) const;
    int getIntAttribute(wchar_t const* name, int defaultValue) const;
    int getIntAttribute(CString const& name, int defaultValue) const;
    double getDoubleAttribute(char const* name, double defaultValue) const;
    double getDoubleAttribute(wchar_t const* name, double defaultValue) const;
    double getDoubleAttribute(CString const& name, double defaultValue) const;
    float getFloatAttribute(char const* name, float defaultValue) const;
    float getFloatAttribute(wchar_t const* name, float defaultValue) const;
    float getFloatAttribute(CString const& name, float defaultValue) const;
    bool getBoolAttribute(char const* name, bool defaultValue) const;
    bool getBoolAttribute(wchar_t const* name, bool defaultValue) const;
    bool getBoolAttribute(CString const& name, bool defaultValue) const;
    // Components the text does not give ('1,2' for a 3D vector) keep the default's.
    C2DVector getV2Attribute(CString const& name, C2DVector const& defaultValue) const;
    C3DVector getV3Attribute(CString const& name, C3DVector const& defaultValue) const;
    C4DVector getV4Attribute(CString const& name, C4DVector const& defaultValue) const;
    // A missing attribute leaves the enumeration as it is.
    void getAttribute(CString const& name, EnumBase& value) const;

    bool hasAttribute(CString const& name) const;
    bool compareAttribute(CString const& name, CString const& value, bool ignoreCase) const;
    int getNumAttributes() const;
    CString const& getAttributeName(int index) const;
    CString const& getAttributeValue(int index) const;

    // Typed setters: replace the first attribute of that name in place, or append a new one.
    void setAttribute(CString const& name, CString const& value);
    void setAttribute(CString const& name, char const* value);
    void setAttribute(CString const& name, wchar_t const* value);
    void setAttribute(CString const& name, bool value);
    void setAttribute(CString const& name, int value);
    void setAttribute(CString const& name, float value);
    void setAttribute(CString const& name, double value);
    void setAttribute(CString const& name, C2DVector const& value);
    void setAttribute(CString const& name, C3DVector const& value);
    void setAttribute(CString const& name, C4DVector const& value);
    void setAttribute(CString const& name, EnumBase const& value);
    // The path relative to the working folder, game-folder paths in "~" form.
    void setAttribute(CString const& name, CFile const& value);

    void removeAttribute(CString const& name);
    void removeAllAttributes();

    // Children.
    int getNumChildElements() const;
    CXmlElement* getChildElement(int index) const;
    CXmlElement* getChildByName(CString const& name) const;
    CXmlElement* getNextElementWithTagName(CString const& name) const;
    bool containsChildElement(CXmlElement const* child) const;
    CXmlElement* findParentElementOf(CXmlElement const* element) const;
    CXmlElement** getChildElementsAsArray(int count) const;
    void reorderChildElements(CXmlElement** children, int count);
    void addChildElement(CXmlElement* newNode);
    void insertChildElement(CXmlElement* newNode, int position);
    void removeChildElement(CXmlElement* child, bool deleteIt);
    bool replaceChildElement(CXmlElement* oldChild, CXmlElement* replacement);
    void deleteAllChildElements();
    void deleteAllTextElements();
    void deleteAllChildElementsWithTagName(CString const& name);
    CXmlElement* FindElementWithAttributeValue(CString const& name, CString const& value);
    CXmlElement const* FindElementWithAttributeValue(CString const& name, CString const& value) const;

    // Text.
    CString const& getText() const;
    void setText(CString const& text);
    void addTextElement(CString const& text);
    CString const& getFirstSubText() const;
    CString getAllSubText() const;
    CString getChildElementAllSubText(CString const& name, CString const& defaultValue) const;

    bool isEquivalentTo(CXmlElement const* other, bool anyOrder) const;
    CString GetElementPath(std::map<CString, CString> const& componentAttributes) const;

    // Writing: CR LF line ends, two spaces per level, no XML declaration unless the header holds one. The encoder
    // runs once over the whole text, header included; the encoding name is not written.
    void writeToStream(CByteStream& stream, CString const& header, CCryptoEncoder const& encoder,
                       CString const& encodingName) const;
    // False, and nothing written, when the file cannot be opened.
    bool writeToFile(CFile const& file, CString const& header, CCryptoEncoder const& encoder,
                     CString const& encodingName) const;
    void writeToString(CString& out, CString const& header, CCryptoEncoder const& encoder,
                       CString const& encodingName) const;
    static void escapeIllegalXmlChars(CByteStream& stream, CString const& text, bool escapeLineEnds,
                                      bool keepControls);
    void writeElementAsText(CByteStream& stream, int indent) const;

private:
    friend class CXmlDocument;

    CXmlAttributeNode* findAttribute(char const* name) const;
    CXmlAttributeNode* findAttribute(wchar_t const* name) const;
    CXmlAttributeNode* findAttribute(CString const& name) const;
    int scanFloats(CString const& name, char const* format, float* x, float* y, float* z, float* w) const;
    void appendAttribute(CXmlAttributeNode* node);
    void deleteAttributes();
    void unlinkChild(CXmlElement* child);

    // Nodes a document's parse makes live in that document's arena, which is dropped whole (XmlElement.cpp).
    static CXmlArena* createArena();
    static void releaseArena(CXmlArena* arena);
    // A node in the arena: an element with that tag name, or a text node when tagName is null.
    static CXmlElement* newInArena(CXmlArena* arena, char const* tagName, int length);
    // An attribute for this element, from its arena when it has one.
    CXmlAttributeNode* newAttribute(char const* name, unsigned int nameLength, char const* value,
                                    unsigned int valueLength);
    CXmlAttributeNode* newAttribute(CString const& name, CString const& value);
    // The parse wrote the attribute's value in place.
    void parsedValueWritten(CXmlAttributeNode* attribute);
    // This node takes child into its list (links already set); the arena references follow.
    void adopt(CXmlElement* child);
    // child left its parent and lives on by itself.
    static void detached(CXmlElement* child);
    void leaveArena();
    void deleteForeignDescendants();
    void markArenaChanged();
    void appendText(std::string& out, int indent) const;
    static void appendEscaped(std::string& out, char const* text, unsigned int length, bool escapeLineEnds,
                              bool keepControls);

    CString TagName;
    CXmlElement* FirstChild;
    CXmlElement* NextElement;
    CXmlElement* Parent;
    CXmlAttributeNode* FirstAttribute;
    // The arena this node lives in; null for a node with a heap life of its own.
    CXmlArena* Arena;
};
