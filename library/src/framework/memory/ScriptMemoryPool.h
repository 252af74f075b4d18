#pragma once
// The memory of one Lua state. Lua makes and drops small blocks all the time (strings, tables, closures): those come
// from size classes carved out of a few chunks and go back onto the class's free list when Lua lets them go, so a
// script that makes garbage every frame reuses the blocks its collected garbage left and takes none from the C
// library once warm. Larger blocks are passed on to the C allocator. The chunks go when the pool is released, after
// the state is closed.
//
// Lua tells the size of every block it frees or resizes, so blocks carry no header. Not thread-safe: one Lua state is
// used by one thread at a time, and so is its pool.
//
// Under the address checker a free block is poisoned and every block is followed by a poisoned gap, and only the bytes
// asked for are open: a use after free or a write past the end is caught as with the C allocator.

#include <cstddef>

class CScriptMemoryPool
{
public:
    // Blocks up to this size are pooled, in classes of 16-byte steps to 128, 32-byte steps to 256 and 64-byte steps
    // to 512.
    static const size_t MaxPooledSize = 512;
    static const size_t NumClasses = 16;

    CScriptMemoryPool() = default;
    ~CScriptMemoryPool() { Release(); }
    CScriptMemoryPool(const CScriptMemoryPool&) = delete;
    CScriptMemoryPool& operator=(const CScriptMemoryPool&) = delete;

    // Lua's allocation contract: a null block allocates, a new size of 0 frees (giving null), anything else resizes,
    // keeping the contents up to the smaller size. Null only when a block of a size above 0 cannot be had; the old
    // block then stays as it was.
    void* Reallocate(void* block, size_t oldSize, size_t newSize);

    // Gives the chunks back to the C library. Every pooled block must have been freed (the state closed) first.
    void Release();

    // Bytes held in chunks, used or not.
    size_t GetReservedBytes() const { return Reserved; }
    // Pooled blocks handed out and not yet freed.
    size_t GetBlocksInUse() const { return InUse; }
    // Blocks passed on to the C allocator and not yet freed.
    size_t GetLargeBlocksInUse() const { return LargeInUse; }

    // The lua_Alloc function over a pool given as its user data.
    static void* LuaAlloc(void* pool, void* block, size_t oldSize, size_t newSize);

private:
    struct SChunk
    {
        SChunk* Next;
        size_t Size;
    };

    static size_t ClassOf(size_t size);
    static size_t ClassSize(size_t sizeClass);
    void* Take(size_t sizeClass, size_t size);
    void Give(void* block, size_t sizeClass);
    // A new chunk to carve from; false when the C library has no memory.
    bool Grow(size_t atLeast);

    void* FreeLists[NumClasses] = {};
    SChunk* Chunks = nullptr;
    // The uncarved rest of the newest chunk.
    char* Carve = nullptr;
    char* CarveEnd = nullptr;
    size_t NextChunkSize = 0;
    size_t Reserved = 0;
    size_t InUse = 0;
    size_t LargeInUse = 0;
};
