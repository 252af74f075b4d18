#pragma once
// Blocks of freed objects of a class kept by size for the next ones, for classes made and freed in play (goals,
// actions): a 64-byte grain up to 1 KiB, a few of each size. Objects are made on the loader thread too, so the lists
// are shared under a lock. A kept block is poisoned, so an object used after its delete is still caught by the address
// checker.

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <mutex>
#include <new>

class CKeptBlocks
{
public:
    void* Take(size_t size)
    {
        const size_t sizeClass = SizeClass(size);
        if (sizeClass >= Sizes)
            return ::operator new(size);
        {
            std::lock_guard<std::mutex> hold(Lock);
            if (Count[sizeClass] > 0)
            {
                void* block = Free[sizeClass][--Count[sizeClass]];
                ASAN_UNPOISON_MEMORY_REGION(block, (sizeClass + 1) * Grain);
                return block;
            }
        }
        return ::operator new((sizeClass + 1) * Grain);
    }

    void Give(void* block, size_t size)
    {
        if (!block)
            return;
        const size_t sizeClass = SizeClass(size);
        if (sizeClass < Sizes)
        {
            std::lock_guard<std::mutex> hold(Lock);
            if (Count[sizeClass] < Kept)
            {
                ASAN_POISON_MEMORY_REGION(block, (sizeClass + 1) * Grain);
                Free[sizeClass][Count[sizeClass]++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static const size_t Grain = 64;
    static const size_t Sizes = 16;
    static const size_t Kept = 32;
    static size_t SizeClass(size_t size) { return size == 0 ? 0 : (size - 1) / Grain; }

    std::mutex Lock;
    void* Free[Sizes][Kept];
    size_t Count[Sizes] = {};
};
