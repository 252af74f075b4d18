#pragma once
// Counts the heap blocks (malloc, calloc, realloc, and so operator new) the calling thread takes, for a benchmark
// program's "allocs" counter. Included by one source file of a benchmark program: it replaces the allocation functions
// for the whole program.

#include <cstddef>

namespace
{
thread_local size_t HeapBlocks = 0;
}
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) noexcept
{
    ++HeapBlocks;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    ++HeapBlocks;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) noexcept
{
    ++HeapBlocks;
    return __libc_realloc(block, size);
}
