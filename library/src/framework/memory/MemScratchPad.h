#pragma once
// Scratch memory: a bump allocator over one fixed buffer for short-lived per-frame and per-query memory.
//
// [SECTION] CMemScratchPad
// [SECTION] CScratchPadAllocator<T>

#include "framework/threads/FlagLock.h"

#include <cstddef>
#include <new>

// [SECTION] CMemScratchPad

// Memory is never freed block by block: it goes back by moving the top down to a marker, or all at once with Reset.
class CMemScratchPad
{
public:
    explicit CMemScratchPad(unsigned int size);
    ~CMemScratchPad();

    CMemScratchPad(const CMemScratchPad&) = delete;
    CMemScratchPad& operator=(const CMemScratchPad&) = delete;

    // 16-byte-aligned memory, or null (with a warning) when it does not fit; the top then stays where it was.
    void* Allocate(unsigned int bytes);
    // Moves the top down by that many bytes, never below the start.
    void Free(unsigned int bytes);
    // The number of bytes in use.
    unsigned int GetMarker() const;
    // Gives back everything allocated since GetMarker returned the marker; a marker above the use empties the pad.
    void PopFromMarker(unsigned int marker);
    void Reset();
    unsigned int GetSize() const { return Size; }
    // Whether an allocation failed since the last Reset: a query that ran out answered short.
    bool HasRunOut() const { return RunOut; }

    // The calling thread's pad: a worker CThread's own pad, the default pad on the main thread, and a pad of the
    // default size made for any other thread on its first call.
    static CMemScratchPad* GetThreadScratchPad();

    // The main thread's pad, reset by the application at the start of every frame.
    static CMemScratchPad DefaultScratchPad;
    static const unsigned int DefaultScratchPadSize = 0x10000;

private:
    // Free's work, for a caller that holds the lock.
    void FreeHeld(unsigned int bytes);

    unsigned char* Buffer;
    unsigned int Size;
    unsigned char* Top;
    unsigned char* End;
    bool RunOut = false;
    // Each thread has its own pad, and a query holds the lock for a few stores: a flag lock serves.
    mutable CFlagLock Lock;
};

// [SECTION] CScratchPadAllocator<T>

// Lets a standard container of one query draw its storage from a pad. Deallocation does nothing; the query pops the
// pad after the container is gone. A pad that is full (or missing) throws std::bad_alloc, as standard containers
// expect of an allocator, instead of handing them a null buffer to write into.
template <class T>
class CScratchPadAllocator
{
public:
    using value_type = T;

    explicit CScratchPadAllocator(CMemScratchPad* pad) noexcept : Pad(pad) {}
    template <class U>
    CScratchPadAllocator(const CScratchPadAllocator<U>& other) noexcept : Pad(other.GetPad())
    {
    }

    T* allocate(std::size_t count)
    {
        if (!Pad || count > 0xFFFFFFFFu / sizeof(T))
            throw std::bad_alloc();
        void* memory = Pad->Allocate(static_cast<unsigned int>(count * sizeof(T)));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T*, std::size_t) noexcept {}

    CMemScratchPad* GetPad() const noexcept { return Pad; }

    template <class U>
    bool operator==(const CScratchPadAllocator<U>& other) const noexcept
    {
        return Pad == other.GetPad();
    }
    template <class U>
    bool operator!=(const CScratchPadAllocator<U>& other) const noexcept
    {
        return Pad != other.GetPad();
    }

private:
    CMemScratchPad* Pad;
};
