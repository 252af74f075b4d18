#include "framework/memory/ScriptMemoryPool.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <vector>

namespace
{
void Fill(void* block, size_t size, unsigned char seed)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool Holds(const void* block, size_t size, unsigned char seed)
{
    auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    return true;
}

// A script that makes strings and tables of many sizes every frame and keeps none of them.
const char* const ChurnScript = "function Frame(n)\n"
                                "  local line = 'frame ' .. n .. ' at ' .. string.format('%.3f', n / 60)\n"
                                "  local long = string.rep(line, 1 + n % 12)\n"
                                "  local parts = {}\n"
                                "  for i = 1, 1 + n % 12 do parts[i] = tostring(i * n) end\n"
                                "  return #long + #table.concat(parts, ',')\n"
                                "end\n";

void RunFrames(lua_State* state, int from, int count)
{
    for (int n = from; n < from + count; ++n)
    {
        lua_getglobal(state, "Frame");
        lua_pushnumber(state, n);
        ASSERT_EQ(lua_pcall(state, 1, 1, 0), 0) << lua_tostring(state, -1);
        lua_pop(state, 1);
    }
}
} // namespace

TEST(ScriptMemoryPool, FreedBlocksAreReusedWithoutTakingAnyFromTheCLibrary)
{
    CScriptMemoryPool pool;
    // Warm: one block of every pooled size given back.
    std::vector<void*> blocks;
    for (size_t size = 1; size <= CScriptMemoryPool::MaxPooledSize; ++size)
        blocks.push_back(pool.Reallocate(nullptr, 0, size));
    for (size_t size = 1; size <= CScriptMemoryPool::MaxPooledSize; ++size)
        EXPECT_EQ(pool.Reallocate(blocks[size - 1], size, 0), nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);

    void* first = pool.Reallocate(nullptr, 0, 40);
    pool.Reallocate(first, 40, 0);
    // The same class hands the same block back.
    EXPECT_EQ(pool.Reallocate(nullptr, 0, 33), first);
    pool.Reallocate(first, 33, 0);

    const size_t reserved = pool.GetReservedBytes();
    const size_t before = AllocationCounter::Count();
    for (int round = 0; round < 100; ++round)
    {
        for (size_t size = 1; size <= CScriptMemoryPool::MaxPooledSize; size += 13)
            blocks[size - 1] = pool.Reallocate(nullptr, 0, size);
        for (size_t size = 1; size <= CScriptMemoryPool::MaxPooledSize; size += 13)
            pool.Reallocate(blocks[size - 1], size, 0);
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(pool.GetReservedBytes(), reserved);
    for (void* block : blocks)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
}

TEST(ScriptMemoryPool, LargeBlocksArePassedOnToTheCLibrary)
{
    CScriptMemoryPool pool;
    const size_t before = AllocationCounter::Count();
    void* large = pool.Reallocate(nullptr, 0, CScriptMemoryPool::MaxPooledSize + 1);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(AllocationCounter::Count() - before, 1u);
    EXPECT_EQ(pool.GetLargeBlocksInUse(), 1u);
    EXPECT_EQ(pool.GetReservedBytes(), 0u);
    pool.Reallocate(large, CScriptMemoryPool::MaxPooledSize + 1, 0);
    EXPECT_EQ(pool.GetLargeBlocksInUse(), 0u);
}

// Contents up to the smaller size survive every kind of move: within a class, between classes, into and out of the
// C library's blocks.
TEST(ScriptMemoryPool, ResizingKeepsTheContents)
{
    struct SCase
    {
        size_t From, To;
    };
    const SCase cases[] = {{20, 30}, {30, 20}, {24, 200}, {200, 24}, {100, 5000}, {5000, 100},
                           {600, 9000}, {9000, 600}, {512, 513}, {513, 512}, {1, 512}};
    CScriptMemoryPool pool;
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.From) + " -> " + std::to_string(test.To));
        void* block = pool.Reallocate(nullptr, 0, test.From);
        ASSERT_NE(block, nullptr);
        Fill(block, test.From, static_cast<unsigned char>(test.From));
        void* resized = pool.Reallocate(block, test.From, test.To);
        ASSERT_NE(resized, nullptr);
        EXPECT_TRUE(Holds(resized, std::min(test.From, test.To), static_cast<unsigned char>(test.From)));
        // All of the new size is usable.
        std::memset(resized, 0xA5, test.To);
        EXPECT_EQ(pool.Reallocate(resized, test.To, 0), nullptr);
        EXPECT_EQ(pool.GetBlocksInUse(), 0u);
        EXPECT_EQ(pool.GetLargeBlocksInUse(), 0u);
    }
    EXPECT_EQ(pool.Reallocate(nullptr, 0, 0), nullptr);
}

// A Lua state on the pool: its collector still frees (blocks go back and are taken again, so memory stays bounded
// however long a script makes garbage), and closing the state gives every block back.
TEST(ScriptMemoryPool, LuaStateMakingGarbageEveryFrameStaysBounded)
{
    CScriptMemoryPool pool;
    lua_State* state = lua_newstate(CScriptMemoryPool::LuaAlloc, &pool);
    ASSERT_NE(state, nullptr);
    luaL_openlibs(state);
    ASSERT_EQ(luaL_dostring(state, ChurnScript), 0);

    RunFrames(state, 0, 2000);
    const size_t warmReserved = pool.GetReservedBytes();
    const size_t beforeCollect = pool.GetBlocksInUse();
    lua_gc(state, LUA_GCCOLLECT, 0);
    EXPECT_LT(pool.GetBlocksInUse(), beforeCollect);

    const size_t before = AllocationCounter::Count();
    RunFrames(state, 2000, 20000);
    // What the collector freed was taken again: no more chunks, and the large strings the script makes went back
    // to the C library.
    EXPECT_EQ(pool.GetReservedBytes(), warmReserved);
    const size_t taken = AllocationCounter::Count() - before;
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, 20000u);
    EXPECT_LE(pool.GetLargeBlocksInUse(), 64u);

    lua_close(state);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    EXPECT_EQ(pool.GetLargeBlocksInUse(), 0u);
    pool.Release();
    EXPECT_EQ(pool.GetReservedBytes(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// A pooled block is guarded as the C library's are: read after its free, or written just past its end (even when the
// next block is in use), the address checker stops the program.
TEST(ScriptMemoryPoolDeathTest, AddressCheckerCatchesUseAfterFreeAndOverflow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct SCase
    {
        const char* Name;
        size_t Size;
        size_t Touched;
        bool FreedFirst;
    };
    const SCase cases[] = {{"after free", 48, 3, true},
                           {"past the end, inside the class", 40, 40, false},
                           {"past the end, in the gap", 48, 48, false}};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        EXPECT_DEATH(
            {
                CScriptMemoryPool pool;
                auto* block = static_cast<volatile char*>(pool.Reallocate(nullptr, 0, test.Size));
                if (test.FreedFirst)
                    pool.Reallocate(const_cast<char*>(block), test.Size, 0);
                else
                    pool.Reallocate(nullptr, 0, test.Size);
                block[test.Touched] = 1;
            },
            "use-after-poison");
    }
}
#endif
