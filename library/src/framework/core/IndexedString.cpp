#include "framework/core/IndexedString.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
// One entry of the table; the text lives on its own so that its address survives the table growing.
struct StringLookupEntry
{
    std::unique_ptr<CString const> Text;
};

// The table is built on first use and never destroyed: names are made by static initialisers of any file and may
// be printed by static destructors.
struct CStringTable
{
    CThreadCriticalSection IndexedStringCritSec;
    std::vector<StringLookupEntry> StringLookup;
    std::map<CString, unsigned int> IndexLookup;

    // The entry's text, or null when the index names none. Call under the lock.
    CString const* Find(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= StringLookup.size())
            return nullptr;
        return StringLookup[static_cast<size_t>(index)].Text.get();
    }
};

CStringTable& Table()
{
    static CStringTable* table = new CStringTable;
    return *table;
}

typedef CThreadCriticalSection::CScopedLock CLock;
}

const CIndexedString CIndexedString::EmptyString;

CIndexedString::CIndexedString(CString const& text, unsigned int number) : m_Index(-1), m_Number(number)
{
    if (text.empty())
        return;
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    m_Index = FindStringIndex(text);
    if (m_Index >= 0)
        return;
    table.StringLookup.push_back(StringLookupEntry{std::make_unique<CString const>(text)});
    unsigned int index = static_cast<unsigned int>(table.StringLookup.size() - 1);
    table.IndexLookup.emplace(text, index);
    m_Index = static_cast<int>(index);
}

CIndexedString::CIndexedString(unsigned int index, unsigned int number) : m_Index(0), m_Number(number)
{
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    if (index < table.StringLookup.size())
        m_Index = static_cast<int>(index);
}

CString CIndexedString::GetString() const
{
    CString text;
    GetString(text);
    return text;
}

void CIndexedString::GetString(CString& text) const
{
    {
        CStringTable& table = Table();
        CLock lock(table.IndexedStringCritSec);
        CString const* base = table.Find(m_Index);
        if (!base)
        {
            text.assign("", 0);
            return;
        }
        text = *base;
    }
    if (m_Number != NoNumber)
    {
        char digits[20];
        INT_TO_STRING(static_cast<int>(m_Number), digits, sizeof digits, 10);
        text += '_';
        text += digits;
    }
}

CString const& CIndexedString::GetBaseString() const
{
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    CString const* base = table.Find(m_Index);
    return base ? *base : CString::EmptyString;
}

char CIndexedString::operator[](int position) const
{
    CString const& base = GetBaseString();
    return position >= 0 ? base[static_cast<unsigned int>(position)] : 0;
}

int CIndexedString::FindStringIndex(CString const& text)
{
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    auto found = table.IndexLookup.find(text);
    return found == table.IndexLookup.end() ? -1 : static_cast<int>(found->second);
}

void CIndexedString::GetBaseAndNumber(CString const& text, CString& base, unsigned int& number)
{
    for (unsigned int i = text.length(); i > 0; --i)
    {
        if (text[i - 1] == '_')
        {
            // The number is not checked: 'my_name' gives 'my' and 0. It is read before base is written, which may
            // be the text itself.
            number = static_cast<unsigned int>(STRING_TO_INT(text.c_str() + i));
            base = text.substr(0, i - 1);
            return;
        }
    }
    base = text;
    number = NoNumber;
}

int CIndexedString::GetCapacity()
{
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    return static_cast<int>(table.StringLookup.capacity());
}

void CIndexedString::SetCapacity(int capacity)
{
    if (capacity <= 0)
        return;
    CStringTable& table = Table();
    CLock lock(table.IndexedStringCritSec);
    table.StringLookup.reserve(static_cast<size_t>(capacity));
}
