#pragma once
// The bytes of a resource taken from its file as they are (a script's text, a shader's source): one owned new[] array
// and its length, guarded by their own lock, so a consumer on another thread sees either the old or the new pair.
// The script and raw-data resources each hold one.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

class CFile;

class CResourceBytes
{
public:
    CResourceBytes() = default;
    ~CResourceBytes();
    CResourceBytes(const CResourceBytes&) = delete;
    CResourceBytes& operator=(const CResourceBytes&) = delete;

    // Each read takes the lock for its own step; hold GetLock() to read both together.
    const char* GetText() const;
    int GetSize() const;
    // adopt: the text becomes the given new[] array; otherwise its bytes are copied. The current array is freed
    // unless it is the given one.
    void SetText(char* text, int size, bool adopt);
    // Takes a copy of the other's bytes, made under its lock, and swaps it in under this one's; the bytes held before
    // are freed. Safe for the object itself.
    void CopyFrom(const CResourceBytes& other);
    CThreadCriticalSection& GetLock() const { return Lock; }

    // The whole file: false when it cannot be opened; when not every byte arrives the bytes are left empty.
    bool ReadFile(const CFile& file);
    // The bytes in one block into the file, its folders made first; false when it cannot be opened or written.
    bool WriteFile(const CFile& file) const;

private:
    // A negative size stands for a zero-terminated text; terminator counts its zero too.
    static unsigned int ByteCount(const char* text, int size, bool terminator);

    mutable CThreadCriticalSection Lock;
    char* Text = nullptr;
    int Size = 0;
};
