// What a scripted owner pays each frame: the script's Update (clock, "Update" called with the step, timers checked)
// and an event call by name with one argument, against the same call made with the bare Lua API.
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>

namespace
{
const char ScriptText[] = "total = 0\n"
                          "function Update(dt) total = total + dt end\n"
                          "function OnEvent(x) total = total + x end\n"
                          "function Tick(now) end\n";

void OpenBenchScript(CScript& script, bool withTimers)
{
    static CResourceObject_Script resource("bench.lua");
    resource.SetText(const_cast<char*>(ScriptText), sizeof(ScriptText) - 1, false);
    script.Open(nullptr, nullptr, resource, "bench.lua");
    if (withTimers)
        for (int i = 0; i < 8; ++i)
            script.LoadString("SetTimer(1000, 'Tick', true)");
}

void ScriptUpdate(benchmark::State& state)
{
    CScript script;
    OpenBenchScript(script, true);
    for (auto _ : state)
        script.Update(0.016f);
}
BENCHMARK(ScriptUpdate);

void CallFunctionByName(benchmark::State& state)
{
    CScript script;
    OpenBenchScript(script, false);
    CManagedPropertyArray args;
    args.push_back(new CProperty_Float(0.5f));
    for (auto _ : state)
        benchmark::DoNotOptimize(script.CallVoidFunction("OnEvent", args));
}
BENCHMARK(CallFunctionByName);

void CallOnEvent(benchmark::State& state, lua_State* lua)
{
    for (auto _ : state)
    {
        lua_getglobal(lua, "OnEvent");
        lua_pushnumber(lua, 0.5);
        benchmark::DoNotOptimize(lua_pcall(lua, 1, LUA_MULTRET, 0));
        lua_settop(lua, 0);
    }
}

void BareLuaCall(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, ScriptText);
    CallOnEvent(state, lua);
    lua_close(lua);
}
BENCHMARK(BareLuaCall);

// The by-name call's fair pair: the same bare call on the script's own Lua state (its allocator, its globals), so
// the ratio is what the by-name call adds and nothing else: the look-up by name, the argument read from its property
// and turned into its shortest decimal (the bare call pushes the double 0.5 as it is), the call bookkeeping.
void BareLuaCallOnTheScriptsState(benchmark::State& state)
{
    CScript script;
    OpenBenchScript(script, false);
    CallOnEvent(state, script.GetLuaState());
}
BENCHMARK(BareLuaCallOnTheScriptsState);

// A frame's worth of the garbage scripts make (a formatted line, a few small tables), through the script's own
// Lua state against a bare state on the C library's allocator.
const char GarbageText[] = "function Churn(x)\n"
                           "  local line = string.format('at %.3f: %d', x, 7) .. ' and ' .. tostring(x * 3)\n"
                           "  local t = {x, line, {x = x, y = x}}\n"
                           "  return #line + #t\n"
                           "end\n";

void CallChurn(benchmark::State& state, lua_State* lua)
{
    double x = 0.5;
    for (auto _ : state)
    {
        lua_getglobal(lua, "Churn");
        lua_pushnumber(lua, x += 0.25);
        benchmark::DoNotOptimize(lua_pcall(lua, 1, 1, 0));
        lua_settop(lua, 0);
    }
}

void ScriptMakingGarbage(benchmark::State& state)
{
    static CResourceObject_Script resource("garbage.lua");
    resource.SetText(const_cast<char*>(GarbageText), sizeof(GarbageText) - 1, false);
    CScript script;
    script.Open(nullptr, nullptr, resource, "garbage.lua");
    lua_State* lua = script.GetLuaState();
    CallChurn(state, lua);
}
BENCHMARK(ScriptMakingGarbage);

void BareLuaMakingGarbage(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, GarbageText);
    CallChurn(state, lua);
    lua_close(lua);
}
BENCHMARK(BareLuaMakingGarbage);

void FloatToShortestNumber(benchmark::State& state)
{
    float value = 0.1f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FloatToLuaNumber(value));
        value += 0.37f;
    }
}
BENCHMARK(FloatToShortestNumber);
}
