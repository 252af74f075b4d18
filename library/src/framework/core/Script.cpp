#include "framework/core/Script.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/EnumBase.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/MemoryManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/ScriptObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/game/GameFramework.h"

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// [SECTION] Numbers
// [SECTION] Field-name tables
// [SECTION] Opening and running
// [SECTION] Natives and the bridge
// [SECTION] Arguments
// [SECTION] Results
// [SECTION] Globals and tables
// [SECTION] Calling Lua
// [SECTION] Timers and delayed calls
// [SECTION] Diagnostics
// [SECTION] Framework functions

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Numbers
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// The shortest text that reads back as the float, read as a double: the reference, kept for what the fast path cannot
// decide.
double ShortestDecimalByText(float value)
{
    char text[32];
    std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
    if (written.ec != std::errc())
        return value;
    float back = 0.0f;
    double number = 0.0;
    if (std::from_chars(text, written.ptr, back).ec != std::errc() || back != value ||
        std::from_chars(text, written.ptr, number).ec != std::errc())
        return value;
    return number;
}

// Past 16 places a significand times 5^places no longer fits 64 bits with room to spare.
constexpr int MostPlaces = 16;
constexpr double PowersOfTen[MostPlaces + 1] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                                1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
} // namespace

double FloatToLuaNumber(float value)
{
    // The shortest decimal is the one with the fewest places that lies inside the float's rounding interval (the
    // nearer one when two do). Done in whole numbers: |value| = significand / 2^shift, so |value| * 10^places is
    // significand * 5^places / 2^(shift - places), compared at a resolution of 2^-(shift - places + 2). With n and
    // 10^places exact doubles, n / 10^places is exactly what reading its text as a double gives. Cases on an
    // interval's edge or halfway between two candidates, and ones too small for 64 bits, go through the text.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xffu;
    // From 2^23 up every float is whole, and infinities and nan widen as they are.
    if (exponent >= 150)
        return value;
    const uint32_t fraction = bits & 0x7fffffu;
    const uint64_t significand = exponent ? (fraction | 0x800000u) : fraction;
    const int shift = exponent ? 150 - static_cast<int>(exponent) : 149;
    if (significand == 0)
        return value;
    if (shift > 61)
        return ShortestDecimalByText(value);
    // Whole numbers widen to the same text.
    if ((significand & ((uint64_t(1) << shift) - 1)) == 0)
        return value;
    // A value with n binary places has exactly n decimal places, the last a 5, so a decimal with fewer places is at
    // least 5 * 10^-n away. While that is more than half the float's spacing 2^-shift, no shorter decimal reads back
    // as the float, and its own value, exact as a double, is the answer: 0.5, 0.25, 2.75 and the like.
    const int binaryPlaces = shift - __builtin_ctzll(significand);
    if (binaryPlaces <= MostPlaces &&
        PowersOfTen[binaryPlaces - 1] < static_cast<double>(static_cast<int64_t>(uint64_t(1) << shift)))
        return value;
    // Half the interval's width is 2 * 5^places at the resolution used, above, and below too unless the significand
    // is a power of two: there the next float down is half as far as the next one up.
    const int belowWidthShift = fraction == 0 && exponent > 1 ? 0 : 1;
    const int lastPlaces = std::min(shift, MostPlaces);
    uint64_t scaled = significand; // significand * 5^places
    uint64_t fives = 1;            // 5^places
    for (int places = 1; places <= lastPlaces; ++places)
    {
        scaled *= 5;
        fives *= 5;
        const int drop = shift - places;
        const uint64_t below = scaled >> drop; // the candidate at or below the value, in units of 10^-places
        const uint64_t distanceBelow = (scaled - (below << drop)) << 2;
        const uint64_t distanceAbove = (uint64_t(4) << drop) - distanceBelow;
        const uint64_t roomAbove = fives << 1;
        const uint64_t roomBelow = fives << belowWidthShift;
        if (distanceBelow == roomBelow || distanceAbove == roomAbove)
            break;
        const bool belowInside = distanceBelow < roomBelow;
        const bool aboveInside = distanceAbove < roomAbove;
        if (!belowInside && !aboveInside)
            continue;
        if (belowInside && aboveInside && distanceBelow == distanceAbove)
            break;
        const uint64_t digits = belowInside && (!aboveInside || distanceBelow < distanceAbove) ? below : below + 1;
        const double number = static_cast<double>(digits) / PowersOfTen[places];
        return bits >> 31 ? -number : number;
    }
    return ShortestDecimalByText(value);
}

namespace
{
// Lua numbers are doubles here: clamp before narrowing, so a script's 1e300 or nan never reaches an undefined
// conversion.
int NumberToInt(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (number <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(number);
}

float NumberToFloat(double number)
{
    if (number > static_cast<double>(FLT_MAX))
        return INFINITY;
    if (number < -static_cast<double>(FLT_MAX))
        return -INFINITY;
    return static_cast<float>(number);
}

bool IsWholeNumber(double number)
{
    return number - std::trunc(number) == 0.0;
}

// A number as Lua itself would print it, without converting the value on the stack.
CString NumberText(double number)
{
    char text[LUAI_MAXNUMBER2STR];
    std::snprintf(text, sizeof(text), LUA_NUMBER_FMT, number);
    return CString(text);
}

int TimerFunc_NextID = 1;

void CutName(char (&out)[CScript::MaxFunctionNameLength + 1], char const* name)
{
    std::strncpy(out, name ? name : "", CScript::MaxFunctionNameLength);
    out[CScript::MaxFunctionNameLength] = 0;
}

}

// While a C++ entry point runs Lua, natives it reaches see their own thread; afterwards the previous one is back,
// also when a Lua error skipped a native's own restore. It also counts the call: the outermost one to end deletes a
// script that was destroyed meanwhile, so it is the last thing its entry point does.
class CCallStateScope
{
public:
    CCallStateScope(CScript& script, lua_State* state)
        : Script(script), Previous(script.CallState), PreviousDepth(script.CallDepth)
    {
        Script.CallState = state;
        ++Script.CallDepth;
    }
    ~CCallStateScope()
    {
        Script.CallState = Previous;
        Script.CallDepth = PreviousDepth;
        if (PreviousDepth == 0 && Script.DestroyWhenIdle)
            delete &Script;
    }
    CCallStateScope(const CCallStateScope&) = delete;
    CCallStateScope& operator=(const CCallStateScope&) = delete;

private:
    CScript& Script;
    lua_State* Previous;
    int PreviousDepth;
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Field-name tables
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
CString const ScriptTimerAttribNames[CEnumClass_EScriptTimerAttrib::NumValues] = {"Delta", "LastTime", "FuncName",
                                                                                  "Repeat"};
CString const ScriptDelayFuncAttribNames[CEnumClass_EScriptDelayFuncAttrib::NumValues] = {"When", "FuncName"};
}

CString const& CEnumClass_EScriptTimerAttrib::GetString(EScriptTimerAttrib value)
{
    return ScriptTimerAttribNames[static_cast<unsigned int>(value) % NumValues];
}

IMPLEMENT_ENUM_FROM_STRING(EScriptTimerAttrib, ScriptTimerAttribNames)

CString const& CEnumClass_EScriptDelayFuncAttrib::GetString(EScriptDelayFuncAttrib value)
{
    return ScriptDelayFuncAttribNames[static_cast<unsigned int>(value) % NumValues];
}

IMPLEMENT_ENUM_FROM_STRING(EScriptDelayFuncAttrib, ScriptDelayFuncAttribNames)

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Opening and running
// ---------------------------------------------------------------------------------------------------------------------

CScript::CScript() = default;

void CScript::Destroy(CScript* script)
{
    if (!script)
        return;
    if (script->IsRunning())
        script->DestroyWhenIdle = true;
    else
        delete script;
}

CScript::~CScript()
{
    if (IsRunning())
        CLogOutput::OutputString(CString("ERROR: script '") + ScriptName + "' deleted while it runs\n");
    Close();
    for (ScriptDelayFunc& call : DelayFuncs)
        call.Release();
    Owner = nullptr;
}

void CScript::Close()
{
    if (!LuaState)
        return;
    lua_State* state = LuaState;
    LuaState = nullptr;
    CallState = nullptr;
    for (CalledName& called : CalledNames)
        called = CalledName();
    lua_close(state);
    Memory.Release();
}

bool CScript::RefusedWhileRunning() const
{
    if (!IsRunning())
        return false;
    CLogOutput::OutputString(CString("WARNING: script '") + ScriptName + "' is running and is not reopened\n");
    return true;
}

bool CScript::Open(ScriptRegisterer* registerer, void* instance, CFile const& file, CString const& name)
{
    if (RefusedWhileRunning())
        return false;
    if (!file.Exists())
    {
        CLogOutput::OutputString(CString("ERROR: Can't find .lua Loading '") + file.GetRelativePathName(false) +
                                 "'\n");
        return false;
    }
    File = CFile(file);
    FileTime = file.GetFileModifiedTime();
    CResourceObject* found = CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_Script, true);
    if (!found || !found->GetClass().IsA(Class_CResourceObject_Script))
    {
        CLogOutput::OutputString(CString("ERROR: Can't open '") + file.GetRelativePathName(false) + "'\n");
        return false;
    }
    CResourceObject_Script* resource = static_cast<CResourceObject_Script*>(found);
    if (resource->GetFileModifiedTime() != FileTime)
        resource->ForceReload();
    return Open(registerer, instance, *resource, name);
}

bool CScript::ReportLoadFailure(int status, CResourceObject_Script const& resource)
{
    char const* message = lua_tostring(LuaState, -1);
    CLogOutput::OutputString(CString("ERROR: ") + CString(status) + " Loading lua '" +
                             resource.GetFileSource().GetRelativePathName(false) + "' :\r\n -->" +
                             (message ? message : "?") + "\n");
    Close();
    return false;
}

namespace
{
// Scripts may come with a downloaded package: they get the language, its string, table and math libraries and the
// clock and date, nothing that reaches files, commands, the environment or other modules, and never compiled chunks,
// whose loader trusts its bytes.
const char* const KeptOsFunctions[] = {"clock", "date", "difftime", "time"};
const char* const RemovedBaseFunctions[] = {"dofile", "loadfile"};

bool IsCompiledChunk(const char* text, size_t size)
{
    return size > 0 && text[0] == LUA_SIGNATURE[0];
}

const char* const CompiledChunkRefused = "%s: a compiled chunk is refused; scripts load as text";

// luaL_loadbuffer for text only: a compiled chunk fails as a chunk that does not parse does.
int LoadTextChunk(lua_State* state, const char* text, size_t size, const char* name)
{
    if (!IsCompiledChunk(text, size))
        return luaL_loadbuffer(state, text, size, name);
    lua_pushfstring(state, CompiledChunkRefused, name);
    return LUA_ERRSYNTAX;
}

// The function, or nil and the message, as loadstring and load answer.
int LoadAnswer(lua_State* state, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int luaLoadTextString(lua_State* state)
{
    size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* name = luaL_optstring(state, 2, text);
    return LoadAnswer(state, LoadTextChunk(state, text, size, name));
}

// load(reader [, name]): the reader's pieces until nil or an empty one; a first piece that starts a compiled chunk
// ends the reading, and the load fails.
struct CPieceReader
{
    bool First = true;
    bool Compiled = false;
};

const char* ReadPiece(lua_State* state, void* data, size_t* size)
{
    auto& reader = *static_cast<CPieceReader*>(data);
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    // Kept in a slot of its own while the loader reads it.
    lua_replace(state, 3);
    const char* piece = lua_tolstring(state, 3, size);
    if (reader.First && *size > 0)
    {
        reader.First = false;
        reader.Compiled = IsCompiledChunk(piece, *size);
        if (reader.Compiled)
        {
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

int luaLoadTextPieces(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 3);
    CPieceReader reader;
    int status = lua_load(state, ReadPiece, &reader, name);
    if (status == 0 && reader.Compiled)
    {
        lua_pop(state, 1);
        lua_pushfstring(state, CompiledChunkRefused, name);
        status = LUA_ERRSYNTAX;
    }
    return LoadAnswer(state, status);
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void OpenSafeLibraries(lua_State* state)
{
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_os, LUA_OSLIBNAME);
    for (const char* name : RemovedBaseFunctions)
    {
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }
    lua_pushcfunction(state, luaLoadTextString);
    lua_setfield(state, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcfunction(state, luaLoadTextPieces);
    lua_setfield(state, LUA_GLOBALSINDEX, "load");
    // A fresh "os" with the kept functions only.
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_newtable(state);
    for (const char* name : KeptOsFunctions)
    {
        lua_getfield(state, -2, name);
        lua_setfield(state, -2, name);
    }
    lua_setfield(state, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_pop(state, 1);
}
} // namespace

bool CScript::Open(ScriptRegisterer* registerer, void* instance, CResourceObject_Script const& resource,
                   CString const& name)
{
    if (RefusedWhileRunning())
        return false;
    ScriptName = name;
    Close();
    LuaState = lua_newstate(luaAlloc, &Memory);
    if (!LuaState)
    {
        Memory.Release();
        CLogOutput::OutputString(CString("ERROR: no memory for a Lua state Loading '") + name + "'\n");
        return false;
    }
    CCallStateScope scope(*this, nullptr);
    lua_State* state = LuaState;
    lua_pushlightuserdata(state, this);
    lua_setfield(state, LUA_GLOBALSINDEX, "QelScriptWrapper");
    // The kept names' slots are made now, so a call that changes one takes no memory.
    for (CalledName& called : CalledNames)
    {
        lua_pushboolean(state, 0);
        called.Slot = luaL_ref(state, LUA_REGISTRYINDEX);
    }

    RegisterFunctions();
    if (registerer)
        registerer->RegisterFunctions(instance, this);
    OpenSafeLibraries(state);
    lua_pushcfunction(state, luaB_print);
    lua_setfield(state, LUA_GLOBALSINDEX, "print");

    RegisterGlobals();
    if (registerer)
        registerer->RegisterGlobals(instance, this);

    int status = 0;
    {
        CThreadCriticalSection::CScopedLock hold(resource.GetLock());
        char const* text = resource.GetText();
        status = LoadTextChunk(state, text ? text : "", text ? resource.GetSize() : 0, ScriptName.c_str());
    }
    if (status != 0)
        return ReportLoadFailure(status, resource);
    status = lua_pcall(state, 0, 0, 0);
    if (status != 0)
        return ReportLoadFailure(status, resource);
    HasUpdate = DoesFunctionExist("Update");
    return true;
}

bool CScript::LoadString(char const* text)
{
    if (!LuaState || !text)
        return false;
    CCallStateScope scope(*this, nullptr);
    int top = lua_gettop(LuaState);
    char const* failure = nullptr;
    int status = LoadTextChunk(LuaState, text, std::strlen(text), ScriptName.c_str());
    if (status != 0)
        failure = " LoadString() loadbuffer failed '";
    else if ((status = lua_pcall(LuaState, 0, 0, 0)) != 0)
        failure = " LoadString() pcall failed '";
    if (failure)
    {
        char const* message = lua_tostring(LuaState, -1);
        CString shortMessage = message ? CString(message, static_cast<unsigned int>(std::min<size_t>(
                                                              std::strlen(message), 256)))
                                       : CString("?");
        CLogOutput::OutputString(CString("ERROR: ") + CString(status) + failure + text + "'  :\r\n -->" +
                                 shortMessage + "\n");
    }
    lua_settop(LuaState, top);
    return failure == nullptr;
}

void CScript::SetInstance(void const* instance, CString (*describe)(void*))
{
    Instance = const_cast<void*>(instance);
    DescribeInstanceFunction = describe;
}

bool CScript::DoesFunctionExist(CString const& name) const
{
    if (!LuaState)
        return false;
    PushRawGlobal(name.c_str());
    bool exists = lua_isfunction(ActiveState(), -1);
    lua_pop(ActiveState(), 1);
    return exists;
}

bool CScript::IsStale() const
{
    return File.GetFileModifiedTime() > FileTime;
}

CScript* CScript::GetScript(lua_State* state)
{
    if (!state)
        return nullptr;
    lua_pushstring(state, "QelScriptWrapper");
    lua_rawget(state, LUA_GLOBALSINDEX);
    void* script = lua_islightuserdata(state, -1) ? lua_touserdata(state, -1) : nullptr;
    lua_pop(state, 1);
    return static_cast<CScript*>(script);
}

void CScript::PushRawGlobal(char const* name) const
{
    lua_State* state = ActiveState();
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
}

CString CScript::GetScriptInstanceDesc() const
{
    char address[32];
    std::snprintf(address, sizeof(address), "%016" PRIXPTR, reinterpret_cast<uintptr_t>(this));
    return ScriptName + ":" + address;
}

CString CScript::DescribeInstance() const
{
    return DescribeInstanceFunction ? DescribeInstanceFunction(Instance) : ScriptName;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Natives and the bridge
// ---------------------------------------------------------------------------------------------------------------------

int luaNativeCallback(lua_State* state)
{
    ScriptNativeFunction native =
        reinterpret_cast<ScriptNativeFunction>(lua_touserdata(state, lua_upvalueindex(1)));
    CScript* script = CScript::GetScript(state);
    if (!native || !script)
        return 0;
    lua_State* previous = script->CallState;
    script->CallState = state;
    int results = native(script);
    script->CallState = previous;
    return results;
}

int luaB_print(lua_State* state)
{
    int count = lua_gettop(state);
    lua_pushstring(state, "tostring");
    lua_rawget(state, LUA_GLOBALSINDEX);
    // The values make one line, output whole: each log output is a line of its own. Every value is turned into text
    // first, so no script runs while the line is built in the thread's buffer and a script printing every frame takes
    // no block. A print reached from a log listener while that buffer is being written out builds a line of its own.
    thread_local CString kept;
    thread_local bool keptBusy = false;
    CString own;
    CString& line = keptBusy ? own : kept;
    if (!lua_checkstack(state, count + 2))
        return luaL_error(state, "print: too many values");
    const int first = lua_gettop(state) + 1;
    for (int i = 1; i <= count; ++i)
    {
        lua_pushvalue(state, first - 1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
    }
    line.assign("", 0);
    for (int i = first; i < first + count; ++i)
    {
        size_t length = 0;
        char const* text = lua_type(state, i) == LUA_TSTRING ? lua_tolstring(state, i, &length) : nullptr;
        // Lua's texts end in a NUL; one that holds a NUL of its own goes through a copy of its whole length.
        if (text && !std::memchr(text, 0, length))
            line += text;
        else if (text)
            line += CString(text, static_cast<unsigned int>(length));
    }
    line += "\r\n";
    const bool wasBusy = keptBusy;
    keptBusy = true;
    CLogOutput::OutputString(line);
    keptBusy = wasBusy;
    return 0;
}

void* luaAlloc(void* userData, void* block, size_t oldSize, size_t newSize)
{
    if (userData)
        return CScriptMemoryPool::LuaAlloc(userData, block, oldSize, newSize);
    if (newSize == 0)
    {
        std::free(block);
        return nullptr;
    }
    return CMemoryManager::Realloc(block, newSize);
}

void CScript::RegisterFunctions()
{
    CScriptObject::RegisterFunctions(this);
    Register(FrameworkLuaFuncInfo);
}

void CScript::RegisterScriptFunction(ScriptNativeFunction function, char const* name)
{
    if (!LuaState || !function || !name)
        return;
    lua_State* state = ActiveState();
    lua_pushstring(state, name);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_pushcclosure(state, luaNativeCallback, 1);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

void CScript::Register(ScriptFuncInfo const* table)
{
    for (; table && table->Function && table->Name; ++table)
        RegisterScriptFunction(table->Function, table->Name);
}

void CScript::RegisterScriptMethod(ScriptNativeFunction function, char const* name)
{
    if (!LuaState || !function || !name)
        return;
    lua_State* state = ActiveState();
    if (!lua_istable(state, -1))
        return;
    lua_pushstring(state, name);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_pushcclosure(state, luaNativeCallback, 1);
    lua_rawset(state, -3);
}

void CScript::RegisterScriptObjectMethods(ScriptFuncInfo const* table)
{
    if (!LuaState)
        return;
    lua_State* state = ActiveState();
    luaL_getmetatable(state, CScriptObject::MetatableName);
    for (; table && table->Function && table->Name; ++table)
        RegisterScriptMethod(table->Function, table->Name);
    lua_pop(state, 1);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Arguments
// ---------------------------------------------------------------------------------------------------------------------

int CScript::GetNumArguments() const
{
    return LuaState ? lua_gettop(ActiveState()) : 0;
}

bool CScript::IsArgumentPresent(int index, bool optional) const
{
    if (index >= 0 && index < GetNumArguments())
        return true;
    if (!optional)
        CLogOutput::Printf("lua error - argument index out of bounds\n");
    return false;
}

CString CScript::GetStringArgument(int index, bool optional, CString const& defaultValue) const
{
    if (!IsArgumentPresent(index, optional))
        return defaultValue;
    lua_State* state = ActiveState();
    switch (lua_type(state, index + 1))
    {
    case LUA_TSTRING:
    {
        size_t length = 0;
        char const* text = lua_tolstring(state, index + 1, &length);
        return CString(text, static_cast<unsigned int>(length));
    }
    case LUA_TNUMBER:
        // Formatted here: lua_tolstring would turn the argument itself into a string for every later getter.
        return NumberText(lua_tonumber(state, index + 1));
    default:
        CLogOutput::Printf("Lua error retrieving 'string' parameter at index %d\n", index);
        return defaultValue;
    }
}

bool CScript::GetBoolArgument(int index, bool optional, bool defaultValue) const
{
    if (!IsArgumentPresent(index, optional))
        return defaultValue;
    if (lua_type(ActiveState(), index + 1) != LUA_TBOOLEAN)
    {
        CLogOutput::Printf("Lua error retrieving 'bool' parameter at index %d\n", index);
        return defaultValue;
    }
    return lua_toboolean(ActiveState(), index + 1) != 0;
}

int CScript::GetIntArgument(int index, bool optional, int defaultValue) const
{
    if (!IsArgumentPresent(index, optional))
        return defaultValue;
    if (!lua_isnumber(ActiveState(), index + 1))
    {
        CLogOutput::Printf("Lua error retrieving 'int' parameter at index %d\n", index);
        return defaultValue;
    }
    return NumberToInt(lua_tonumber(ActiveState(), index + 1));
}

float CScript::GetFloatArgument(int index, bool optional, float defaultValue) const
{
    if (!IsArgumentPresent(index, optional))
        return defaultValue;
    if (!lua_isnumber(ActiveState(), index + 1))
    {
        CLogOutput::Printf("Lua error retrieving 'float' parameter at index %d\n", index);
        return defaultValue;
    }
    return NumberToFloat(lua_tonumber(ActiveState(), index + 1));
}

CObjectBase* CScript::GetObjectArgument(int index, CClass const& type, bool optional, CObjectBase* defaultValue) const
{
    if (!IsArgumentPresent(index, optional))
        return defaultValue;
    lua_State* state = ActiveState();
    switch (lua_type(state, index + 1))
    {
    case LUA_TUSERDATA:
    {
        // Only our own userdata holds a script object: a file handle or another library's value gives the default.
        CScriptObject* scriptObject = CScriptObject::FromStack(state, index + 1);
        CObjectBase* object = scriptObject ? scriptObject->GetObject() : nullptr;
        return object && object->GetClass().IsA(type) ? object : defaultValue;
    }
    case LUA_TLIGHTUSERDATA:
        return defaultValue;
    default:
        if (!optional)
        {
            CLogOutput::Printf("Lua error retrieving 'userdata' parameter for world object at index %d\n", index);
            PrintScriptState();
        }
        return defaultValue;
    }
}

CWorldObjectBase* CScript::GetWorldObjectArgument(int index, bool optional, CWorldObjectBase* defaultValue) const
{
    return static_cast<CWorldObjectBase*>(GetObjectArgument(index, Class_CWorldObjectBase, optional, defaultValue));
}

C3DVector CScript::GetVectorArgument(int index, bool, C3DVector const&) const
{
    float components[3] = {0.0f, 0.0f, 0.0f};
    int count = GetNumArguments();
    for (int i = 0; i < 3; ++i)
    {
        int position = index + i;
        if (position >= 0 && position < count && lua_isnumber(ActiveState(), position + 1))
            components[i] = NumberToFloat(lua_tonumber(ActiveState(), position + 1));
    }
    return C3DVector(components[0], components[1], components[2]);
}

EPropertyType CScript::GetArgumentType(int index) const
{
    if (index < 0 || index >= GetNumArguments())
        return PropertyType_Null;
    lua_State* state = ActiveState();
    switch (lua_type(state, index + 1))
    {
    case LUA_TBOOLEAN:
        return PropertyType_Bool;
    case LUA_TNUMBER:
        return IsWholeNumber(lua_tonumber(state, index + 1)) ? PropertyType_Int : PropertyType_Float;
    case LUA_TSTRING:
        return PropertyType_String;
    case LUA_TUSERDATA:
        return PropertyType_Object;
    default:
        return PropertyType_Null;
    }
}

CProperty* CScript::GetArgumentAsProperty(int index) const
{
    switch (GetArgumentType(index))
    {
    case PropertyType_String:
        return new CProperty_String(GetStringArgument(index, false, CString::EmptyString));
    case PropertyType_Bool:
        return new CProperty_Bool(GetBoolArgument(index, false, false));
    case PropertyType_Int:
        return new CProperty_Int(GetIntArgument(index, false, 0));
    case PropertyType_Float:
        return new CProperty_Float(GetFloatArgument(index, false, 0.0f));
    case PropertyType_Object:
        return new CProperty_ObjectReference(GetObjectArgument(index, Class_CObjectBase, false, nullptr));
    default:
        return nullptr;
    }
}

void CScript::GetAllArguments(CManagedPropertyArray& out, int first, int) const
{
    for (int i = std::max(first, 0); i < GetNumArguments(); ++i)
        out.push_back(GetArgumentAsProperty(i));
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Results
// ---------------------------------------------------------------------------------------------------------------------

// Lua gives a call only a few free slots; a push beyond them would write past the stack.
bool CScript::HasStackRoom(int slots) const
{
    return LuaState && lua_checkstack(ActiveState(), slots) != 0;
}

int CScript::Push(bool value)
{
    if (!HasStackRoom(1))
        return 0;
    lua_pushboolean(ActiveState(), value);
    return 1;
}

int CScript::Push(int value)
{
    if (!HasStackRoom(1))
        return 0;
    lua_pushnumber(ActiveState(), static_cast<lua_Number>(value));
    return 1;
}

int CScript::Push(float value)
{
    if (!HasStackRoom(1))
        return 0;
    lua_pushnumber(ActiveState(), FloatToLuaNumber(value));
    return 1;
}

int CScript::Push(C2DVector const& value)
{
    return Push(value.X) + Push(value.Y);
}

int CScript::Push(C3DVector const& value)
{
    return Push(value.X) + Push(value.Y) + Push(value.Z);
}

int CScript::Push(C4DVector const& value)
{
    return Push(value.X) + Push(value.Y) + Push(value.Z) + Push(value.W);
}

int CScript::Push(CString const& value)
{
    if (!HasStackRoom(1))
        return 0;
    lua_pushstring(ActiveState(), value.c_str());
    return 1;
}

int CScript::Push(CObjectBase* object)
{
    if (!LuaState)
        return 0;
    return object ? NewScriptObject(object) : PushNil();
}

int CScript::PushKept(CObjectBase* object)
{
    if (!LuaState)
        return 0;
    if (!object)
        return PushNil();
    if (!HasStackRoom(5))
        return 0;
    CScriptObject::PushReused(ActiveState(), object);
    return 1;
}

int CScript::PushNil()
{
    if (!HasStackRoom(1))
        return 0;
    lua_pushnil(ActiveState());
    return 1;
}

namespace
{
// Pushing a property leaves at most three values (a vector's) and takes at most five slots on the way (an object's
// look-up of its kept script object).
const int PropertyValueSlots = 3;
const int PropertyPushSlots = 5;

// The slots a call with these arguments takes: the function's, the values', and the four an object's push passes
// through beyond its value.
size_t CallSlots(CManagedPropertyArray const& args)
{
    size_t slots = 1 + (PropertyPushSlots - 1);
    for (CProperty const* property : args)
        if (property)
            slots += property->GetType() == PropertyType_Vector ? PropertyValueSlots : 1;
    return slots;
}

// A property's value as a call's arguments take it, on a stack whose room is already made; gives the count.
int PushArgument(lua_State* state, CProperty const& property)
{
    switch (property.GetType())
    {
    case PropertyType_String:
        lua_pushstring(state, static_cast<CProperty_String const&>(property).GetValue().c_str());
        return 1;
    case PropertyType_Bool:
        lua_pushboolean(state, static_cast<CProperty_Bool const&>(property).GetValue());
        return 1;
    case PropertyType_Int:
        lua_pushnumber(state, static_cast<lua_Number>(static_cast<CProperty_Int const&>(property).GetValue()));
        return 1;
    case PropertyType_Float:
        lua_pushnumber(state, FloatToLuaNumber(static_cast<CProperty_Float const&>(property).GetValue()));
        return 1;
    case PropertyType_Vector:
    {
        C3DVector const& value = static_cast<CProperty_Vector const&>(property).GetValue();
        lua_pushnumber(state, FloatToLuaNumber(value.X));
        lua_pushnumber(state, FloatToLuaNumber(value.Y));
        lua_pushnumber(state, FloatToLuaNumber(value.Z));
        return 3;
    }
    case PropertyType_Object:
        // Looked up every frame by scripts.
        if (CObjectBase* object = static_cast<CProperty_ObjectReference const&>(property).GetObject())
            CScriptObject::PushReused(state, object);
        else
            lua_pushnil(state);
        return 1;
    default:
        return 0;
    }
}
}

int CScript::Push(CProperty const& property)
{
    return HasStackRoom(PropertyPushSlots) ? PushArgument(ActiveState(), property) : 0;
}

int CScript::NewScriptObject(CObjectBase* object)
{
    if (!HasStackRoom(2))
        return 0;
    CScriptObject::PushNew(ActiveState(), object);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Globals and tables
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Sets the global to the value on top of the stack and pops it; raw, so a script's strict _G cannot raise here.
void SetRawGlobal(lua_State* state, char const* name)
{
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, LUA_GLOBALSINDEX);
}
}

void CScript::SetGlobal(char const* name, CObjectBase* object)
{
    if (!LuaState || !name)
        return;
    Push(object);
    SetRawGlobal(ActiveState(), name);
}

void CScript::SetGlobal(char const* name, char const* text)
{
    if (!LuaState || !name)
        return;
    lua_pushstring(ActiveState(), text ? text : "");
    SetRawGlobal(ActiveState(), name);
}

void CScript::SetGlobal(CString const& name, CString const& text)
{
    SetGlobal(name.c_str(), text.c_str());
}

void CScript::CreateTable(char const* name, std::vector<CString> const& texts)
{
    if (!LuaState || !name)
        return;
    lua_State* state = ActiveState();
    lua_newtable(state);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        lua_pushstring(state, texts[i].c_str());
        lua_pushnumber(state, static_cast<lua_Number>(i));
        lua_rawset(state, -3);
    }
    SetRawGlobal(state, name);
}

void CScript::CreateTable(char const* name, char const* (*nameOf)(int))
{
    std::vector<CString> texts;
    for (int i = 0; nameOf && nameOf(i); ++i)
        texts.emplace_back(nameOf(i));
    CreateTable(name, texts);
}

void CScript::CreateTable(EnumBase const& enumeration)
{
    std::vector<CString> texts;
    for (int i = 0; i <= enumeration.GetMaxValue(); ++i)
    {
        CString valueName = enumeration.GetValueName(i);
        if (valueName.empty())
            break;
        texts.push_back(valueName);
    }
    CreateTable(enumeration.GetEnumName().c_str(), texts);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Calling Lua
// ---------------------------------------------------------------------------------------------------------------------

// Out of the call's own path, so a call that succeeds sets up no strings.
void CScript::LogCallError(char const* name, int argumentCount, char const* message) const
{
    CLogOutput::OutputString(CString("ERROR: ") + DescribeInstance() + " : func:'" + name + "' w/" +
                             CString(argumentCount) + " args: " + (message ? message : "?") + " \n");
}

namespace
{
// Texts equal, reading the called name no further than its first difference: for names this short a loop inline
// is quicker than a library comparison.
bool SameName(char const* kept, char const* name)
{
    for (; *kept == *name; ++kept, ++name)
        if (*kept == 0)
            return true;
    return false;
}
}

void CScript::PushCalledName(lua_State* state, char const* name)
{
    // Callers mostly pass the same literal each time: its address picks the slot, its text decides the match.
    CalledName& called = CalledNames[(reinterpret_cast<uintptr_t>(name) >> 3) % CalledNameCount];
    if (called.Slot != 0 && called.Text[0] != 0 && SameName(called.Text, name))
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, called.Slot);
        return;
    }
    lua_pushstring(state, name);
    const size_t length = std::strlen(name);
    if (called.Slot == 0 || length == 0 || length >= sizeof(called.Text))
        return;
    lua_pushvalue(state, -1);
    lua_rawseti(state, LUA_REGISTRYINDEX, called.Slot);
    std::memcpy(called.Text, name, length + 1);
}

bool CScript::CallFunction(char const* name, CManagedPropertyArray const& args, ReturnValue* result,
                           EPropertyType& type)
{
    if (!LuaState || !name)
        return false;
    CCallStateScope scope(*this, nullptr);
    lua_State* state = LuaState;
    // Room for the function and every argument at once, so the pushes need no check each: first as if every
    // argument were a vector, which is cheap to reckon, then counted exactly. A call with more arguments than a Lua
    // stack holds is refused rather than made with some of them missing.
    const size_t argumentCount = args.size();
    if (argumentCount > static_cast<size_t>(LUAI_MAXCSTACK / PropertyValueSlots) ||
        !lua_checkstack(state, PropertyPushSlots + PropertyValueSlots * static_cast<int>(argumentCount)))
    {
        const size_t slots = CallSlots(args);
        if (slots > static_cast<size_t>(LUAI_MAXCSTACK) || !lua_checkstack(state, static_cast<int>(slots)))
        {
            LogCallError(name, static_cast<int>(argumentCount), "too many arguments for the Lua stack");
            return false;
        }
    }
    // The stack is put back by popping what the call leaves: the function, or its one result or error.
    PushCalledName(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (!lua_isfunction(state, -1))
    {
        lua_pop(state, 1);
        return false;
    }
    int count = 0;
    for (CProperty const* property : args)
        if (property)
            count += PushArgument(state, *property);
    // Only the first result is read: no more are kept (none reads as nil).
    if (lua_pcall(state, count, 1, 0) != 0)
    {
        LogCallError(name, static_cast<int>(args.size()), lua_tostring(state, -1));
        lua_pop(state, 1);
        return false;
    }
    type = GetFunctionCallReturnValue(result, -1);
    lua_pop(state, 1);
    return true;
}

EPropertyType CScript::GetFunctionCallReturnValue(ReturnValue* result, int stackIndex)
{
    if (!LuaState)
        return PropertyType_Null;
    lua_State* state = ActiveState();
    switch (lua_type(state, stackIndex))
    {
    case LUA_TNUMBER:
    {
        double number = lua_tonumber(state, stackIndex);
        if (IsWholeNumber(number))
        {
            if (result)
                result->Int = NumberToInt(number);
            return PropertyType_Int;
        }
        if (result)
            result->Float = NumberToFloat(number);
        return PropertyType_Float;
    }
    case LUA_TSTRING:
        if (result)
        {
            size_t length = 0;
            char const* text = lua_tolstring(state, stackIndex, &length);
            result->String = CString(text, static_cast<unsigned int>(length));
        }
        return PropertyType_String;
    case LUA_TBOOLEAN:
        if (result)
            result->Bool = lua_toboolean(state, stackIndex) != 0;
        return PropertyType_Bool;
    default:
        return PropertyType_Null;
    }
}

bool CScript::CallVoidFunction(char const* name, CManagedPropertyArray const& args)
{
    EPropertyType type = PropertyType_Null;
    return CallFunction(name, args, nullptr, type);
}

bool CScript::CallBoolFunction(char const* name, CManagedPropertyArray const& args)
{
    ReturnValue value;
    EPropertyType type = PropertyType_Null;
    return CallFunction(name, args, &value, type) && type == PropertyType_Bool && value.Bool;
}

int CScript::CallIntFunction(char const* name, CManagedPropertyArray const& args)
{
    ReturnValue value;
    EPropertyType type = PropertyType_Null;
    return CallFunction(name, args, &value, type) && type == PropertyType_Int ? value.Int : 0;
}

float CScript::CallFloatFunction(char const* name, CManagedPropertyArray const& args)
{
    ReturnValue value;
    EPropertyType type = PropertyType_Null;
    return CallFunction(name, args, &value, type) && type == PropertyType_Float ? value.Float : 0.0f;
}

CString CScript::CallStringFunction(char const* name, CManagedPropertyArray const& args)
{
    ReturnValue value;
    EPropertyType type = PropertyType_Null;
    return CallFunction(name, args, &value, type) && type == PropertyType_String ? value.String : CString();
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Timers and delayed calls
// ---------------------------------------------------------------------------------------------------------------------

void CScript::AddTimer(float delta, char const* name, bool repeat, float* lastTime)
{
    char cut[MaxFunctionNameLength + 1];
    CutName(cut, name);
    ScriptTimerFunc* match = nullptr;
    for (ScriptTimerFunc& timer : Timers)
        if ((!timer.Instance || timer.Instance == Instance) && std::strcmp(timer.FuncName, cut) == 0)
        {
            match = &timer;
            break;
        }
    double armedAt = lastTime ? *lastTime : Clock;
    if (delta >= 0.0f)
    {
        if (match)
        {
            match->Repeat = repeat;
            match->Finished = false;
            match->Delta = delta;
            match->LastTime = armedAt;
            return;
        }
        if (!LuaState)
            return;
        PushRawGlobal(name ? name : "");
        bool isFunction = lua_isfunction(ActiveState(), -1);
        lua_pop(ActiveState(), 1);
        if (!isFunction)
            return;
        ScriptTimerFunc timer;
        timer.Id = TimerFunc_NextID++;
        timer.Delta = delta;
        timer.LastTime = armedAt;
        std::memcpy(timer.FuncName, cut, sizeof(cut));
        timer.Repeat = repeat;
        timer.Instance = Instance;
        Timers.push_back(timer);
    }
    else if (delta < 0.0f && match)
        match->Finished = true;
}

void CScript::DelayFunction(float delay, char const* name)
{
    char cut[MaxFunctionNameLength + 1];
    CutName(cut, name);
    if (delay < 0.0f)
    {
        for (ScriptDelayFunc& call : DelayFuncs)
            if ((!call.Instance || call.Instance == Instance) && std::strcmp(call.FuncName, cut) == 0)
                call.Finished = true;
        return;
    }
    if (!LuaState)
        return;
    lua_State* state = ActiveState();
    PushRawGlobal(name ? name : "");
    bool isFunction = lua_isfunction(state, -1);
    lua_pop(state, 1);
    if (!isFunction)
    {
        lua_settop(state, 0);
        return;
    }
    DelayFuncs.emplace_back();
    ScriptDelayFunc& call = DelayFuncs.back();
    call.Id = TimerFunc_NextID++;
    call.When = static_cast<double>(delay + Clock);
    std::memcpy(call.FuncName, cut, sizeof(cut));
    call.Instance = Instance;

    auto store = [&](int position) {
        DelayArgument argument;
        argument.LuaType = lua_type(state, position);
        if (argument.LuaType == LUA_TNUMBER)
            argument.Number = lua_tonumber(state, position);
        else if (argument.LuaType == LUA_TBOOLEAN)
            argument.Bool = lua_toboolean(state, position) != 0;
        else if (argument.LuaType == LUA_TSTRING)
        {
            size_t length = 0;
            char const* text = lua_tolstring(state, position, &length);
            argument.Text = CString(text, static_cast<unsigned int>(length));
        }
        call.Arguments.push_back(argument);
    };
    int count = lua_gettop(state);
    if (count > 3)
        CLogOutput::Printf("library/src/framework/core/Script(1331) : Warning Msg: LUA too many args to "
                           "DelayFunction\n");
    else if (count == 3 && lua_istable(state, 3))
    {
        lua_pushnil(state);
        while (lua_next(state, 3))
        {
            store(lua_gettop(state));
            lua_pop(state, 1);
        }
    }
    else if (count == 3)
        store(3);
    lua_settop(state, 0);
}

void CScript::ScriptDelayFunc::PushArgs(CScript* script, int& count) const
{
    // A table's worth of arguments can be longer than the stack a call is given.
    if (!script || Arguments.size() >= LUAI_MAXCSTACK ||
        !script->HasStackRoom(static_cast<int>(Arguments.size()) + 1))
        return;
    for (DelayArgument const& argument : Arguments)
    {
        switch (argument.LuaType)
        {
        case LUA_TNUMBER:
            lua_pushnumber(script->ActiveState(), argument.Number);
            break;
        case LUA_TSTRING:
            lua_pushlstring(script->ActiveState(), argument.Text.c_str(), argument.Text.length());
            break;
        case LUA_TBOOLEAN:
            lua_pushboolean(script->ActiveState(), argument.Bool);
            break;
        default:
            continue;
        }
        ++count;
    }
}

void CScript::ScriptDelayFunc::Release()
{
    Arguments.clear();
    Arguments.shrink_to_fit();
}

void CScript::SweepFinished()
{
    for (size_t i = 0; i < Timers.size();)
    {
        if (!Timers[i].Finished)
        {
            ++i;
            continue;
        }
        if (i + 1 != Timers.size())
            Timers[i] = Timers.back();
        Timers.pop_back();
    }
    for (size_t i = 0; i < DelayFuncs.size();)
    {
        if (!DelayFuncs[i].Finished)
        {
            ++i;
            continue;
        }
        DelayFuncs[i].Release();
        if (i + 1 != DelayFuncs.size())
            DelayFuncs[i] = std::move(DelayFuncs.back());
        DelayFuncs.pop_back();
    }
}

void CScript::Update(float dt)
{
    CCallStateScope scope(*this, nullptr);
    SCOPE_TIMER(L"\"Script::Update\"");
    Clock += dt;
    if (HasUpdate)
    {
        // One argument array for the life of the script: a frame allocates nothing to call "Update".
        if (UpdateArguments.empty())
            UpdateArguments.push_back(new CProperty_Float(dt));
        static_cast<CProperty_Float*>(UpdateArguments[0])->Set(dt);
        CallVoidFunction("Update", UpdateArguments);
    }
    SweepFinished();
    UpdateByInstance(Clock, nullptr);
    SweepFinished();
}

void CScript::UpdateByInstance(float now, void* instance)
{
    CCallStateScope scope(*this, nullptr);
    // Entries that the called functions append are visited in the same pass: the sizes are read at every step, and
    // no reference into a list is held across a call.
    char name[MaxFunctionNameLength + 1];
    for (size_t i = 0; i < Timers.size(); ++i)
    {
        ScriptTimerFunc& timer = Timers[i];
        if ((instance && instance != timer.Instance) || timer.Finished || !LuaState)
            continue;
        if (static_cast<double>(now) < timer.LastTime + timer.Delta)
            continue;
        lua_State* state = LuaState;
        int top = lua_gettop(state);
        PushRawGlobal(timer.FuncName);
        lua_pushnumber(state, FloatToLuaNumber(now));
        timer.LastTime = now;
        if (!timer.Repeat)
            timer.Finished = true;
        std::memcpy(name, timer.FuncName, sizeof(name));
        if (lua_pcall(state, 1, 1, 0) != 0)
        {
            char const* message = lua_tostring(state, -1);
            CLogOutput::Printf("LUAERR:Update(%s) Timer\n  %s\n  %s\n", name, DescribeInstance().c_str(),
                               message ? message : "?");
        }
        if (LuaState)
            lua_settop(LuaState, top);
    }
    for (size_t i = 0; i < DelayFuncs.size(); ++i)
    {
        ScriptDelayFunc& call = DelayFuncs[i];
        if (call.Finished || (instance && instance != call.Instance))
            continue;
        if (call.When > static_cast<double>(now))
            continue;
        call.Finished = true;
        if (!LuaState)
            continue;
        lua_State* state = LuaState;
        int top = lua_gettop(state);
        PushRawGlobal(call.FuncName);
        int count = 0;
        call.PushArgs(this, count);
        std::memcpy(name, call.FuncName, sizeof(name));
        if (lua_pcall(state, count, 1, 0) != 0)
        {
            char const* message = lua_tostring(state, -1);
            CLogOutput::Printf("LUAERR:Update(%s) DelayFunc\n %s\n %s\n", name, DescribeInstance().c_str(),
                               message ? message : "?");
        }
        if (LuaState)
            lua_settop(LuaState, top);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Diagnostics
// ---------------------------------------------------------------------------------------------------------------------

void CScript::PrintScriptState() const
{
    CLogOutput::Printf("Stack:\n");
    if (!LuaState)
        return;
    lua_State* state = ActiveState();
    int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i)
    {
        int position = i - 1;
        switch (lua_type(state, i))
        {
        case LUA_TNIL:
            CLogOutput::Printf("%d:NIL\n", position);
            break;
        case LUA_TBOOLEAN:
            CLogOutput::Printf("%d:Bool -> %s\n", position, lua_toboolean(state, i) ? "true" : "false");
            break;
        case LUA_TLIGHTUSERDATA:
            CLogOutput::Printf("%d:LIghtUserData\n", position);
            break;
        case LUA_TNUMBER:
            CLogOutput::Printf("%d:Number -> %f\n", position, lua_tonumber(state, i));
            break;
        case LUA_TSTRING:
            CLogOutput::Printf("%d:String -> %s\n", position, lua_tostring(state, i));
            break;
        case LUA_TTABLE:
            CLogOutput::Printf("%d:Table\n", position);
            break;
        case LUA_TFUNCTION:
            CLogOutput::Printf("%d:Function\n", position);
            break;
        case LUA_TUSERDATA:
            CLogOutput::Printf("%d:UserData\n", position);
            break;
        case LUA_TTHREAD:
            CLogOutput::Printf("%d:Tread\n", position);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Framework functions
// ---------------------------------------------------------------------------------------------------------------------

int CScript::OnGetProperty()
{
    // Scripts look properties up every frame: the path is read into a string kept for it, and copied again only when
    // it holds a macro. Nothing the look-up calls comes back here before it is done with the path.
    ReadStringArgument(0, PropertyPath);
    if (std::memchr(PropertyPath.c_str(), '@', PropertyPath.length()))
        PropertyPath = CPropertyUtil::ProcessMacros(PropertyPath);
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* property = game ? game->GetGameProperties().GetProperty(PropertyPath, PropertyType_Null) : nullptr;
    return property ? Push(*property) : 0;
}

int CScript::OnSetProperty()
{
    // Scripts set properties every frame (a gauge, a line of the HUD): the path and a text are read into strings kept
    // for them and the value into a property kept for its kind, copied again only when they hold a macro. Setting a
    // property in the tree calls no script, so nothing comes back here before it is done with them.
    ReadStringArgument(0, PropertyPath);
    if (std::memchr(PropertyPath.c_str(), '@', PropertyPath.length()))
        PropertyPath = CPropertyUtil::ProcessMacros(PropertyPath);
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* value = nullptr;
    std::unique_ptr<CProperty> made;
    switch (GetArgumentType(1))
    {
    case PropertyType_String:
    {
        ReadStringArgument(1, PropertyText);
        if (std::memchr(PropertyText.c_str(), '@', PropertyText.length()))
            PropertyText = CPropertyUtil::ProcessMacros(PropertyText);
        SetPropertyText.Set(PropertyText);
        value = &SetPropertyText;
        break;
    }
    case PropertyType_Int:
        // Lua has one kind of number and 3 reads as an int: a float node (a gauge's value) still takes it.
        if (game && game->GetGameProperties().GetProperty(PropertyPath, PropertyType_Float))
        {
            SetPropertyReal.Set(GetFloatArgument(1, false, 0.0f));
            value = &SetPropertyReal;
            break;
        }
        SetPropertyWhole.Set(GetIntArgument(1, false, 0));
        value = &SetPropertyWhole;
        break;
    case PropertyType_Bool:
        SetPropertyFlag.Set(GetBoolArgument(1, false, false));
        value = &SetPropertyFlag;
        break;
    case PropertyType_Float:
        SetPropertyReal.Set(GetFloatArgument(1, false, 0.0f));
        value = &SetPropertyReal;
        break;
    case PropertyType_Object:
        made.reset(new CProperty_ObjectReference(GetObjectArgument(1, Class_CObjectBase, true, nullptr)));
        value = made.get();
        break;
    default:
        break;
    }
    if (value && game)
        game->GetGameProperties().SetProperty(PropertyPath, *value);
    return 0;
}

void CScript::ReadStringArgument(int index, CString& out) const
{
    lua_State* state = ActiveState();
    if (lua_type(state, index + 1) == LUA_TSTRING)
    {
        size_t length = 0;
        char const* text = lua_tolstring(state, index + 1, &length);
        out.assign(text, static_cast<unsigned int>(length));
    }
    else
        out = GetStringArgument(index, false, CString::EmptyString);
}

namespace
{
int luaIsNil(CScript* script)
{
    return script->Push(script->GetObjectArgument(0, Class_CObjectBase, true, nullptr) == nullptr);
}

int luaIsValid(CScript* script)
{
    return script->Push(script->GetObjectArgument(0, Class_CObjectBase, true, nullptr) != nullptr);
}

int luaSetTimer(CScript* script)
{
    float delta = script->GetFloatArgument(0, false, 0.0f);
    CString name = script->GetStringArgument(1, false, CString::EmptyString);
    bool repeat = script->GetBoolArgument(2, false, false);
    script->AddTimer(delta, name.c_str(), repeat, nullptr);
    return 0;
}

int luaDelayFunction(CScript* script)
{
    float delay = script->GetFloatArgument(0, false, 0.0f);
    CString name = script->GetStringArgument(1, false, CString::EmptyString);
    script->DelayFunction(delay, name.c_str());
    return 0;
}

int luaGetProperty(CScript* script)
{
    return script->OnGetProperty();
}

int luaSetProperty(CScript* script)
{
    return script->OnSetProperty();
}

int luaDumpNamespace(CScript*)
{
    return 0;
}

int luaExec(CScript*)
{
    return 0;
}

int luaListCommands(CScript* script)
{
    if (!script->GetLuaState())
        return 0;
    lua_State* state = script->ActiveState();
    std::vector<CString> names;
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX))
    {
        if (lua_isfunction(state, -1))
        {
            int keyType = lua_type(state, -2);
            if (keyType != LUA_TSTRING)
                RQWarning(false, "keyType==LUA_TSTRING", "library/src/framework/core/Script", 1832, "Assert!");
            else
            {
                char const* key = lua_tostring(state, -2);
                if (key[0] >= 'A' && key[0] <= 'Z')
                    names.emplace_back(key);
            }
        }
        lua_pop(state, 1);
    }
    std::sort(names.begin(), names.end());
    for (CString const& name : names)
        CLogOutput::OutputString(name + "\n");
    return 0;
}
}

ScriptFuncInfo const FrameworkLuaFuncInfo[] = {{luaIsNil, "IsNil"},
                                               {luaIsValid, "IsValid"},
                                               {luaSetTimer, "SetTimer"},
                                               {luaDelayFunction, "DelayFunction"},
                                               {luaGetProperty, "GetProperty"},
                                               {luaSetProperty, "SetProperty"},
                                               {luaDumpNamespace, "DumpNamespace"},
                                               {luaExec, "Exec"},
                                               {luaListCommands, "ListCommands"},
                                               {nullptr, nullptr}};
