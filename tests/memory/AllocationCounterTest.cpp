// The test programs' allocation counter: every way of taking a heap block counts, and a count can leave out the
// blocks that code in named libraries takes for itself.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <string>

namespace
{
// Kept where the optimiser cannot drop an allocation that is freed at once.
void* volatile Sink = nullptr;

void Keep(void* block)
{
    Sink = block;
    std::free(Sink);
}
} // namespace

TEST(AllocationCounter, EveryAllocationFunctionCountsOneBlock)
{
    const struct
    {
        const char* Name;
        std::function<void()> Take;
    } cases[] = {
        {"malloc", [] { Keep(std::malloc(24)); }},
        {"calloc", [] { Keep(std::calloc(3, 8)); }},
        {"realloc of null", [] { Keep(std::realloc(nullptr, 24)); }},
        {"posix_memalign",
         [] {
             void* block = nullptr;
             ASSERT_EQ(posix_memalign(&block, 64, 24), 0);
             Keep(block);
         }},
        {"aligned_alloc", [] { Keep(aligned_alloc(64, 64)); }},
        {"memalign", [] { Keep(memalign(64, 24)); }},
        {"operator new", [] {
             int* volatile number = new int(5);
             delete number;
         }},
        {"aligned operator new", [] {
             struct alignas(128) SWide
             {
                 char Bytes[128];
             };
             SWide* volatile wide = new SWide;
             delete wide;
         }},
    };
    for (const auto& c : cases)
    {
        const size_t before = AllocationCounter::Count();
        c.Take();
        EXPECT_EQ(AllocationCounter::Count() - before, 1u) << c.Name;
    }

    // A realloc that grows is a request for a block too; the block is kept.
    char* block = static_cast<char*>(std::malloc(8));
    block[0] = 'k';
    const size_t before = AllocationCounter::Count();
    block = static_cast<char*>(std::realloc(block, 4096));
    EXPECT_EQ(AllocationCounter::Count() - before, 1u);
    EXPECT_EQ(block[0], 'k');
    std::free(block);
}

TEST(AllocationCounter, BlocksTakenInsideIgnoredLibrariesAreLeftOutOfTheOutsideCount)
{
    AllocationCounter::IgnoreCallersIn({"libstdc++"});
    std::string grown;
    size_t total = AllocationCounter::Count(), outside = AllocationCounter::CountOutsideIgnored();
    // The string's growth is compiled into the C++ library, which takes the block.
    grown.reserve(1000);
    EXPECT_EQ(AllocationCounter::Count() - total, 1u);
    EXPECT_EQ(AllocationCounter::CountOutsideIgnored() - outside, 0u);

    total = AllocationCounter::Count();
    outside = AllocationCounter::CountOutsideIgnored();
    Keep(std::malloc(24));
    EXPECT_EQ(AllocationCounter::Count() - total, 1u);
    EXPECT_EQ(AllocationCounter::CountOutsideIgnored() - outside, 1u);
    EXPECT_NE(AllocationCounter::FirstCallers().find("malloc"), std::string::npos) << AllocationCounter::FirstCallers();
    AllocationCounter::IgnoreCallersIn({});
}
