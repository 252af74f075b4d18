/*
 * Keeps one owned byte block and moves it between memory and files. New contents are prepared in a
 * fresh array before the lock is taken, so the lock covers little more than the pointer and size
 * change. File reads and plain sets go through SetText(), while CopyFrom() does its own swap.
 */
#include "framework/core/ResourceBytes.h"

#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader.h"

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ResourceBytes";
}

CResourceBytes::~CResourceBytes()
{
    delete[] Text;
}

unsigned int CResourceBytes::ByteCount(const char* text, int size, bool terminator)
{
    if (!text)
        return 0;
    // A given size wins and terminator is ignored: "abc" with size 3 counts 3, but with size -1 it
    // counts 4 with the terminator and 3 without.
    if (size >= 0)
        return static_cast<unsigned int>(size);
    return static_cast<unsigned int>(std::strlen(text)) + (terminator ? 1 : 0);
}

const char* CResourceBytes::GetText() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Text;
}

int CResourceBytes::GetSize() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Size;
}

void CResourceBytes::SetText(char* text, int size, bool adopt)
{
    char* kept = text;
    if (!adopt && text)
    {
        const unsigned int count = ByteCount(text, size, true);
        kept = count ? new char[count] : nullptr;
        if (kept)
            std::memcpy(kept, text, count);
    }
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (Text != kept)
        delete[] Text;
    Text = kept;
    Size = kept ? size : 0;
}

void CResourceBytes::CopyFrom(const CResourceBytes& other)
{
    char* copy = nullptr;
    int size = 0;
    {
        // The two locks are taken one after the other, never together, so two objects copying from
        // each other cannot deadlock.
        CThreadCriticalSection::CScopedLock hold(other.Lock, SourceFile, __LINE__);
        const unsigned int count = ByteCount(other.Text, other.Size, true);
        if (count)
        {
            copy = new char[count];
            std::memcpy(copy, other.Text, count);
            size = other.Size;
        }
    }
    {
        CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
        std::swap(Text, copy);
        Size = size;
    }
    delete[] copy;
}

bool CResourceBytes::ReadFile(const CFile& file)
{
    std::vector<unsigned char> bytes;
    if (!CFileReader::ReadWholeFile(file, bytes))
        return false;
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        bytes.clear();
    // The vector frees its own storage, so the bytes must be copied, not adopted. An empty file
    // gives null text and size 0, and still returns true.
    SetText(bytes.empty() ? nullptr : reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false);
    return true;
}

bool CResourceBytes::WriteFile(const CFile& file) const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return CFileReader::WriteWholeFile(file, Text, ByteCount(Text, Size, false));
}
