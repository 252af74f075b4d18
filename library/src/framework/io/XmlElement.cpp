// [SECTION] Node pool
// [SECTION] Document arena
// [SECTION] Name comparison
// [SECTION] Attribute nodes
// [SECTION] Construction, copying, destruction
// [SECTION] Attribute lookup and typed getters
// [SECTION] Typed setters and removal
// [SECTION] Children
// [SECTION] Text
// [SECTION] Equivalence and paths
// [SECTION] Text writer

#include "framework/io/XmlElement.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>
#include <string>
#include <unordered_set>

#include "framework/io/ByteStream.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"


CString const XmlTextContentAttributeName("text");

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Node pool
//-----------------------------------------------------------------------------------------------------------------

namespace
{
// Fixed-size blocks for elements and attribute nodes, which make up most of a parsed tree: a free list per thread
// (a node freed on another thread joins that thread's list) over chunks that are kept for the life of the process.
// Under AddressSanitizer the pool steps aside, so that every node stays checked on its own.
template <size_t Size, size_t Align>
class CNodePool
{
public:
    static void* Allocate(size_t size)
    {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(size);
#else
        if (size != Size)
            return ::operator new(size);
        if (!FreeList)
            Refill();
        Block* block = FreeList;
        FreeList = block->Next;
        // The next node is asked for soon (a tree is built node after node): reading its link must not stall then.
        __builtin_prefetch(FreeList, 1);
        return block;
#endif
    }

    static void Free(void* p, size_t size)
    {
#if defined(__SANITIZE_ADDRESS__)
        (void)size;
        ::operator delete(p);
#else
        if (!p)
            return;
        if (size != Size)
        {
            ::operator delete(p);
            return;
        }
        Block* block = static_cast<Block*>(p);
        block->Next = FreeList;
        FreeList = block;
#endif
    }

private:
    union Block
    {
        Block* Next;
        // No padding beyond the node's own alignment: a parsed tree is millions of bytes of these.
        alignas(Align) unsigned char Storage[Size];
    };

public:
    // Blocks of destroyed nodes gathered in the order given and handed back to the free list in one step, so that
    // the next allocations get them in that same order: a tree freed in the order the reader built it lies in
    // memory the same way when the next tree is read into it.
    class CChain
    {
    public:
        CChain() = default;
        CChain(CChain const&) = delete;
        CChain& operator=(CChain const&) = delete;
        ~CChain() { Release(); }

        // The storage of a node already destroyed, from Allocate with the pool's size.
        void Add(void* p)
        {
#if defined(__SANITIZE_ADDRESS__)
            ::operator delete(p);
#else
            Block* block = static_cast<Block*>(p);
            block->Next = nullptr;
            if (Tail)
                Tail->Next = block;
            else
                Head = block;
            Tail = block;
#endif
        }

        void Release()
        {
            if (!Head)
                return;
            Tail->Next = FreeList;
            FreeList = Head;
            Head = Tail = nullptr;
        }

    private:
        Block* Head = nullptr;
        Block* Tail = nullptr;
    };

private:
    static size_t const BlocksPerChunk = 512;

    static void Refill()
    {
        // On a cache line, so that an element (one line long) never straddles two.
        Block* chunk = static_cast<Block*>(::operator new(sizeof(Block) * BlocksPerChunk, std::align_val_t(64)));
        {
            std::lock_guard<std::mutex> lock(ChunkLock());
            Chunks().push_back(chunk);
        }
        // Threaded so that the blocks are handed out in address order: a tree read in one go lies in memory as
        // it is walked.
        for (size_t i = BlocksPerChunk; i-- > 0;)
        {
            chunk[i].Next = FreeList;
            FreeList = &chunk[i];
        }
    }

    // Never destroyed, so the chunks stay reachable to leak checkers even after static destruction; blocks move
    // between threads' lists.
    static std::mutex& ChunkLock()
    {
        static std::mutex* lock = new std::mutex;
        return *lock;
    }
    static std::vector<Block*>& Chunks()
    {
        static std::vector<Block*>* chunks = new std::vector<Block*>;
        return *chunks;
    }

    static thread_local Block* FreeList;
};

template <size_t Size, size_t Align>
thread_local typename CNodePool<Size, Align>::Block* CNodePool<Size, Align>::FreeList = nullptr;

typedef CNodePool<sizeof(CXmlElement), alignof(CXmlElement)> CElementPool;
typedef CNodePool<sizeof(CXmlElement::CXmlAttributeNode), alignof(CXmlElement::CXmlAttributeNode)> CAttributePool;
} // namespace

void* CXmlElement::operator new(size_t size)
{
    return CElementPool::Allocate(size);
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Document arena
//-----------------------------------------------------------------------------------------------------------------

// The nodes of one parse, in chunks that are freed whole: a parsed tree is torn down without visiting its nodes.
//
// Ownership: every node made by a parse lives in its arena and is never freed singly. The arena lives while it has
// holders: arena nodes whose parent is not in the same arena (the parsed root, a node detached from its parent or
// adopted into another tree). Deleting an arena node ends it (its heap-lived children go with it, and it stops
// holding); its slot and those of its subtree are reclaimed with the arena. Copies of arena nodes have a heap life.
// Attributes of an arena element are all in its arena. When the last holder goes, the arena runs the destructors
// of its remaining nodes only when some may own memory elsewhere (a long string, a child from elsewhere, a change
// after the parse), then frees its chunks.
class CXmlArena
{
public:
    // Each element slot starts with a state word, which outlives the element itself.
    static size_t const Header = 8;
    static uintptr_t const Live = 1;
    static uintptr_t const Holder = 2;
    static size_t const ElementSlot = Header + (sizeof(CXmlElement) + 7) / 8 * 8;
    static size_t const AttributeSlot = (sizeof(CXmlElement::CXmlAttributeNode) + 7) / 8 * 8;
    static_assert(alignof(CXmlElement) <= 8 && alignof(CXmlElement::CXmlAttributeNode) <= 8, "slots are 8-aligned");

    std::atomic<int> References{1};
    // Some slot may own memory outside the arena in ways not listed below: the drop runs every live destructor.
    bool NeedsSweep = false;
    // Otherwise the strings of the parse that hold heap blocks (listed in chunks of their own) are all there is to
    // free.
    void AddHeapString(CString* text)
    {
        if (StringNext == StringEnd)
            Grow(Strings, StringNext, StringEnd, sizeof(CString*));
        *reinterpret_cast<CString**>(StringNext) = text;
        StringNext += sizeof(CString*);
    }
    // Some element has had a child from elsewhere: deleting an arena node looks for them in its subtree.
    bool ForeignChildren = false;
    bool Dropping = false;

    static uintptr_t& State(CXmlElement* element)
    {
        return *reinterpret_cast<uintptr_t*>(reinterpret_cast<unsigned char*>(element) - Header);
    }

    void* AllocateElement()
    {
        if (ElementNext == ElementEnd)
            Grow(Elements, ElementNext, ElementEnd, ElementSlot);
        unsigned char* slot = ElementNext;
        ElementNext += ElementSlot;
        *reinterpret_cast<uintptr_t*>(slot) = Live;
        return slot + Header;
    }

    void* AllocateAttribute()
    {
        if (AttributeNext == AttributeEnd)
            Grow(Attributes, AttributeNext, AttributeEnd, AttributeSlot);
        void* slot = AttributeNext;
        AttributeNext += AttributeSlot;
        return slot;
    }

    static void Release(CXmlArena* arena)
    {
        if (arena->References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            arena->Drop();
    }

private:
    struct CChunk
    {
        unsigned char* Begin;
        unsigned char* End;
    };

    static void Grow(std::vector<CChunk>& chunks, unsigned char*& next, unsigned char*& end, size_t slot)
    {
        if (!chunks.empty())
            chunks.back().End = next;
        unsigned char* bytes = TakeChunk();
        chunks.push_back({bytes, bytes});
        next = bytes;
        end = bytes + ChunkBytes / slot * slot;
    }

    // Chunks of one size, up to 64 MB of them kept once freed (as the node pools keep theirs): a document read
    // again and again would otherwise have fresh pages mapped for every read. Shared between threads (a lock per
    // chunk of hundreds of nodes), so that none is lost with a thread that ends. Under AddressSanitizer each goes
    // straight back, so that a node used after its arena went is caught.
    static size_t const ChunkBytes = 64 * 1024;
    static size_t const MaxSpareChunks = 1024;
    struct CSpares
    {
        std::mutex Lock;
        void* First = nullptr;
        size_t Count = 0;
    };
    // Never destroyed: arenas may go during static destruction.
    static CSpares& Spares()
    {
        static CSpares* spares = new CSpares;
        return *spares;
    }

    static unsigned char* TakeChunk()
    {
        {
            CSpares& spares = Spares();
            std::lock_guard<std::mutex> lock(spares.Lock);
            if (void* chunk = spares.First)
            {
                spares.First = *static_cast<void**>(chunk);
                --spares.Count;
                return static_cast<unsigned char*>(chunk);
            }
        }
        void* chunk = std::malloc(ChunkBytes);
        if (!chunk)
            throw std::bad_alloc();
        return static_cast<unsigned char*>(chunk);
    }

    static void GiveChunk(void* chunk)
    {
#if defined(__SANITIZE_ADDRESS__)
        std::free(chunk);
#else
        CSpares& spares = Spares();
        std::lock_guard<std::mutex> lock(spares.Lock);
        if (spares.Count >= MaxSpareChunks)
        {
            std::free(chunk);
            return;
        }
        *static_cast<void**>(chunk) = spares.First;
        spares.First = chunk;
        ++spares.Count;
#endif
    }

    void Drop()
    {
        Dropping = true;
        if (!Elements.empty())
            Elements.back().End = ElementNext;
        if (!Attributes.empty())
            Attributes.back().End = AttributeNext;
        if (!Strings.empty())
            Strings.back().End = StringNext;
        if (!NeedsSweep)
        {
            for (CChunk const& chunk : Strings)
                for (unsigned char* p = chunk.Begin; p < chunk.End; p += sizeof(CString*))
                    (*reinterpret_cast<CString**>(p))->~CString();
        }
        else
        {
            for (CChunk const& chunk : Elements)
                for (unsigned char* slot = chunk.Begin; slot < chunk.End; slot += ElementSlot)
                    if (*reinterpret_cast<uintptr_t*>(slot) & Live)
                        reinterpret_cast<CXmlElement*>(slot + Header)->~CXmlElement();
            for (CChunk const& chunk : Attributes)
                for (unsigned char* slot = chunk.Begin; slot < chunk.End; slot += AttributeSlot)
                    reinterpret_cast<CXmlElement::CXmlAttributeNode*>(slot)->~CXmlAttributeNode();
        }
        for (CChunk const& chunk : Elements)
            GiveChunk(chunk.Begin);
        for (CChunk const& chunk : Attributes)
            GiveChunk(chunk.Begin);
        for (CChunk const& chunk : Strings)
            GiveChunk(chunk.Begin);
        delete this;
    }

    std::vector<CChunk> Elements;
    std::vector<CChunk> Attributes;
    std::vector<CChunk> Strings;
    unsigned char* StringNext = nullptr;
    unsigned char* StringEnd = nullptr;
    unsigned char* ElementNext = nullptr;
    unsigned char* ElementEnd = nullptr;
    unsigned char* AttributeNext = nullptr;
    unsigned char* AttributeEnd = nullptr;
};

namespace
{
// An arena element being deleted: its destructor names it here, and the operator delete that follows leaves its
// slot to the arena and only then lets the arena go (the element's members are destroyed by then).
thread_local CXmlElement* ArenaSlotDeleted = nullptr;
thread_local CXmlArena* ArenaToRelease = nullptr;

// CString keeps short texts inside the object (its text array overlays the pointer; length and capacity follow)
// and reports a larger capacity only for a heap array.
unsigned int const InlineTextRoom = unsigned(sizeof(CString) - 2 * sizeof(unsigned int));

bool MayOwnHeap(CString const& text)
{
    return text.capacity() > InlineTextRoom;
}
} // namespace

CXmlArena* CXmlElement::createArena()
{
    return new CXmlArena;
}

void CXmlElement::releaseArena(CXmlArena* arena)
{
    CXmlArena::Release(arena);
}

CXmlElement* CXmlElement::newInArena(CXmlArena* arena, char const* tagName, int length)
{
    CXmlElement* element =
        tagName ? new (arena->AllocateElement()) CXmlElement(tagName, length) : new (arena->AllocateElement()) CXmlElement(0);
    element->Arena = arena;
    if (MayOwnHeap(element->TagName))
        arena->AddHeapString(&element->TagName);
    return element;
}

CXmlElement::CXmlAttributeNode* CXmlElement::newAttribute(char const* name, unsigned int nameLength,
                                                          char const* value, unsigned int valueLength)
{
    if (!Arena)
        return new CXmlAttributeNode(name, nameLength, value, valueLength);
    CXmlAttributeNode* node = new (Arena->AllocateAttribute()) CXmlAttributeNode(name, nameLength, value, valueLength);
    if (MayOwnHeap(node->Name))
        Arena->AddHeapString(&node->Name);
    if (MayOwnHeap(node->Value))
        Arena->AddHeapString(&node->Value);
    return node;
}

CXmlElement::CXmlAttributeNode* CXmlElement::newAttribute(CString const& name, CString const& value)
{
    if (!Arena)
        return new CXmlAttributeNode(name, value);
    CXmlAttributeNode* node = new (Arena->AllocateAttribute()) CXmlAttributeNode(name, value);
    if (MayOwnHeap(node->Name) || MayOwnHeap(node->Value))
        Arena->NeedsSweep = true;
    return node;
}

void CXmlElement::parsedValueWritten(CXmlAttributeNode* attribute)
{
    if (Arena && MayOwnHeap(attribute->Value))
        Arena->AddHeapString(&attribute->Value);
}

void CXmlElement::markArenaChanged()
{
    if (Arena)
        Arena->NeedsSweep = true;
}

void CXmlElement::adopt(CXmlElement* child)
{
    child->Parent = this;
    if (CXmlArena* arena = child->Arena)
    {
        uintptr_t& state = CXmlArena::State(child);
        if (arena == Arena)
        {
            // This tree holds the arena already.
            if (state & CXmlArena::Holder)
            {
                state &= ~CXmlArena::Holder;
                CXmlArena::Release(arena);
            }
        }
        else if (!(state & CXmlArena::Holder))
        {
            state |= CXmlArena::Holder;
            arena->References.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (Arena && child->Arena != Arena)
    {
        Arena->ForeignChildren = true;
        Arena->NeedsSweep = true;
    }
}

void CXmlElement::detached(CXmlElement* child)
{
    if (CXmlArena* arena = child->Arena)
    {
        uintptr_t& state = CXmlArena::State(child);
        if (!(state & CXmlArena::Holder))
        {
            state |= CXmlArena::Holder;
            arena->References.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

void CXmlElement::deleteForeignDescendants()
{
    CXmlElement** link = &FirstChild;
    while (CXmlElement* c = *link)
    {
        if (c->Arena != Arena)
        {
            *link = c->NextElement;
            c->NextElement = nullptr;
            delete c;
        }
        else
        {
            c->deleteForeignDescendants();
            link = &c->NextElement;
        }
    }
}

// The destructor's part for an arena node; its members are destroyed after it as for any node.
void CXmlElement::leaveArena()
{
    CXmlArena* arena = Arena;
    if (arena->Dropping)
    {
        // The arena's own nodes go with it; only children from elsewhere are freed here.
        for (CXmlElement* c = arena->ForeignChildren ? FirstChild : nullptr; c;)
        {
            CXmlElement* next = c->NextElement;
            if (c->Arena != arena)
            {
                c->NextElement = nullptr;
                delete c;
            }
            c = next;
        }
        FirstChild = nullptr;
        FirstAttribute = nullptr;
        return;
    }
    // Deleted singly: the subtree stays in the arena, dead, but what it holds from elsewhere is freed now, so that
    // nothing it holds keeps the arena alive.
    if (arena->ForeignChildren)
        deleteForeignDescendants();
    // Its tag name is destroyed now: when that frees a listed string, the drop must sweep by slot, passing this one.
    if (MayOwnHeap(TagName))
        arena->NeedsSweep = true;
    uintptr_t& state = CXmlArena::State(this);
    bool const holder = (state & CXmlArena::Holder) != 0;
    // Dead: the arena's sweep passes the slot by.
    state = 0;
    FirstChild = nullptr;
    FirstAttribute = nullptr;
    ArenaSlotDeleted = this;
    ArenaToRelease = holder ? arena : nullptr;
}

namespace
{
void ReleaseDeletedSlot()
{
    CXmlArena* arena = ArenaToRelease;
    ArenaSlotDeleted = nullptr;
    ArenaToRelease = nullptr;
    if (arena)
        CXmlArena::Release(arena);
}
} // namespace

void CXmlElement::operator delete(void* element, size_t size)
{
    if (__builtin_expect(element != nullptr && element == ArenaSlotDeleted, 0))
        ReleaseDeletedSlot();
    else
        CElementPool::Free(element, size);
}

void* CXmlElement::CXmlAttributeNode::operator new(size_t size)
{
    return CAttributePool::Allocate(size);
}

void CXmlElement::CXmlAttributeNode::operator delete(void* node, size_t size)
{
    CAttributePool::Free(node, size);
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Name comparison
//-----------------------------------------------------------------------------------------------------------------

namespace
{
inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool NamesEqual(char const* stored, unsigned storedLength, char const* name, unsigned nameLength)
{
    if (storedLength != nameLength)
        return false;
    for (unsigned i = 0; i < nameLength; ++i)
    {
        if (name[i] == 0 || AsciiLower(stored[i]) != AsciiLower(name[i]))
            return false;
    }
    return true;
}

// A wide name matches when each wide character equals the stored byte taken as a signed 8-bit value.
bool NamesEqualWide(char const* stored, unsigned storedLength, wchar_t const* name)
{
    if (!name)
        return storedLength == 0;
    unsigned i = 0;
    for (; name[i] != 0; ++i)
    {
        if (i >= storedLength)
            return false;
        wchar_t w = name[i];
        if (w >= L'A' && w <= L'Z')
            w += 32;
        if (w != wchar_t(static_cast<signed char>(AsciiLower(stored[i]))))
            return false;
    }
    return i == storedLength;
}

bool NameMatchesText(CString const& stored, char const* name)
{
    if (!name)
        return stored.length() == 0;
    return NamesEqual(stored.c_str(), stored.length(), name, unsigned(std::strlen(name)));
}

bool NameMatchesString(CString const& stored, CString const& name)
{
    return NamesEqual(stored.c_str(), stored.length(), name.c_str(), name.length());
}
} // namespace

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Attribute nodes
//-----------------------------------------------------------------------------------------------------------------

CXmlElement::CXmlAttributeNode::CXmlAttributeNode(CString const& name, CString const& value)
    : Name(name), Value(value), Next(nullptr)
{
}

CXmlElement::CXmlAttributeNode::CXmlAttributeNode(CString const& name, CString&& value)
    : Name(name), Value(std::move(value)), Next(nullptr)
{
}

CXmlElement::CXmlAttributeNode::CXmlAttributeNode(char const* name, unsigned int nameLength)
    : Name(name, nameLength), Value(), Next(nullptr)
{
}

CXmlElement::CXmlAttributeNode::CXmlAttributeNode(CXmlAttributeNode const& other)
    : Name(other.Name), Value(other.Value), Next(nullptr)
{
}

bool CXmlElement::CXmlAttributeNode::NameMatches(char const* name) const
{
    return NameMatchesText(Name, name);
}

bool CXmlElement::CXmlAttributeNode::NameMatches(wchar_t const* name) const
{
    return NamesEqualWide(Name.c_str(), Name.length(), name);
}

bool CXmlElement::CXmlAttributeNode::NameMatches(CString const& name) const
{
    return NameMatchesString(Name, name);
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Construction, copying, destruction
//-----------------------------------------------------------------------------------------------------------------

CXmlElement::CXmlElement(CString const& tagName)
    : TagName(tagName), FirstChild(nullptr), NextElement(nullptr), Parent(nullptr), FirstAttribute(nullptr),
      Arena(nullptr)
{
    if (tagName.remove_surrounding_whitespace().length() == 0)
    {
        RQWarning(false, "!tagName_.remove_surrounding_whitespace().empty()", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
}

CXmlElement::CXmlElement(char const* tagName, int length)
    : TagName(tagName, length > 0 ? unsigned(length) : 0u), FirstChild(nullptr), NextElement(nullptr),
      Parent(nullptr), FirstAttribute(nullptr), Arena(nullptr)
{
}

CXmlElement::CXmlElement(int)
    : TagName(), FirstChild(nullptr), NextElement(nullptr), Parent(nullptr), FirstAttribute(nullptr), Arena(nullptr)
{
}

CXmlElement::CXmlElement(CXmlElement const& other)
    : TagName(other.TagName), FirstChild(nullptr), NextElement(nullptr), Parent(nullptr), FirstAttribute(nullptr),
      Arena(nullptr)
{
    copyChildrenAndAttributesFrom(other);
}

CXmlElement& CXmlElement::operator=(CXmlElement const& other)
{
    if (this == &other)
        return *this;
    deleteAttributes();
    deleteAllChildElements();
    markArenaChanged();
    TagName = other.TagName;
    copyChildrenAndAttributesFrom(other);
    return *this;
}

CXmlElement::~CXmlElement()
{
    if (Arena)
    {
        leaveArena();
        return;
    }
    deleteAllChildElements();
    deleteAttributes();
}

CXmlElement* CXmlElement::createTextElement(CString const& text)
{
    CXmlElement* node = new CXmlElement(0);
    node->FirstAttribute = new CXmlAttributeNode(XmlTextContentAttributeName, text);
    return node;
}

// With the pools stepping aside under AddressSanitizer, the compiler sees the class's operator delete (not inlined)
// meet ::operator new on the copy's failure path and takes them for a mismatched pair; they are the class's own pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void CXmlElement::copyChildrenAndAttributesFrom(CXmlElement const& other)
{
    CXmlAttributeNode** attributeTail = &FirstAttribute;
    while (*attributeTail)
        attributeTail = &(*attributeTail)->Next;
    for (CXmlAttributeNode const* a = other.FirstAttribute; a; a = a->Next)
    {
        *attributeTail = newAttribute(a->Name, a->Value);
        attributeTail = &(*attributeTail)->Next;
    }

    // Iterative over siblings; the recursion depth is the tree depth.
    CXmlElement** childTail = &FirstChild;
    while (*childTail)
        childTail = &(*childTail)->NextElement;
    for (CXmlElement const* c = other.FirstChild; c; c = c->NextElement)
    {
        CXmlElement* copy = new CXmlElement(*c);
        *childTail = copy;
        adopt(copy);
        childTail = &copy->NextElement;
    }
}
#pragma GCC diagnostic pop

namespace
{
template <typename Attribute>
void DestroyAttributes(Attribute* first, CAttributePool::CChain& freed)
{
    while (first)
    {
        Attribute* next = first->Next;
        first->~Attribute();
        freed.Add(first);
        first = next;
    }
}
} // namespace

void CXmlElement::deleteAttributes()
{
    CXmlAttributeNode* first = FirstAttribute;
    FirstAttribute = nullptr;
    // An arena's attributes stay in it until it goes.
    if (Arena)
        return;
    CAttributePool::CChain freed;
    DestroyAttributes(first, freed);
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Attribute lookup and typed getters
//-----------------------------------------------------------------------------------------------------------------

bool CXmlElement::hasTagName(char const* name) const
{
    return NameMatchesText(TagName, name);
}

bool CXmlElement::hasTagName(wchar_t const* name) const
{
    return NamesEqualWide(TagName.c_str(), TagName.length(), name);
}

bool CXmlElement::hasTagName(CString const& name) const
{
    return NameMatchesString(TagName, name);
}

CXmlElement::CXmlAttributeNode* CXmlElement::findAttribute(char const* name) const
{
    for (CXmlAttributeNode* a = FirstAttribute; a; a = a->Next)
        if (a->NameMatches(name))
            return a;
    return nullptr;
}

CXmlElement::CXmlAttributeNode* CXmlElement::findAttribute(wchar_t const* name) const
{
    for (CXmlAttributeNode* a = FirstAttribute; a; a = a->Next)
        if (a->NameMatches(name))
            return a;
    return nullptr;
}

CXmlElement::CXmlAttributeNode* CXmlElement::findAttribute(CString const& name) const
{
    for (CXmlAttributeNode* a = FirstAttribute; a; a = a->Next)
        if (a->NameMatches(name))
            return a;
    return nullptr;
}

namespace
{
bool ParseBool(CString const& value)
{
    char first = value.c_str()[0];
    if (first == ' ' || (first >= 9 && first <= 13))
        first = value.remove_preceding_whitespace().c_str()[0];
    return first == '1' || first == 't' || first == 'y' || first == 'T' || first == 'Y';
}

// Numbers read from XML never carry more than single precision.
double ParseDouble(CString const& value)
{
    return double(STRING_TO_FLOAT(value.c_str()));
}
} // namespace

// The three name forms of every getter share one body.
#define XML_GETTERS_FOR(NameType)                                                                                  \
    CString const& CXmlElement::getStringAttribute(NameType name, CString const& defaultValue) const                 \
    {                                                                                                              \
        CXmlAttributeNode const* a = findAttribute(name);                                                          \
        return a ? a->Value : defaultValue;                                                                        \
    }                                                                                                              \
    CString CXmlElement::getStringAttribute(NameType name, CString&& defaultValue) const                           \
    {                                                                                                              \
        if (CXmlAttributeNode const* a = findAttribute(name))                                                      \
            return a->Value;                                                                                       \
        return std::move(defaultValue);                                                                            \
    }                                                                                                              \
    int CXmlElement::getIntAttribute(NameType name, int defaultValue) const                                        \
    {                                                                                                              \
        CXmlAttributeNode const* a = findAttribute(name);                                                          \
        return a ? STRING_TO_INT(a->Value.c_str()) : defaultValue;                                                 \
    }                                                                                                              \
    double CXmlElement::getDoubleAttribute(NameType name, double defaultValue) const                               \
    {                                                                                                              \
        CXmlAttributeNode const* a = findAttribute(name);                                                          \
        return a ? ParseDouble(a->Value) : defaultValue;                                                           \
    }                                                                                                              \
    float CXmlElement::getFloatAttribute(NameType name, float defaultValue) const                                  \
    {                                                                                                              \
        return float(getDoubleAttribute(name, double(defaultValue)));                                              \
    }                                                                                                              \
    bool CXmlElement::getBoolAttribute(NameType name, bool defaultValue) const                                     \
    {                                                                                                              \
        CXmlAttributeNode const* a = findAttribute(name);                                                          \
        return a ? ParseBool(a->Value) : defaultValue;                                                             \
    }

XML_GETTERS_FOR(char const*)
XML_GETTERS_FOR(wchar_t const*)
XML_GETTERS_FOR(CString const&)
#undef XML_GETTERS_FOR

// Scans a copy of the value, so that a value of any length cannot make the scan run past its buffer.
int CXmlElement::scanFloats(CString const& name, char const* format, float* x, float* y, float* z, float* w) const
{
    CXmlAttributeNode const* a = findAttribute(name);
    if (!a)
        return 0;
    char buffer[1024];
    unsigned length = a->Value.length() < sizeof(buffer) - 1 ? a->Value.length() : unsigned(sizeof(buffer) - 1);
    std::memcpy(buffer, a->Value.c_str(), length);
    buffer[length] = 0;
    return std::sscanf(buffer, format, x, y, z, w);
}

C2DVector CXmlElement::getV2Attribute(CString const& name, C2DVector const& defaultValue) const
{
    C2DVector v = defaultValue;
    float unused = 0, unused2 = 0;
    scanFloats(name, "%f,%f", &v.X, &v.Y, &unused, &unused2);
    return v;
}

C3DVector CXmlElement::getV3Attribute(CString const& name, C3DVector const& defaultValue) const
{
    C3DVector v = defaultValue;
    float unused = 0;
    scanFloats(name, "%f,%f,%f", &v.X, &v.Y, &v.Z, &unused);
    return v;
}

C4DVector CXmlElement::getV4Attribute(CString const& name, C4DVector const& defaultValue) const
{
    C4DVector v = defaultValue;
    scanFloats(name, "%f,%f,%f,%f", &v.X, &v.Y, &v.Z, &v.W);
    return v;
}

void CXmlElement::getAttribute(CString const& name, EnumBase& value) const
{
    CXmlAttributeNode const* a = findAttribute(name);
    if (!a)
        return;
    int i = value.GetValueFromName(a->Value);
    if (i > value.GetMaxValue())
    {
        RQWarning(false, "i<=e.GetMaxValue()", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
    value.Value = i;
}

bool CXmlElement::hasAttribute(CString const& name) const
{
    return findAttribute(name) != nullptr;
}

bool CXmlElement::compareAttribute(CString const& name, CString const& value, bool ignoreCase) const
{
    CXmlAttributeNode const* a = findAttribute(name);
    if (!a)
        return false;
    if (ignoreCase)
        return NameMatchesString(a->Value, value);
    return a->Value.length() == value.length() && std::memcmp(a->Value.c_str(), value.c_str(), value.length()) == 0;
}

int CXmlElement::getNumAttributes() const
{
    int count = 0;
    for (CXmlAttributeNode const* a = FirstAttribute; a; a = a->Next)
        ++count;
    return count;
}

CString const& CXmlElement::getAttributeName(int index) const
{
    CXmlAttributeNode const* a = FirstAttribute;
    for (; a && index > 0; --index)
        a = a->Next;
    return (a && index == 0) ? a->Name : CString::EmptyString;
}

CString const& CXmlElement::getAttributeValue(int index) const
{
    CXmlAttributeNode const* a = FirstAttribute;
    for (; a && index > 0; --index)
        a = a->Next;
    return (a && index == 0) ? a->Value : CString::EmptyString;
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Typed setters and removal
//-----------------------------------------------------------------------------------------------------------------

void CXmlElement::appendAttribute(CXmlAttributeNode* node)
{
    CXmlAttributeNode** tail = &FirstAttribute;
    while (*tail)
        tail = &(*tail)->Next;
    *tail = node;
}

void CXmlElement::setAttribute(CString const& name, CString const& value)
{
    if (CXmlAttributeNode* a = findAttribute(name))
    {
        a->Value = value;
        markArenaChanged();
    }
    else
    {
        appendAttribute(newAttribute(name, value));
    }
}

void CXmlElement::setAttribute(CString const& name, char const* value)
{
    setAttribute(name, CString(value ? value : ""));
}

void CXmlElement::setAttribute(CString const& name, wchar_t const* value)
{
    setAttribute(name, CString(value));
}

void CXmlElement::setAttribute(CString const& name, bool value)
{
    setAttribute(name, CString(value ? "true" : "false"));
}

void CXmlElement::setAttribute(CString const& name, int value)
{
    char buffer[30];
    setAttribute(name, CString(INT_TO_STRING(value, buffer, sizeof(buffer), 10)));
}

void CXmlElement::setAttribute(CString const& name, float value)
{
    setAttribute(name, CString::Printf("%f", double(value)));
}

void CXmlElement::setAttribute(CString const& name, double value)
{
    setAttribute(name, CString::Printf("%.9g", value));
}

void CXmlElement::setAttribute(CString const& name, C2DVector const& value)
{
    setAttribute(name, CString::Printf("%.9g,%.9g", double(value.X), double(value.Y)));
}

void CXmlElement::setAttribute(CString const& name, C3DVector const& value)
{
    setAttribute(name, CString::Printf("%.9g,%.9g,%.9g", double(value.X), double(value.Y), double(value.Z)));
}

void CXmlElement::setAttribute(CString const& name, C4DVector const& value)
{
    setAttribute(name, CString::Printf("%.9g,%.9g,%.9g,%.9g", double(value.X), double(value.Y), double(value.Z),
                                       double(value.W)));
}

void CXmlElement::setAttribute(CString const& name, CFile const& value)
{
    setAttribute(name, value.GetRelativePathName(true));
}

void CXmlElement::setAttribute(CString const& name, EnumBase const& value)
{
    setAttribute(name, value.GetValueName(value.Value));
}

void CXmlElement::removeAttribute(CString const& name)
{
    for (CXmlAttributeNode** link = &FirstAttribute; *link; link = &(*link)->Next)
    {
        if ((*link)->NameMatches(name))
        {
            CXmlAttributeNode* found = *link;
            *link = found->Next;
            if (!Arena)
                delete found;
            return;
        }
    }
}

void CXmlElement::removeAllAttributes()
{
    deleteAttributes();
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Children
//-----------------------------------------------------------------------------------------------------------------

int CXmlElement::getNumChildElements() const
{
    int count = 0;
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        ++count;
    return count;
}

CXmlElement* CXmlElement::getChildElement(int index) const
{
    if (index < 0)
        return nullptr;
    CXmlElement* c = FirstChild;
    for (; c && index > 0; --index)
        c = c->NextElement;
    return c;
}

CXmlElement* CXmlElement::getChildByName(CString const& name) const
{
    for (CXmlElement* c = FirstChild; c; c = c->NextElement)
        if (c->hasTagName(name))
            return c;
    return nullptr;
}

CXmlElement* CXmlElement::getNextElementWithTagName(CString const& name) const
{
    for (CXmlElement* c = NextElement; c; c = c->NextElement)
        if (c->hasTagName(name))
            return c;
    return nullptr;
}

bool CXmlElement::containsChildElement(CXmlElement const* child) const
{
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        if (c == child)
            return true;
    return false;
}

CXmlElement* CXmlElement::findParentElementOf(CXmlElement const* element) const
{
    if (!element || element == this)
        return nullptr;
    for (CXmlElement* c = FirstChild; c; c = c->NextElement)
    {
        if (c == element)
            return const_cast<CXmlElement*>(this);
    }
    for (CXmlElement* c = FirstChild; c; c = c->NextElement)
    {
        if (CXmlElement* found = c->findParentElementOf(element))
            return found;
    }
    return nullptr;
}

CXmlElement** CXmlElement::getChildElementsAsArray(int count) const
{
    CXmlElement** array = new CXmlElement*[count > 0 ? count : 0];
    int i = 0;
    for (CXmlElement* c = FirstChild; c && i < count; c = c->NextElement)
        array[i++] = c;
    for (; i < count; ++i)
        array[i] = nullptr;
    return array;
}

void CXmlElement::reorderChildElements(CXmlElement** children, int count)
{
    // Only a permutation of the present children may be relinked; anything else would leak or alias nodes.
    if (!children || count < 1)
        return;
    std::unordered_set<CXmlElement const*> present;
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        present.insert(c);
    if (present.size() != size_t(count))
        return;
    for (int i = 0; i < count; ++i)
        if (present.erase(children[i]) != 1)
            return;
    FirstChild = children[0];
    for (int i = 0; i + 1 < count; ++i)
        children[i]->NextElement = children[i + 1];
    children[count - 1]->NextElement = nullptr;
}

void CXmlElement::addChildElement(CXmlElement* newNode)
{
    if (!newNode)
        return;
    if (!FirstChild)
    {
        FirstChild = newNode;
    }
    else
    {
        if (newNode->NextElement != nullptr)
        {
            RQWarning(false, "newNode->NextElement == 0", __FILE__, __LINE__, "Assert!");
            RQDebugBreak();
        }
        CXmlElement* last = FirstChild;
        while (last->NextElement)
            last = last->NextElement;
        last->NextElement = newNode;
    }
    adopt(newNode);
}

void CXmlElement::unlinkChild(CXmlElement* child)
{
    for (CXmlElement** link = &FirstChild; *link; link = &(*link)->NextElement)
    {
        if (*link == child)
        {
            *link = child->NextElement;
            child->NextElement = nullptr;
            return;
        }
    }
}

void CXmlElement::insertChildElement(CXmlElement* newNode, int position)
{
    if (!newNode)
        return;
    unlinkChild(newNode);
    CXmlElement** link = &FirstChild;
    if (position < 0)
    {
        while (*link)
            link = &(*link)->NextElement;
    }
    else
    {
        for (int i = 0; i < position && *link; ++i)
            link = &(*link)->NextElement;
    }
    newNode->NextElement = *link;
    *link = newNode;
    adopt(newNode);
}

void CXmlElement::removeChildElement(CXmlElement* child, bool deleteIt)
{
    if (!child)
        return;
    unlinkChild(child);
    if (deleteIt)
        delete child;
    else
        detached(child);
}

bool CXmlElement::replaceChildElement(CXmlElement* oldChild, CXmlElement* replacement)
{
    if (!replacement || !FirstChild)
        return false;
    CXmlElement** link = &FirstChild;
    while (*link && *link != oldChild)
        link = &(*link)->NextElement;
    if (!*link)
        return false;
    if (oldChild == replacement)
        return true;
    // The replacement may already be a child elsewhere in this list; take it out first so the list stays a list.
    unlinkChild(replacement);
    link = &FirstChild;
    while (*link != oldChild)
        link = &(*link)->NextElement;
    replacement->NextElement = oldChild->NextElement;
    *link = replacement;
    adopt(replacement);
    oldChild->NextElement = nullptr;
    delete oldChild;
    return true;
}

void CXmlElement::deleteAllChildElements()
{
    // One visit per node, in document order: each node's links are read, the node destroyed and its block queued,
    // then its children follow. The blocks go back to the pools in that order (see CChain). Iterative over
    // siblings; the recursion depth is the tree depth, which the reader bounds.
    struct CTeardown
    {
        static void Siblings(CXmlElement* first, CElementPool::CChain& elements, CAttributePool::CChain& attributes)
        {
            while (first)
            {
                CXmlElement* next = first->NextElement;
                if (first->Arena)
                {
                    // Its arena decides what becomes of it.
                    first->NextElement = nullptr;
                    delete first;
                    first = next;
                    continue;
                }
                CXmlElement* child = first->FirstChild;
                DestroyAttributes(first->FirstAttribute, attributes);
                // With both lists taken, the destructor has only the tag name left to free.
                first->FirstChild = nullptr;
                first->FirstAttribute = nullptr;
                first->~CXmlElement();
                elements.Add(first);
                Siblings(child, elements, attributes);
                first = next;
            }
        }
    };

    if (Arena)
    {
        while (CXmlElement* c = FirstChild)
        {
            FirstChild = c->NextElement;
            c->NextElement = nullptr;
            delete c;
        }
        return;
    }
    CElementPool::CChain elements;
    CAttributePool::CChain attributes;
    CXmlElement* first = FirstChild;
    FirstChild = nullptr;
    CTeardown::Siblings(first, elements, attributes);
}

void CXmlElement::deleteAllTextElements()
{
    CXmlElement** link = &FirstChild;
    while (*link)
    {
        CXmlElement* c = *link;
        if (c->isTextElement())
        {
            *link = c->NextElement;
            delete c;
        }
        else
        {
            link = &c->NextElement;
        }
    }
}

void CXmlElement::deleteAllChildElementsWithTagName(CString const& name)
{
    CXmlElement** link = &FirstChild;
    while (*link)
    {
        CXmlElement* c = *link;
        if (c->hasTagName(name))
        {
            *link = c->NextElement;
            delete c;
        }
        else
        {
            link = &c->NextElement;
        }
    }
}

CXmlElement* CXmlElement::FindElementWithAttributeValue(CString const& name, CString const& value)
{
    return const_cast<CXmlElement*>(static_cast<CXmlElement const*>(this)->FindElementWithAttributeValue(name, value));
}

CXmlElement const* CXmlElement::FindElementWithAttributeValue(CString const& name, CString const& value) const
{
    if (compareAttribute(name, value, false))
        return this;
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        if (CXmlElement const* found = c->FindElementWithAttributeValue(name, value))
            return found;
    return nullptr;
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Text
//-----------------------------------------------------------------------------------------------------------------

CString const& CXmlElement::getText() const
{
    if (!isTextElement())
    {
        RQWarning(false, "isTextElement()", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
    return getStringAttribute(XmlTextContentAttributeName, CString::EmptyString);
}

void CXmlElement::setText(CString const& text)
{
    if (!isTextElement())
    {
        RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    setAttribute(XmlTextContentAttributeName, text);
}

void CXmlElement::addTextElement(CString const& text)
{
    addChildElement(createTextElement(text));
}

CString const& CXmlElement::getFirstSubText() const
{
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        if (c->isTextElement())
            return c->getText();
    return CString::EmptyString;
}

CString CXmlElement::getAllSubText() const
{
    CString all;
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
        if (c->isTextElement())
            all += c->getText();
    return all;
}

CString CXmlElement::getChildElementAllSubText(CString const& name, CString const& defaultValue) const
{
    CXmlElement const* child = getChildByName(name);
    return child ? child->getAllSubText() : CString(defaultValue);
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Equivalence and paths
//-----------------------------------------------------------------------------------------------------------------

namespace
{
bool SameBytes(CString const& a, CString const& b)
{
    return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}
} // namespace

bool CXmlElement::isEquivalentTo(CXmlElement const* other, bool anyOrder) const
{
    if (other == this)
        return true;
    if (!other || !SameBytes(TagName, other->TagName))
        return false;

    if (anyOrder)
    {
        if (getNumAttributes() != other->getNumAttributes())
            return false;
        for (CXmlAttributeNode const* a = FirstAttribute; a; a = a->Next)
            if (!other->compareAttribute(a->Name, a->Value, false))
                return false;
    }
    else
    {
        CXmlAttributeNode const* a = FirstAttribute;
        CXmlAttributeNode const* b = other->FirstAttribute;
        for (; a && b; a = a->Next, b = b->Next)
            if (!SameBytes(a->Name, b->Name) || !SameBytes(a->Value, b->Value))
                return false;
        if (a || b)
            return false;
    }

    CXmlElement const* a = FirstChild;
    CXmlElement const* b = other->FirstChild;
    for (; a && b; a = a->NextElement, b = b->NextElement)
        if (!a->isEquivalentTo(b, anyOrder))
            return false;
    return !a && !b;
}

CString CXmlElement::GetElementPath(std::map<CString, CString> const& componentAttributes) const
{
    CString component = TagName;
    auto found = componentAttributes.find(TagName);
    if (found != componentAttributes.end())
    {
        CXmlAttributeNode const* a = findAttribute(found->second);
        if (a && a->Value.length() != 0)
            component = a->Value;
    }
    if (!Parent)
        return component;
    CString path = Parent->GetElementPath(componentAttributes);
    path += ".";
    path += component;
    return path;
}

//-----------------------------------------------------------------------------------------------------------------
// [SECTION] Text writer
//-----------------------------------------------------------------------------------------------------------------

namespace
{
// Bytes written as themselves in every context.
struct CPlainByteTable
{
    bool Plain[256];
    CPlainByteTable() : Plain()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            Plain[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c)
            Plain[c] = true;
        for (int c = '0'; c <= '9'; ++c)
            Plain[c] = true;
        for (char const* p = " .,;:-()_+=?!'#@[]/\\*%~{}"; *p; ++p)
            Plain[static_cast<unsigned char>(*p)] = true;
    }
};

CPlainByteTable const PlainBytes;
} // namespace

void CXmlElement::appendEscaped(std::string& out, char const* text, unsigned int length, bool escapeLineEnds,
                                bool keepControls)
{
    char const* end = text + length;
    while (text < end)
    {
        char const* run = text;
        while (text < end && PlainBytes.Plain[static_cast<unsigned char>(*text)])
            ++text;
        out.append(run, size_t(text - run));
        if (text >= end)
            break;
        unsigned char c = static_cast<unsigned char>(*text++);
        if (c == 0)
            break; // nothing after an embedded NUL is written
        if (keepControls && (c == '\n' || c == '\r' || c == '\t' || c == '"'))
            out += char(c);
        else if (c == '\n')
            out.append(escapeLineEnds ? "&#10;" : "\n");
        else if (c == '\r')
            out.append(escapeLineEnds ? "&#13;" : "\r");
        else if (c == '"')
            out.append("&quot;");
        else if (c == '&')
            out.append("&amp;");
        else if (c == '<')
            out.append("&lt;");
        else if (c == '>')
            out.append("&gt;");
        else
        {
            char buffer[8];
            int n = SPRINTF(buffer, sizeof(buffer), "&#%u;", unsigned(c));
            out.append(buffer, size_t(n));
        }
    }
}

void CXmlElement::appendText(std::string& out, int indent) const
{
    out.append(size_t(indent > 0 ? indent : 0), ' ');
    if (isTextElement())
    {
        out.append(size_t(indent + 2 > 0 ? indent + 2 : 0), ' ');
        CString const& text = getStringAttribute(XmlTextContentAttributeName, CString::EmptyString);
        appendEscaped(out, text.c_str(), text.length(), false, true);
        return;
    }
    out += '<';
    out.append(TagName.c_str(), TagName.length());
    for (CXmlAttributeNode const* a = FirstAttribute; a; a = a->Next)
    {
        out += ' ';
        out.append(a->Name.c_str(), a->Name.length());
        out.append("=\"");
        appendEscaped(out, a->Value.c_str(), a->Value.length(), true, false);
        out += '"';
    }
    if (!FirstChild)
    {
        out.append("/>\r\n");
        return;
    }
    if (!FirstChild->NextElement && FirstChild->isTextElement())
    {
        out += '>';
        CString const& text = FirstChild->getStringAttribute(XmlTextContentAttributeName, CString::EmptyString);
        appendEscaped(out, text.c_str(), text.length(), false, true);
        out.append("</");
        out.append(TagName.c_str(), TagName.length());
        out.append(">\r\n");
        return;
    }
    out.append(">\r\n");
    bool previousWasText = false;
    for (CXmlElement const* c = FirstChild; c; c = c->NextElement)
    {
        if (c->isTextElement())
        {
            if (!previousWasText)
                out.append(size_t(indent + 2 > 0 ? indent + 2 : 0), ' ');
            CString const& text = c->getStringAttribute(XmlTextContentAttributeName, CString::EmptyString);
            appendEscaped(out, text.c_str(), text.length(), false, true);
            previousWasText = true;
        }
        else
        {
            if (previousWasText)
                out.append("\r\n");
            c->appendText(out, indent + 2);
            previousWasText = false;
        }
    }
    if (previousWasText)
        out.append("\r\n");
    out.append(size_t(indent > 0 ? indent : 0), ' ');
    out.append("</");
    out.append(TagName.c_str(), TagName.length());
    out.append(">\r\n");
}

namespace
{
void WriteBytes(CByteStream& stream, std::string const& bytes)
{
    stream.Write(bytes.data(), unsigned(bytes.size()));
}
} // namespace

void CXmlElement::escapeIllegalXmlChars(CByteStream& stream, CString const& text, bool escapeLineEnds,
                                        bool keepControls)
{
    std::string out;
    appendEscaped(out, text.c_str(), text.length(), escapeLineEnds, keepControls);
    WriteBytes(stream, out);
}

void CXmlElement::writeElementAsText(CByteStream& stream, int indent) const
{
    std::string out;
    appendText(out, indent);
    WriteBytes(stream, out);
}

void CXmlElement::writeToStream(CByteStream& stream, CString const& header, CCryptoEncoder const& encoder,
                                CString const&) const
{
    std::string out(header.c_str(), header.length());
    appendText(out, 0);
    WriteBytes(stream, out);
    stream.Encode(encoder);
}

bool CXmlElement::writeToFile(CFile const& file, CString const& header, CCryptoEncoder const& encoder,
                              CString const& encodingName) const
{
    FILE* handle = nullptr;
    if (!file.Open(&handle, CFile::OpenMode_WriteBinary) || !handle)
        return false;
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    writeToStream(stream, header, encoder, encodingName);
    if (stream.GetSize())
        std::fwrite(stream.GetWriteData(), 1, stream.GetSize(), handle);
    file.Close();
    return true;
}

void CXmlElement::writeToString(CString& out, CString const& header, CCryptoEncoder const& encoder,
                                CString const&) const
{
    std::string text(header.c_str(), header.length());
    appendText(text, 0);
    encoder.Apply(reinterpret_cast<unsigned char*>(&text[0]), unsigned(text.size()));
    out = CString(text.data(), unsigned(text.size()));
}
