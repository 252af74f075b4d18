/*
 * Serves the allocation calls of a Lua state. Blocks up to 512 bytes come from per-class free
 * lists or are carved out of malloc'd chunks, and larger ones go to malloc, realloc and free.
 * LuaAlloc forwards to Reallocate, which picks the path from the sizes alone and uses Take and
 * Give for pooled blocks; Take calls Grow when neither the free list nor the current chunk can
 * serve. As no block records its size, a wrong old size puts a block on the wrong list.
 */
#include "framework/memory/ScriptMemoryPool.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// A poisoned gap after every block, so a write just past one is caught even when the next block is in use.
const size_t Redzone = 16;
#else
const size_t Redzone = 0;
#endif
// Chunks start small (most states are an object's few functions) and double up to the largest.
const size_t FirstChunkSize = 4096;
const size_t LargestChunkSize = 65536;
// Blocks start at this alignment from the chunk's start, as the C library's do.
const size_t Alignment = 16;
} // namespace

// Rounds a size up to its class: 16 gives class 0, 17 gives 1, 128 gives 7, 129 gives 8, 257 gives
// 12 and 512 gives 15. Sizes above MaxPooledSize would index past FreeLists, so callers test for
// them first.
size_t CScriptMemoryPool::ClassOf(size_t size)
{
    if (size <= 128)
        return (size + 15) / 16 - (size > 0 ? 1 : 0);
    if (size <= 256)
        return 8 + (size - 129) / 32;
    return 12 + (size - 257) / 64;
}

// The largest size ClassOf puts in the class: 7 gives 128, 8 gives 160, 12 gives 320. Each is a
// multiple of 16, which keeps carved blocks aligned.
size_t CScriptMemoryPool::ClassSize(size_t sizeClass)
{
    if (sizeClass < 8)
        return (sizeClass + 1) * 16;
    if (sizeClass < 12)
        return 128 + (sizeClass - 7) * 32;
    return 256 + (sizeClass - 11) * 64;
}

void* CScriptMemoryPool::LuaAlloc(void* pool, void* block, size_t oldSize, size_t newSize)
{
    return static_cast<CScriptMemoryPool*>(pool)->Reallocate(block, oldSize, newSize);
}

void* CScriptMemoryPool::Reallocate(void* block, size_t oldSize, size_t newSize)
{
    const bool oldPooled = block && oldSize <= MaxPooledSize;
    if (newSize == 0)
    {
        if (oldPooled)
        {
            Give(block, ClassOf(oldSize));
            --InUse;
        }
        else if (block)
        {
            std::free(block);
            --LargeInUse;
        }
        return nullptr;
    }
    const bool newPooled = newSize <= MaxPooledSize;
    if (block && !oldPooled && !newPooled)
        return std::realloc(block, newSize);
    if (oldPooled && newPooled && ClassOf(oldSize) == ClassOf(newSize))
    {
        // The block already has room: only what is open to the address checker changes.
        ASAN_POISON_MEMORY_REGION(block, ClassSize(ClassOf(oldSize)));
        ASAN_UNPOISON_MEMORY_REGION(block, newSize);
        return block;
    }

    void* moved = nullptr;
    if (newPooled)
    {
        moved = Take(ClassOf(newSize), newSize);
        if (moved)
            ++InUse;
    }
    else
    {
        moved = std::malloc(newSize);
        if (moved)
            ++LargeInUse;
    }
    if (!moved || !block)
        return moved;
    // Reached only once the new block exists, so a failed move leaves the old block and its count
    // untouched.
    std::memcpy(moved, block, std::min(oldSize, newSize));
    Reallocate(block, oldSize, 0);
    return moved;
}

void* CScriptMemoryPool::Take(size_t sizeClass, size_t size)
{
    const size_t classSize = ClassSize(sizeClass);
    void* block = FreeLists[sizeClass];
    if (block)
    {
        // A free block keeps the link to the next one in its own first bytes, so those are opened
        // just long enough to read it.
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(void*));
        std::memcpy(&FreeLists[sizeClass], block, sizeof(void*));
        ASAN_POISON_MEMORY_REGION(block, classSize);
    }
    else
    {
        const size_t stride = classSize + Redzone;
        if (static_cast<size_t>(CarveEnd - Carve) < stride && !Grow(stride))
            return nullptr;
        block = Carve;
        Carve += stride;
    }
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

void CScriptMemoryPool::Give(void* block, size_t sizeClass)
{
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(void*));
    std::memcpy(block, &FreeLists[sizeClass], sizeof(void*));
    FreeLists[sizeClass] = block;
    ASAN_POISON_MEMORY_REGION(block, ClassSize(sizeClass));
}

bool CScriptMemoryPool::Grow(size_t atLeast)
{
    // Rounded up to 16 so that the first block behind the header is aligned.
    const size_t header = (sizeof(SChunk) + Alignment - 1) / Alignment * Alignment;
    const size_t size = std::max(NextChunkSize ? NextChunkSize : FirstChunkSize, header + atLeast);
    void* memory = std::malloc(size);
    if (!memory)
        return false;
    // The newest chunk's uncarved rest goes onto the free lists, largest classes first, so no chunk keeps a tail.
    for (size_t sizeClass = NumClasses; sizeClass-- > 0;)
    {
        // For example, without gaps a rest of 1008 bytes becomes blocks of 512, 448 and 48. This
        // runs after malloc has succeeded, so a failed Grow leaves the rest carvable.
        const size_t stride = ClassSize(sizeClass) + Redzone;
        while (static_cast<size_t>(CarveEnd - Carve) >= stride)
        {
            Give(Carve, sizeClass);
            Carve += stride;
        }
    }
    SChunk* chunk = static_cast<SChunk*>(memory);
    chunk->Next = Chunks;
    chunk->Size = size;
    Chunks = chunk;
    Reserved += size;
    NextChunkSize = std::min(size * 2, LargestChunkSize);
    Carve = static_cast<char*>(memory) + header;
    CarveEnd = static_cast<char*>(memory) + size;
    ASAN_POISON_MEMORY_REGION(Carve, CarveEnd - Carve);
    return true;
}

// LargeInUse keeps its value, since those blocks lie outside the chunks and are not freed here.
void CScriptMemoryPool::Release()
{
    while (Chunks)
    {
        SChunk* chunk = Chunks;
        Chunks = chunk->Next;
        ASAN_UNPOISON_MEMORY_REGION(chunk, chunk->Size);
        std::free(chunk);
    }
    std::fill(std::begin(FreeLists), std::end(FreeLists), nullptr);
    Carve = CarveEnd = nullptr;
    NextChunkSize = 0;
    Reserved = 0;
    InUse = 0;
}
