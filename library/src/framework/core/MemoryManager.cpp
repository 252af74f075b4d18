/*
 * Defines two global counters and forwards block resizing to the C library.
 */
#include "framework/core/MemoryManager.h"

#include <cstdlib>

int GMemoryUsed = 0;
int GMemAllocationsCounter = 0;

void* CMemoryManager::Realloc(void* block, size_t size)
{
    return std::realloc(block, size);
}
