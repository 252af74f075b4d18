#pragma once
// Counts the heap blocks the calling thread takes, so a test can show that a path allocates nothing. A test program
// that uses it gets counting versions of operator new (every form) and of malloc, calloc, realloc, posix_memalign,
// aligned_alloc, memalign, valloc and pvalloc; each passes the request on to the allocator beneath it (the C
// library's, or a sanitizer's), so nothing else changes.
//
// A count can leave out the blocks taken by code in some shared libraries (a GL driver allocating for itself): the
// caller is told by the return address of the allocation call.

#include <cstddef>
#include <string>
#include <vector>

namespace AllocationCounter
{
// Blocks this thread has taken so far.
size_t Count();

// Blocks this thread has taken so far whose immediate caller lies outside the libraries IgnoreCallersIn named.
size_t CountOutsideIgnored();

// From now on CountOutsideIgnored leaves out blocks taken by code in the loaded shared libraries whose file names
// contain one of the parts given; libraries loaded later are not covered until it is called again. Allocates: call it
// before measuring.
void IgnoreCallersIn(const std::vector<std::string>& fileNameParts);
// IgnoreCallersIn the GL driver's libraries and the window system's beneath it: what they take for themselves is not
// the engine's doing.
void IgnoreGLDriverCallers();

// Where the first few blocks counted by CountOutsideIgnored on this thread since IgnoreCallersIn was last called were
// taken: a short call stack each, one line per block ("function (library+offset) ..."); for a failure message.
std::string FirstCallers();
// Lets go of the callers noted so far, so that FirstCallers tells of blocks taken from now on; takes no block.
void ForgetCallers();
} // namespace AllocationCounter
