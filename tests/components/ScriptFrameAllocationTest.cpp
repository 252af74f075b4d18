// A frame of scripted objects allocates nothing on the engine's side once warm: the script's Update, a timer, the
// world-object iterator and a message sent and handled. Lua's own allocator is counted apart and reported.
#include "ScriptTestSupport.h"

#include "framework/core/Script.h"

#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"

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

// What scripts call every frame, each taking no block at all once warm, Lua's own included: printing a line, setting
// properties of each kind on a dotted path, walking the world's objects (loops within loops, loops left by break),
// looking an object up by its tag, a message sent and handled, and the strings and tables scripts make and drop every
// frame (their blocks come back from Lua's collector and are taken again).
TEST_F(ScriptFrameAllocation, WarmScriptCallsTakeNoBlock)
{
    struct SCase
    {
        const char* Name;
        const char* Update;
    };
    const SCase cases[] = {
        {"print", "print('the ranger', 'walks on') print()"},
        {"SetProperty", "SetProperty('demo.hud.health', 3) SetProperty('demo.hud.speed', 2.5) "
                        "SetProperty('demo.hud.alive', true) SetProperty('demo.hud.line', 'all well at the lodge')"},
        {"WorldObjectIterator", "for a in WorldObjectIterator() do for b in WorldObjectIterator() do end end"},
        {"GetWorldObject", "seen = GetWorldObject('stump') GetWorldObject('lantern')"},
        {"SendMessage", "Self:SendMessage('CMessage_Order')"},
        {"garbage", "print(string.format('at %.3f: %d objects', dt, 3) .. ' and ' .. tostring(dt * 7)) "
                    "local t = {dt, tostring(dt), {x = dt}} t[#t + 1] = table.concat({'a', dt, 'b'}, ',')"},
        {"break", "for a in WorldObjectIterator() do if a ~= Self then break end end "
                  "for a in WorldObjectIterator() do for b in WorldObjectIterator() do break end break end"},
        {"GetTemplateName", "for a in WorldObjectIterator() do local name = a:GetTemplateName() .. '!' end"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        const std::string lua = std::string("function Update(dt) ") + test.Update + " end\n"
                                                                                  "function HandleMessage(name) end\n";
        CWorldObject* caller = MakeScripted("caller", lua);
        for (const char* name : {"stone", "stump", "lantern"})
            MakeScripted(name, "");
        const float step = 1.0f / 60.0f;
        size_t taken = 0;
        CaptureStdoutOf([&] {
            // As many frames as are measured before a full collection: the blocks of the garbage they made are then
            // free for the measured frames to take again.
            for (int frame = 0; frame < 40; ++frame)
                TheWorld->Update(step);
            lua_gc(caller->GetScript()->GetLuaState(), LUA_GCCOLLECT, 0);
            for (int frame = 0; frame < 5; ++frame)
                TheWorld->Update(step);
            const size_t before = AllocationCounter::Count();
            for (int frame = 0; frame < 30; ++frame)
                TheWorld->Update(step);
            taken = AllocationCounter::Count() - before;
        });
        EXPECT_EQ(taken, 0u);
        for (const auto& object : TheWorld->GetObjects())
            if (object)
                object->SetToBeDeleted();
        TheWorld->Update(step);
    }
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* line = game->GetGameProperties().GetProperty(CString("demo.hud.line"), PropertyType_String);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->ToString().c_str(), "all well at the lodge");
    CProperty* speed = game->GetGameProperties().GetProperty(CString("demo.hud.speed"), PropertyType_Float);
    ASSERT_NE(speed, nullptr);
}

// Kept messages are shared by every script: once one script has sent a class of message, the first sends of that
// class by many others (a hundred copies of an object sending for the first time) make none.
TEST_F(ScriptFrameAllocation, FirstSendsOfAClassByOtherScriptsTakeNoBlock)
{
    CWorldObject* receiver = MakeScripted("receiver", "handled = 0\nfunction HandleMessage(name) handled = handled + 1 end\n");
    std::vector<CScript*> senders;
    for (int i = 0; i < 20; ++i)
    {
        const std::string name = "sender" + std::to_string(i);
        CScript* script = MakeScripted(name.c_str(), "function Send() Receiver:SendMessage('CMessage_Order') end\n")
                              ->GetScript();
        script->SetGlobal("Receiver", receiver);
        senders.push_back(script);
    }
    TheWorld->Update(1.0f / 60.0f);
    const CManagedPropertyArray none;
    ASSERT_TRUE(senders[0]->CallVoidFunction("Send", none));
    const size_t before = AllocationCounter::Count();
    for (CScript* sender : senders)
        sender->CallVoidFunction("Send", none);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(Eval(receiver, "handled"), "21");
}
