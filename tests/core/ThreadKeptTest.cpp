#include "framework/core/ThreadKept.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct STag;
using CKept = CThreadKept<std::vector<int>, STag>;

// Made before the kept object on its thread, so the thread's teardown destroys it after: its destructor is the code
// that runs once the kept object is gone (as a static's destructor does at exit).
struct SLate
{
    bool* SawNull = nullptr;
    ~SLate()
    {
        if (SawNull)
            *SawNull = CKept::Get() == nullptr;
    }
};
} // namespace

TEST(ThreadKept, OnePerThreadAndNullOnceTheThreadsTeardownDestroyedIt)
{
    std::vector<int>* mine = CKept::Get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(CKept::Get(), mine);
    mine->push_back(7);

    bool sawNull = false;
    std::vector<int>* theirs = nullptr;
    std::thread([&] {
        thread_local SLate late;
        late.SawNull = &sawNull;
        theirs = CKept::Get();
        if (theirs)
            theirs->push_back(1);
    }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_TRUE(sawNull);
    EXPECT_EQ(*CKept::Get(), std::vector<int>{7});
    mine->clear(); // repeated runs start empty
}

namespace
{
struct SScopeTag;
using CScope = CThreadKeptScope<std::vector<int>, SScopeTag>;

// As SLate, for a scope taken after the thread's teardown destroyed the kept stack.
struct SLateScope
{
    std::vector<int>* Taken = nullptr;
    bool* UsedOwn = nullptr;
    ~SLateScope()
    {
        if (!UsedOwn)
            return;
        const CScope scope;
        scope.Get().push_back(3);
        *UsedOwn = &scope.Get() != Taken && scope.Get() == std::vector<int>{3};
    }
};
} // namespace

TEST(ThreadKept, ScopesTakeOnePerDepthKeepItForTheNextAndHaveTheirOwnAfterTheTeardown)
{
    std::vector<int>* outer = nullptr;
    std::vector<int>* inner = nullptr;
    {
        const CScope first;
        outer = &first.Get();
        const CScope nested;
        inner = &nested.Get();
        EXPECT_NE(outer, inner);
    }
    {
        const CScope again;
        EXPECT_EQ(&again.Get(), outer);
        const CScope nestedAgain;
        EXPECT_EQ(&nestedAgain.Get(), inner);
    }

    bool usedOwn = false;
    std::thread([&] {
        thread_local SLateScope late;
        late.UsedOwn = &usedOwn;
        const CScope scope;
        late.Taken = &scope.Get();
    }).join();
    EXPECT_TRUE(usedOwn);
}
