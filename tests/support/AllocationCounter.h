#pragma once
// Counts the heap blocks the calling thread takes through operator new, so a test can show that a path allocates
// nothing. A test program that uses it gets the counting operator new and delete (plain malloc and free beneath).

#include <cstddef>

namespace AllocationCounter
{
// Blocks this thread has taken through operator new so far.
size_t Count();
} // namespace AllocationCounter
