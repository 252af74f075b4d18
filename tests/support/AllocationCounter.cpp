#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <malloc.h>

// The C allocation functions defined here take precedence over the C library's (and a sanitizer's) for the whole
// process; each counts and then calls the next definition of the same name, found with dlsym(RTLD_NEXT). That call is a
// tail call (the file is built with sibling calls on), so the allocator beneath sees the real caller as its own: a leak
// checker that excuses the dynamic loader's blocks by their caller still does.

namespace
{
#define COUNTER_TLS __attribute__((tls_model("initial-exec"))) thread_local

COUNTER_TLS size_t Taken = 0;
COUNTER_TLS size_t TakenOutside = 0;
// Set while this thread is inside the counter's own bookkeeping (a backtrace), which may allocate.
COUNTER_TLS bool Busy = false;

// Where the first blocks counted outside the ignored libraries were taken: a few frames each.
const int RecentSlots = 16;
const int RecentDepth = 12;
struct SRecent
{
    void* Frames[RecentDepth];
    int Depth;
};
COUNTER_TLS SRecent Recent[RecentSlots];
COUNTER_TLS unsigned int RecentNext = 0;

// The code ranges of the ignored libraries. Written only by IgnoreCallersIn, read by every allocation on any thread.
const size_t MaxRanges = 256;
std::atomic<uintptr_t> RangeBegin[MaxRanges];
std::atomic<uintptr_t> RangeEnd[MaxRanges];
std::atomic<size_t> RangeCount{0};
std::atomic<bool> Ignoring{false};

bool IsIgnored(const void* caller)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(caller);
    const size_t count = RangeCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i)
        if (at >= RangeBegin[i].load(std::memory_order_relaxed) && at < RangeEnd[i].load(std::memory_order_relaxed))
            return true;
    return false;
}

void Note(const void* caller)
{
    ++Taken;
    if (!Ignoring.load(std::memory_order_relaxed) || IsIgnored(caller))
        return;
    ++TakenOutside;
    if (Busy || RecentNext >= RecentSlots)
        return;
    Busy = true;
    SRecent& slot = Recent[RecentNext++];
    slot.Depth = backtrace(slot.Frames, RecentDepth);
    Busy = false;
}

// What dlsym takes while the real functions are being looked up is served from here and never given back.
alignas(std::max_align_t) char Bootstrap[4096];
std::atomic<size_t> BootstrapUsed{0};

void* FromBootstrap(size_t size)
{
    const size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    const size_t at = BootstrapUsed.fetch_add(rounded);
    return at + rounded <= sizeof(Bootstrap) ? Bootstrap + at : nullptr;
}

bool IsBootstrap(const void* block)
{
    return block >= static_cast<const void*>(Bootstrap) && block < static_cast<const void*>(Bootstrap + sizeof(Bootstrap));
}

using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);
using PosixMemalignFn = int (*)(void**, size_t, size_t);
using AlignedFn = void* (*)(size_t, size_t);

struct SNext
{
    MallocFn Malloc = nullptr;
    CallocFn Calloc = nullptr;
    ReallocFn Realloc = nullptr;
    FreeFn Free = nullptr;
    PosixMemalignFn PosixMemalign = nullptr;
    AlignedFn AlignedAlloc = nullptr;
    AlignedFn Memalign = nullptr;
    MallocFn Valloc = nullptr;
    MallocFn Pvalloc = nullptr;
};
SNext Next;
std::atomic<int> Resolved{0};  // 0 not yet, 1 resolving, 2 done
COUNTER_TLS bool Resolving = false;

template <typename Fn>
Fn Lookup(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// False while this thread is looking the functions up: the caller then serves from the bootstrap buffer.
bool Resolve()
{
    if (Resolved.load(std::memory_order_acquire) == 2)
        return true;
    if (Resolving)
        return false;
    Resolving = true;
    SNext next;
    next.Malloc = Lookup<MallocFn>("malloc");
    next.Calloc = Lookup<CallocFn>("calloc");
    next.Realloc = Lookup<ReallocFn>("realloc");
    next.Free = Lookup<FreeFn>("free");
    next.PosixMemalign = Lookup<PosixMemalignFn>("posix_memalign");
    next.AlignedAlloc = Lookup<AlignedFn>("aligned_alloc");
    next.Memalign = Lookup<AlignedFn>("memalign");
    next.Valloc = Lookup<MallocFn>("valloc");
    next.Pvalloc = Lookup<MallocFn>("pvalloc");
    // Several threads may resolve at once; they all find the same functions.
    int expected = 0;
    if (Resolved.compare_exchange_strong(expected, 1))
    {
        Next = next;
        Resolved.store(2, std::memory_order_release);
    }
    else
        while (Resolved.load(std::memory_order_acquire) != 2)
        {
        }
    Resolving = false;
    return true;
}

void* TakeNew(size_t size, const void* caller)
{
    Note(caller);
    void* block = Resolve() ? Next.Malloc(size ? size : 1) : FromBootstrap(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* TakeNewNoThrow(size_t size, const void* caller) noexcept
{
    Note(caller);
    return Resolve() ? Next.Malloc(size ? size : 1) : FromBootstrap(size);
}

void* TakeAlignedNew(size_t size, std::align_val_t alignment, const void* caller)
{
    Note(caller);
    void* block = nullptr;
    const size_t align = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(alignment);
    if (!Resolve() || Next.PosixMemalign(&block, align, size ? size : 1) != 0)
        throw std::bad_alloc();
    return block;
}

void Give(void* block) noexcept
{
    if (!block || IsBootstrap(block))
        return;
    if (Resolve())
        Next.Free(block);
}

struct SCallerFrames
{
    std::string Lines;
    void Add(void* frame)
    {
        Dl_info info{};
        if (dladdr(frame, &info) && info.dli_fname)
        {
            const char* file = std::strrchr(info.dli_fname, '/');
            char offset[64];
            std::snprintf(offset, sizeof(offset), "+0x%zx",
                          static_cast<size_t>(reinterpret_cast<uintptr_t>(frame) -
                                              reinterpret_cast<uintptr_t>(info.dli_fbase)));
            Lines += std::string(info.dli_sname ? info.dli_sname : "?") + " (" + (file ? file + 1 : info.dli_fname) +
                     offset + ") ";
        }
        else
            Lines += "? ";
    }
};
} // namespace

size_t AllocationCounter::Count()
{
    return Taken;
}

size_t AllocationCounter::CountOutsideIgnored()
{
    return TakenOutside;
}

void AllocationCounter::IgnoreCallersIn(const std::vector<std::string>& fileNameParts)
{
    // The unwinder loads itself on first use: do it now rather than inside a counted allocation.
    void* warm[2];
    backtrace(warm, 2);
    struct SWalk
    {
        const std::vector<std::string>* Parts;
        size_t Count;
    } walk{&fileNameParts, 0};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* walk = static_cast<SWalk*>(data);
            const char* name = info->dlpi_name ? info->dlpi_name : "";
            const char* file = std::strrchr(name, '/');
            file = file ? file + 1 : name;
            bool wanted = false;
            for (const std::string& part : *walk->Parts)
                wanted = wanted || (*file && std::strstr(file, part.c_str()));
            if (!wanted)
                return 0;
            for (int i = 0; i < info->dlpi_phnum && walk->Count < MaxRanges; ++i)
            {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD || !(header.p_flags & PF_X))
                    continue;
                const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                RangeBegin[walk->Count].store(begin, std::memory_order_relaxed);
                RangeEnd[walk->Count].store(begin + header.p_memsz, std::memory_order_relaxed);
                ++walk->Count;
            }
            return 0;
        },
        &walk);
    RangeCount.store(walk.Count, std::memory_order_release);
    RecentNext = 0;
    Ignoring.store(true, std::memory_order_relaxed);
}

void AllocationCounter::IgnoreGLDriverCallers()
{
    IgnoreCallersIn({"libGL", "libEGL", "libglapi", "_dri.so", "libgallium", "libLLVM", "libdrm", "libSDL2", "libX11",
                     "libxcb", "libwayland", "libgbm"});
}

std::string AllocationCounter::FirstCallers()
{
    Busy = true;
    SCallerFrames out;
    for (unsigned int i = 0; i < RecentNext; ++i)
    {
        const SRecent& slot = Recent[i];
        // The first frame is the counter's own.
        for (int frame = 1; frame < slot.Depth; ++frame)
            out.Add(slot.Frames[frame]);
        out.Lines += "\n";
    }
    Busy = false;
    return out.Lines;
}

void AllocationCounter::ForgetCallers()
{
    RecentNext = 0;
}

extern "C"
{
void* malloc(size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return FromBootstrap(size);
    return Next.Malloc(size);
}

void* calloc(size_t count, size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
    {
        // The bootstrap buffer is static, hence zeroed, and never reused.
        if (size && count > SIZE_MAX / size)
            return nullptr;
        return FromBootstrap(count * size);
    }
    return Next.Calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    if (size)
        Note(__builtin_return_address(0));
    if (IsBootstrap(block))
    {
        // Moved out of the bootstrap buffer; the old size is unknown, but no bootstrap block outgrows the buffer.
        void* moved = Resolve() ? Next.Malloc(size) : FromBootstrap(size);
        if (moved)
            std::memcpy(moved, block, std::min<size_t>(size, Bootstrap + sizeof(Bootstrap) - static_cast<char*>(block)));
        return moved;
    }
    if (!Resolve())
        return FromBootstrap(size);
    return Next.Realloc(block, size);
}

void free(void* block)
{
    Give(block);
}

int posix_memalign(void** block, size_t alignment, size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return ENOMEM;
    return Next.PosixMemalign(block, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return nullptr;
    return Next.AlignedAlloc(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return nullptr;
    return Next.Memalign(alignment, size);
}

void* valloc(size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return nullptr;
    return Next.Valloc(size);
}

void* pvalloc(size_t size)
{
    Note(__builtin_return_address(0));
    if (!Resolve())
        return nullptr;
    return Next.Pvalloc(size);
}
}

void* operator new(size_t size) { return TakeNew(size, __builtin_return_address(0)); }
void* operator new[](size_t size) { return TakeNew(size, __builtin_return_address(0)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return TakeNewNoThrow(size, __builtin_return_address(0));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return TakeNewNoThrow(size, __builtin_return_address(0));
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return TakeAlignedNew(size, alignment, __builtin_return_address(0));
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return TakeAlignedNew(size, alignment, __builtin_return_address(0));
}
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete(void* block, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Give(block); }
