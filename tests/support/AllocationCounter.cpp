#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local size_t Taken = 0;

void* Take(size_t size)
{
    ++Taken;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* TakeNoThrow(size_t size) noexcept
{
    ++Taken;
    return std::malloc(size ? size : 1);
}
} // namespace

size_t AllocationCounter::Count()
{
    return Taken;
}

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return TakeNoThrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return TakeNoThrow(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
