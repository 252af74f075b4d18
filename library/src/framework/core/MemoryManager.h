#pragma once
// The one entry through which raw blocks grow (the script allocator, resizable vertex and index buffers).

#include <cstddef>

// Bytes in use; printed by the framework while it loads the game description. Nothing maintains it.
extern int GMemoryUsed;
// Allocations counted since the frame statistics were last shown.
extern int GMemAllocationsCounter;

class CMemoryManager
{
public:
    // Exactly the C library's realloc: null allocates, otherwise resizes (possibly moving); null on failure.
    static void* Realloc(void* block, size_t size);
};
