// A frame of scripted objects allocates nothing on the engine's side once warm: the script's Update, a timer, the
// world-object iterator and a message sent and handled. Lua's own allocator is counted apart and reported.
#include "ScriptTestSupport.h"

#include "framework/core/Script.h"

#include "support/AllocationCounter.h"

#include <lua.hpp>

namespace
{
struct CLuaCount
{
    lua_Alloc Inner = nullptr;
    void* InnerData = nullptr;
    size_t Blocks = 0;
    // What the process's allocation counter saw inside Lua's allocator, so the engine's share can be told apart.
    size_t Counted = 0;
};

void* CountingLuaAlloc(void* data, void* block, size_t oldSize, size_t newSize)
{
    auto* count = static_cast<CLuaCount*>(data);
    if (newSize > oldSize)
        ++count->Blocks;
    const size_t before = AllocationCounter::Count();
    void* result = count->Inner(count->InnerData, block, oldSize, newSize);
    count->Counted += AllocationCounter::Count() - before;
    return result;
}

const char* const WalkerScript = "seen, fired, handled = 0, 0, 0\n"
                                 "function Update(dt)\n"
                                 "  for object in WorldObjectIterator() do seen = seen + 1 end\n"
                                 "  Self:SendMessage('CMessage_Order')\n"
                                 "end\n"
                                 "function OnTick(now) fired = fired + 1 end\n"
                                 "function HandleMessage(name) handled = handled + 1 end\n"
                                 "SetTimer(0, 'OnTick', true)\n";
} // namespace

class ScriptFrameAllocation : public ScriptWorldFixture
{
};

TEST_F(ScriptFrameAllocation, WarmFramesAllocateOnlyInsideLua)
{
    CWorldObject* walker = MakeScripted("walker", WalkerScript);
    for (const char* name : {"stone", "stump", "lantern"})
        MakeScripted(name, "function Update(dt) end\n");
    lua_State* state = walker->GetScript()->GetLuaState();
    ASSERT_NE(state, nullptr);

    CLuaCount lua;
    lua.Inner = lua_getallocf(state, &lua.InnerData);
    lua_setallocf(state, CountingLuaAlloc, &lua);

    const float step = 1.0f / 60.0f;
    for (int frame = 0; frame < 10; ++frame)
        TheWorld->Update(step);
    // A full collection first, so the measured frames also remake what the collector took.
    lua_gc(state, LUA_GCCOLLECT, 0);

    const int frames = 30;
    const size_t engineBefore = AllocationCounter::Count() - lua.Counted;
    const size_t luaBefore = lua.Blocks;
    for (int frame = 0; frame < frames; ++frame)
        TheWorld->Update(step);
    const size_t engine = AllocationCounter::Count() - lua.Counted - engineBefore;
    const size_t inLua = lua.Blocks - luaBefore;

    EXPECT_EQ(Eval(walker, "seen"), std::to_string((10 + frames) * 4));
    EXPECT_EQ(Eval(walker, "fired"), std::to_string(10 + frames));
    EXPECT_EQ(Eval(walker, "handled"), std::to_string(10 + frames));
    EXPECT_EQ(engine, 0u) << "engine allocations in " << frames << " frames";
    RecordProperty("LuaBlocks", std::to_string(inLua));
    std::printf("%d frames: %zu engine allocations, %zu Lua allocations\n", frames, engine, inLua);
    lua_setallocf(state, lua.Inner, lua.InnerData);
}
