#pragma once
// One Lua state with the engine around it. Every scripted thing (the application, a world, an object, a widget, a
// mission) owns its own CScript: it is opened from a .lua file or a script resource, a registerer adds the owner's
// natives and globals, and the owner then calls Lua functions by name and advances the script's clock each frame,
// which also runs the timers and delayed calls the script set up.
//
// Native functions (int (*)(CScript*)) read their arguments through the 0-based getters and push their results.
// Lua errors unwind with longjmp: a native must not hold C++ objects with destructors across a Lua call that can
// raise one (all look-ups here are raw, so only an out-of-memory error can).
//
// [SECTION] ScriptRegisterer, ScriptFuncInfo
// [SECTION] Timer and delayed-call field names
// [SECTION] CScript

#include "framework/core/BaseString.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/Property.h"
#include "framework/io/File.h"
#include "framework/math/Vector.h"
#include "framework/memory/ScriptMemoryPool.h"

#include <vector>

struct lua_State;
class CClass;
class CResourceObject_Script;
class CScript;
class CWorldObjectBase;
class CXmlElement;
class EnumBase;

// [SECTION] ScriptRegisterer, ScriptFuncInfo

// What a script owner offers a script when it is opened: its native functions and its globals.
class ScriptRegisterer
{
public:
    virtual ~ScriptRegisterer() = default;
    virtual void RegisterFunctions(void* instance, CScript* script) const = 0;
    virtual void RegisterGlobals(void* instance, CScript* script) const = 0;
};

typedef int (*ScriptNativeFunction)(CScript*);

// One entry of a native-function table; a table ends with an entry whose function or name is null.
struct ScriptFuncInfo
{
    ScriptNativeFunction Function;
    char const* Name;
};

// [SECTION] Timer and delayed-call field names

enum EScriptTimerAttrib
{
    EScriptTimerAttrib_Delta = 0,
    EScriptTimerAttrib_LastTime = 1,
    EScriptTimerAttrib_FuncName = 2,
    EScriptTimerAttrib_Repeat = 3
};

enum EScriptDelayFuncAttrib
{
    EScriptDelayFuncAttrib_When = 0,
    EScriptDelayFuncAttrib_FuncName = 1
};

class CEnumClass_EScriptTimerAttrib
{
public:
    static const unsigned int NumValues = 4;
    static CString const& GetString(EScriptTimerAttrib value);
    // Names other than the last compared ignoring ASCII case; no match gives the last value.
    static EScriptTimerAttrib GetEnumFromString(CString const& text);
    static EScriptTimerAttrib GetEnumFromString(CWString const& text);
};

class CEnumClass_EScriptDelayFuncAttrib
{
public:
    static const unsigned int NumValues = 2;
    static CString const& GetString(EScriptDelayFuncAttrib value);
    static EScriptDelayFuncAttrib GetEnumFromString(CString const& text);
    static EScriptDelayFuncAttrib GetEnumFromString(CWString const& text);
};

// [SECTION] CScript

class CScript
{
public:
    // Timer and delayed-call names are cut to this many characters.
    static const unsigned int MaxFunctionNameLength = 59;

    struct ScriptTimerFunc
    {
        int Id = 0;
        double Delta = 0.0;
        double LastTime = 0.0;
        char FuncName[MaxFunctionNameLength + 1] = {};
        bool Finished = false;
        bool Repeat = false;
        void* Instance = nullptr;
    };

    // A stored argument of a delayed call, typed (boolean, number or string; the Lua type code says which).
    struct DelayArgument
    {
        int LuaType = 0;
        double Number = 0.0;
        bool Bool = false;
        CString Text;
    };

    struct ScriptDelayFunc
    {
        int Id = 0;
        double When = 0.0;
        char FuncName[MaxFunctionNameLength + 1] = {};
        bool Finished = false;
        void* Instance = nullptr;
        std::vector<DelayArgument> Arguments;

        // Pushes the boolean, number and string arguments in order, counting each into count.
        void PushArgs(CScript* script, int& count) const;
        // Frees the stored arguments.
        void Release();
    };

    // Where a call's first result lands; the field of its type is written.
    struct ReturnValue
    {
        int Int = 0;
        float Float = 0.0f;
        bool Bool = false;
        CString String;
    };

    CScript();
    // Owners delete through Destroy: a script must not go while one of its calls is on the stack.
    virtual ~CScript();
    // Deletes the script now, or, while one of its calls runs (a native it called deletes or reloads its owner),
    // when the outermost of them returns. The caller lets go of the pointer either way.
    static void Destroy(CScript* script);

    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    virtual CString GetClassName() const { return "Script"; }
    // Records the file and its time, finds the script resource through the resource manager (reloading it when the
    // file changed) and opens that. A missing file leaves everything as it was.
    virtual bool Open(ScriptRegisterer* registerer, void* instance, CFile const& file, CString const& name);
    // A new Lua state with the natives, the standard libraries and the globals, then the resource's text run in it.
    // A text that does not load or run leaves no Lua state. Refused with a warning while the script runs: closing
    // the state would pull it from under the running call.
    virtual bool Open(ScriptRegisterer* registerer, void* instance, CResourceObject_Script const& resource,
                      CString const& name);
    // Runs a text in the open state; the state stays open whatever happens.
    virtual bool LoadString(char const* text);
    virtual void SetInstance(void const* instance, CString (*describe)(void*));
    // Advances the clock, calls the script's "Update" and runs whatever timers and delayed calls are due.
    virtual void Update(float dt);
    // Runs the due timers, then the due delayed calls, of the instance (null: of every instance).
    virtual void UpdateByInstance(float now, void* instance);
    // The script name, ":" and this object's address in upper-case hexadecimal.
    virtual CString GetScriptInstanceDesc() const;
    // The natives GetProperty and SetProperty.
    virtual int OnGetProperty();
    virtual int OnSetProperty();
    // The argument's text into a string kept by the caller, reusing its memory when the argument is a string.
    void ReadStringArgument(int index, CString& out) const;
    virtual void ReadFromXML(CXmlElement const& element) { (void)element; }
    virtual void WriteToXML(CXmlElement& element, bool full) const { (void)element, (void)full; }
    // The script-object metatable, then the framework's functions.
    virtual void RegisterFunctions();
    virtual void RegisterGlobals() {}

    bool DoesFunctionExist(CString const& name) const;
    // True when the file the script was opened from has changed since.
    bool IsStale() const;
    bool IsOpen() const { return LuaState != nullptr; }
    // True while one of the script's natives runs: its Lua state is on the call stack and must not be closed.
    bool IsInNativeCall() const { return CallState != nullptr; }
    // True while any call into the script (opening it, a function, its update) has not returned.
    bool IsRunning() const { return CallDepth > 0; }
    bool HasUpdateFunction() const { return HasUpdate; }
    static CScript* GetScript(lua_State* state);
    lua_State* GetLuaState() const { return LuaState; }
    // Where the Lua state's memory comes from.
    CScriptMemoryPool const& GetMemoryPool() const { return Memory; }
    // The stack natives read and push on: the Lua thread (main state or coroutine) of the running native call.
    lua_State* ActiveState() const { return CallState ? CallState : LuaState; }
    CString const& GetScriptName() const { return ScriptName; }
    float GetClock() const { return Clock; }
    void* GetInstance() const { return Instance; }

    // [SECTION] Natives
    void RegisterScriptFunction(ScriptNativeFunction function, char const* name);
    void Register(ScriptFuncInfo const* table);
    // Into the table on top of the Lua stack.
    void RegisterScriptMethod(ScriptNativeFunction function, char const* name);
    // Methods of every script object.
    void RegisterScriptObjectMethods(ScriptFuncInfo const* table);

    // [SECTION] Arguments (0-based)
    int GetNumArguments() const;
    CString GetStringArgument(int index, bool optional, CString const& defaultValue) const;
    bool GetBoolArgument(int index, bool optional, bool defaultValue) const;
    int GetIntArgument(int index, bool optional, int defaultValue) const;
    float GetFloatArgument(int index, bool optional, float defaultValue) const;
    CObjectBase* GetObjectArgument(int index, CClass const& type, bool optional, CObjectBase* defaultValue) const;
    CWorldObjectBase* GetWorldObjectArgument(int index, bool optional, CWorldObjectBase* defaultValue) const;
    // The numbers at index and the two after it; a missing or non-numeric one reads 0.
    C3DVector GetVectorArgument(int index, bool optional, C3DVector const& defaultValue) const;
    EPropertyType GetArgumentType(int index) const;
    // A new property the caller owns, or null for an argument of no property type.
    CProperty* GetArgumentAsProperty(int index) const;
    void GetAllArguments(CManagedPropertyArray& out, int first, int unused) const;

    // [SECTION] Results
    int Push(bool value);
    int Push(int value);
    int Push(float value);
    int Push(C2DVector const& value);
    int Push(C3DVector const& value);
    int Push(C4DVector const& value);
    int Push(CString const& value);
    int Push(CObjectBase* object);
    // The object's kept script object, the same one every time while the object lives: for look-ups scripts make every
    // frame.
    int PushKept(CObjectBase* object);
    int Push(CProperty const& property);
    int PushNil();
    int NewScriptObject(CObjectBase* object);

    // [SECTION] Globals and tables
    void SetGlobal(char const* name, CObjectBase* object);
    void SetGlobal(char const* name, char const* text);
    void SetGlobal(CString const& name, CString const& text);
    // A global table from each text to its 0-based position.
    void CreateTable(char const* name, std::vector<CString> const& texts);
    void CreateTable(char const* name, char const* (*nameOf)(int));
    void CreateTable(EnumBase const& enumeration);

    // [SECTION] Calling Lua
    // Calls the global function with the non-null properties as arguments; the first result goes to the out-buffer
    // and its type. False, silently, when there is no such function; false with a log line when it fails. Names are
    // taken as C texts, so a literal name costs no string.
    bool CallFunction(char const* name, CManagedPropertyArray const& args, ReturnValue* result, EPropertyType& type);
    // Converts the value at the stack index; result may be null.
    EPropertyType GetFunctionCallReturnValue(ReturnValue* result, int stackIndex);
    bool CallVoidFunction(char const* name, CManagedPropertyArray const& args);
    bool CallBoolFunction(char const* name, CManagedPropertyArray const& args);
    int CallIntFunction(char const* name, CManagedPropertyArray const& args);
    float CallFloatFunction(char const* name, CManagedPropertyArray const& args);
    CString CallStringFunction(char const* name, CManagedPropertyArray const& args);
    bool CallVoidFunction(CString const& name, CManagedPropertyArray const& args)
    {
        return CallVoidFunction(name.c_str(), args);
    }
    CString CallStringFunction(CString const& name, CManagedPropertyArray const& args)
    {
        return CallStringFunction(name.c_str(), args);
    }

    // [SECTION] Timers and delayed calls
    // Delta 0 or more creates or re-arms the timer; below 0 cancels it. lastTime null means the clock.
    void AddTimer(float delta, char const* name, bool repeat, float* lastTime);
    // Delay 0 or more schedules a call with the running native's third argument (a value or a table of values);
    // below 0 cancels every pending call of the name.
    void DelayFunction(float delay, char const* name);
    std::vector<ScriptTimerFunc> const& GetTimers() const { return Timers; }
    std::vector<ScriptDelayFunc> const& GetDelayFuncs() const { return DelayFuncs; }

    void PrintScriptState() const;

    // The object that owns the script (the script object component sets itself here).
    CWeakPointer<CObjectBase> Owner;

private:
    friend int luaNativeCallback(lua_State* state);
    friend class CCallStateScope;

    void Close();
    // Reports and refuses an open while a call runs.
    bool RefusedWhileRunning() const;
    bool ReportLoadFailure(int status, CResourceObject_Script const& resource);
    // Pushes the global of that name without consulting metamethods.
    void PushRawGlobal(char const* name) const;
    // Pushes the Lua string of a called function's name, from the kept names when it is one of them.
    void PushCalledName(lua_State* state, char const* name);
    bool IsArgumentPresent(int index, bool optional) const;
    bool HasStackRoom(int slots) const;
    CString DescribeInstance() const;
    [[gnu::cold, gnu::noinline]] void LogCallError(char const* name, int argumentCount, char const* message) const;
    void SweepFinished();

    // The Lua strings of recently called names, each held in a registry slot of its own: calling by name then
    // skips hashing the name into Lua's string table. The global itself is still looked up every call, so a
    // script that redefines a function is called at its new definition.
    struct CalledName
    {
        char Text[24] = {};
        int Slot = 0; // registry reference; 0 when the state is closed
    };
    static const unsigned int CalledNameCount = 8;
    CalledName CalledNames[CalledNameCount];

    // Declared before the state it serves; released after the state closes.
    CScriptMemoryPool Memory;
    lua_State* LuaState = nullptr;
    lua_State* CallState = nullptr;
    // Calls into the script that have not returned; Destroy waits for the count to drop to 0.
    int CallDepth = 0;
    bool DestroyWhenIdle = false;
    CString ScriptName;
    // The path of the property being looked up, kept between look-ups so its memory is reused.
    CString PropertyPath;
    CString PropertyText;
    // The value being set, one kept for each kind a script sets every frame, so its memory is reused.
    CProperty_String SetPropertyText;
    CProperty_Int SetPropertyWhole;
    CProperty_Float SetPropertyReal;
    CProperty_Bool SetPropertyFlag;
    bool HasUpdate = false;
    void* Instance = nullptr;
    float Clock = 0.0f;
    std::vector<ScriptTimerFunc> Timers;
    std::vector<ScriptDelayFunc> DelayFuncs;
    CString (*DescribeInstanceFunction)(void*) = nullptr;
    CManagedPropertyArray UpdateArguments;
    CFile File;
    unsigned long long FileTime = 0;
};

// The bridge through which Lua calls every native: the native is upvalue 1.
int luaNativeCallback(lua_State* state);
// Lua's print: every argument's tostring text to the engine log, then "\r\n".
int luaB_print(lua_State* state);
// The Lua state's allocator: the pool given as user data, or the C library's when none is.
void* luaAlloc(void* userData, void* block, size_t oldSize, size_t newSize);
// The Lua number for a float: its shortest decimal form when that reads back as the same float (0.1f is 0.1, not
// 0.10000000149012), else the float widened.
double FloatToLuaNumber(float value);

// The nine functions every script gets.
extern ScriptFuncInfo const FrameworkLuaFuncInfo[];
