/*
 * Runs Lua text through CScript and checks what scripts can reach, what natives read from their
 * arguments, what calls return and what is logged. Scripts mostly enter through
 * ScriptFixture::OpenText, which adds a Get function so that later expressions can be evaluated in
 * the open state and compared as text. Natives exchange values with the tests through file-level
 * variables such as LastProbe and Pushed, so a test sets or reads them around the script call.
 * Game properties live in CGameFramework::Game, so tests that use them first open a CGameScope.
 * Timers and delayed calls run from Update.
 */
#include "framework/core/Script.h"

#include "framework/core/LogOutput.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/core/WorldScriptRegisterer.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameFramework.h"

#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Opens scripts from text through a script resource, and reads Lua values back as text.
// A framework for a test's length (its file readers read .lua files), in a temporary folder of its own.
struct CGameScope
{
    // The member Folder is built before this body runs, so the framework starts inside the
    // temporary folder. On the way out the destructor's body drops the framework before the folder
    // goes.
    CGameScope() { NewTestFramework(); }
    ~CGameScope() { CGameFramework::Game = nullptr; }
    CTempWorkingFolder Folder;
};

class ScriptFixture : public testing::Test
{
protected:
    // Every script gets Get(expr), which returns tostring of the expression's value.
    bool OpenText(CScript& script, const std::string& text, ScriptRegisterer* registerer = nullptr)
    {
        // Get is added after the text, so the line numbers in error messages stay those of the
        // test's own text. The expression is compiled as a chunk of its own and therefore sees
        // globals, not the locals of the opened text.
        std::string full = text + "\nfunction Get(e) return tostring(loadstring('return ' .. e)()) end\n";
        Resource.SetText(const_cast<char*>(full.data()), static_cast<unsigned int>(full.size()), false);
        // The last argument is the chunk name that Lua puts into its messages, as in [string
        // "test.lua"]:1:. The buffer full lives until the return, long enough for Open to compile
        // and run it.
        return script.Open(registerer, nullptr, Resource, "test.lua");
    }
    // Only the first value of an expression comes back, and one that yields no value makes Lua's
    // tostring fail. Tests that care about the number of values therefore wrap the expression in
    // select('#', ...).
    std::string Get(CScript& script, const char* expression)
    {
        CManagedPropertyArray args;
        args.AddString(expression);
        return script.CallStringFunction("Get", args).c_str();
    }
    void Run(CScript& script, const char* text) { ASSERT_TRUE(script.LoadString(text)) << text; }

    // Declared before Script, so the script is destroyed while its resource still exists.
    CResourceObject_Script Resource{"test.lua"};
    CScript Script;
};

// A native that records what the getters give for its arguments.
struct Probe
{
    int Count = 0;
    int Int = 0;
    float Float = 0.0f;
    bool Bool = false;
    std::string String;
    // The type is taken before and after the argument is read as text, because Lua's own
    // number-to-text conversion changes the value on the stack in place.
    EPropertyType TypeBefore = PropertyType_Null;
    EPropertyType TypeAfter = PropertyType_Null;
    C3DVector Vector;
    CObjectBase* Object = nullptr;
};
Probe LastProbe;

int luaProbe(CScript* script)
{
    // Clears what an earlier call left. The other probes write only their own fields, so after
    // them the rest of LastProbe is still from the call before.
    LastProbe = Probe();
    LastProbe.Count = script->GetNumArguments();
    LastProbe.TypeBefore = script->GetArgumentType(0);
    LastProbe.String = script->GetStringArgument(0, true, "default").c_str();
    LastProbe.TypeAfter = script->GetArgumentType(0);
    // The fallback -99 is a number no row of the table passes in, so a getter that fell back shows
    // at once.
    LastProbe.Int = script->GetIntArgument(0, true, -99);
    LastProbe.Float = script->GetFloatArgument(0, true, -99.0f);
    LastProbe.Object = script->GetObjectArgument(0, Class_CObjectBase, true, nullptr);
    return 0;
}

CWorldObjectBase* LastWorldObject = nullptr;
int luaProbeWorldObject(CScript* script)
{
    LastWorldObject = script->GetWorldObjectArgument(0, false, nullptr);
    return 0;
}

int luaProbeBool(CScript* script)
{
    LastProbe.Bool = script->GetBoolArgument(0, true, true);
    return 0;
}

int luaProbeVector(CScript* script)
{
    // The vector starts at argument index 2. For ProbeVector(1, 2, 3) only its x is there: y and z
    // become 0 and the fallback of nines is not used, which gives (3, 0, 0).
    LastProbe.Vector = script->GetVectorArgument(2, false, C3DVector(9, 9, 9));
    return 0;
}

int luaProbeMissing(CScript* script)
{
    // Asks beyond the arguments given. With false as the second parameter the fallback comes back
    // in silence, with true an out-of-bounds line is logged too, so the two calls together log one
    // line.
    LastProbe.Int = script->GetIntArgument(5, false, 42);
    LastProbe.Float = script->GetFloatArgument(5, true, 4.5f);
    return 0;
}

// The row of nulls ends the list that Register walks through.
ScriptFuncInfo const ProbeFunctions[] = {{luaProbe, "Probe"},
                                         {luaProbeBool, "ProbeBool"},
                                         {luaProbeVector, "ProbeVector"},
                                         {luaProbeMissing, "ProbeMissing"},
                                         {nullptr, nullptr}};

class CProbeRegisterer : public ScriptRegisterer
{
public:
    void RegisterFunctions(void*, CScript* script) const override { script->Register(ProbeFunctions); }
    void RegisterGlobals(void*, CScript* script) const override { script->SetGlobal("Owner", "probe"); }
};

CString DescribeNamed(void* instance)
{
    return CString("instance ") + static_cast<const char*>(instance);
}
}

// [SECTION] Opening

TEST_F(ScriptFixture, Open_OffersNativesLibrariesAndGlobals)
{
    CProbeRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "function Update(dt) end", &registerer));
    EXPECT_TRUE(Script.IsOpen());
    EXPECT_TRUE(Script.HasUpdateFunction());
    EXPECT_EQ(Get(Script, "Owner"), "probe");
    EXPECT_EQ(Get(Script, "type(Probe) .. type(SetTimer) .. type(string.format)"), "functionfunctionfunction");
    EXPECT_EQ(CScript::GetScript(Script.GetLuaState()), &Script);
    EXPECT_TRUE(Script.DoesFunctionExist("Probe"));
    EXPECT_FALSE(Script.DoesFunctionExist("Missing"));
}

TEST_F(ScriptFixture, Open_ScriptsReachNoFilesCommandsOrModulesAndLoadTextOnly)
{
    // Dumped makes a compiled chunk inside Lua, and Pieces makes a reader that hands load one list
    // entry per call until nil ends the chunk.
    ASSERT_TRUE(OpenText(Script, "function Dumped() return string.dump(function() return 7 end) end\n"
                                 "function Pieces(list) local i = 0 return function() i = i + 1 return list[i] end end"));
    // Names such as os.execute are looked up inside a table that must still be there: without os
    // the expression would be an error, not nil.
    for (const char* gone : {"io", "package", "require", "module", "dofile", "loadfile", "debug", "os.execute",
                             "os.exit", "os.getenv", "os.remove", "os.rename", "os.tmpname", "os.setlocale"})
        EXPECT_EQ(Get(Script, (std::string("type(") + gone + ")").c_str()), "nil") << gone;
    // What scripts use stays.
    for (const char* kept : {"os.time", "os.clock", "os.date", "os.difftime", "loadstring", "load", "pcall",
                             "string.format", "table.insert", "math.floor", "coroutine.wrap", "setmetatable"})
        EXPECT_EQ(Get(Script, (std::string("type(") + kept + ")").c_str()), "function") << kept;
    EXPECT_EQ(Get(Script, "type(os.date('%Y'))"), "string");

    // Text loads by both doors; a compiled chunk by neither, and says why.
    EXPECT_EQ(Get(Script, "loadstring('return 1 + 1')()"), "2");
    EXPECT_EQ(Get(Script, "load(Pieces({'return ', '3'}))()"), "3");
    EXPECT_EQ(Get(Script, "select(2, loadstring('return +'))"), "[string \"return +\"]:1: unexpected symbol near '+'");
    EXPECT_EQ(Get(Script, "select(2, loadstring(Dumped(), 'dumped'))"),
              "dumped: a compiled chunk is refused; scripts load as text");
    EXPECT_EQ(Get(Script, "select(2, load(Pieces({Dumped()})))"),
              "=(load): a compiled chunk is refused; scripts load as text");
    EXPECT_NE(Get(Script, "select(2, load(Pieces({{}})))").find(": reader function must return a string"),
              std::string::npos);

    // A compiled script, as a resource or as a string to run, is refused the same way.
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.LoadString("\x1bLua\x51")); });
    EXPECT_NE(out.find("a compiled chunk is refused"), std::string::npos) << out;
    // A refused LoadString leaves the open state usable, while a refused Open, a few lines on,
    // leaves the script closed.
    EXPECT_TRUE(Script.IsOpen());
    CScript compiled;
    // The escape byte and Lua are how a compiled chunk begins; these few bytes are enough to be
    // refused although OpenText adds plain text behind them.
    out = CaptureStdoutOf([&] { EXPECT_FALSE(OpenText(compiled, "\x1bLua\x51")); });
    EXPECT_NE(out.find("ERROR: 3 Loading lua '' :\r\n -->test.lua: a compiled chunk is refused; scripts load as text\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(compiled.IsOpen());
}

// Status 3 is Lua's syntax error and 2 its runtime error. The quoted name is empty because the
// text comes from a resource and not from a file, and the second case opens the same script again
// after the first has failed.
TEST_F(ScriptFixture, Open_FailuresLogTheStatusAndDropTheState)
{
    struct Case
    {
        const char* Text;
        const char* Prefix;
    } const cases[] = {{"function (", "ERROR: 3 Loading lua '' :\r\n -->[string \"test.lua\"]:1:"},
                       {"error('boom')", "ERROR: 2 Loading lua '' :\r\n -->[string \"test.lua\"]:1: boom\n"}};
    for (const Case& c : cases)
    {
        bool opened = true;
        std::string out = CaptureStdoutOf([&] { opened = OpenText(Script, c.Text); });
        EXPECT_FALSE(opened);
        EXPECT_EQ(out.rfind(c.Prefix, 0), 0u) << out;
        EXPECT_FALSE(Script.IsOpen());
        EXPECT_FALSE(Script.DoesFunctionExist("Get"));
        EXPECT_EQ(Script.CallIntFunction("Get", CManagedPropertyArray()), 0);
        EXPECT_EQ(Script.Push(3), 0);
    }
}

// The file is looked for before the old state is given up, so a wrong path costs nothing and x can
// still be read.
TEST_F(ScriptFixture, OpenFile_MissingFileKeepsTheOpenState)
{
    CTempWorkingFolder folder;
    ASSERT_TRUE(OpenText(Script, "x = 5"));
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.Open(nullptr, nullptr, CFile("nothere.lua"), "n")); });
    EXPECT_EQ(out, "ERROR: Can't find .lua Loading 'nothere.lua'\n");
    EXPECT_EQ(Get(Script, "x"), "5");
}

TEST_F(ScriptFixture, OpenFile_RunsTheRegisteredResourceAndTracksTheFileTime)
{
    CTempWorkingFolder folder;
    // The content on disk would not compile. That y is 7 afterwards proves that the text came from
    // the registered resource, found by the name derived from the path.
    folder.WriteFile("scripts/game.lua", "ignored");
    CFile file("scripts/game.lua");
    CResourceObject_Script resource(CResourceObject::GetResourceNameForFile(file));
    resource.SetFileSource(file);
    const char text[] = "y = 7";
    resource.SetText(const_cast<char*>(text), sizeof(text) - 1, false);
    CResourceObject::ResourceManager.RegisterResource(resource);

    EXPECT_TRUE(Script.Open(nullptr, nullptr, file, "game"));
    EXPECT_TRUE(Script.LoadString("assert(y == 7)"));
    EXPECT_FALSE(Script.IsStale());
    CResourceObject::ResourceManager.UnregisterResource(resource);

    // Without a registered resource and with no reader for the file, nothing opens and the state stays. No reader
    // takes this extension, whatever readers earlier tests of the process registered.
    folder.WriteFile("scripts/other.notlua", "z = 1");
    std::string out =
        CaptureStdoutOf([&] { EXPECT_FALSE(Script.Open(nullptr, nullptr, CFile("scripts/other.notlua"), "o")); });
    EXPECT_NE(out.find("ERROR: Can't open 'scripts/other.notlua'\n"), std::string::npos) << out;
    EXPECT_TRUE(Script.LoadString("assert(y == 7)"));
}

// Unlike a file that cannot be found, one that is read and fails to compile costs the script its
// old state, so it ends up closed. The log names the file by path and the chunk by the name given
// to Open.
TEST_F(ScriptFixture, OpenFile_SyntaxErrorNamesTheFileAndDropsTheState)
{
    CGameScope game;
    CTempWorkingFolder folder;
    folder.WriteFile("scripts/bad.lua", "function (");
    ASSERT_TRUE(OpenText(Script, "x = 5"));
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.Open(nullptr, nullptr, CFile("scripts/bad.lua"), "bad")); });
    EXPECT_NE(out.find("ERROR: 3 Loading lua 'scripts/bad.lua' :\r\n -->[string \"bad\"]:1:"), std::string::npos)
        << out;
    EXPECT_FALSE(Script.IsOpen());
}

// Both failures leave the state open: x is still 1 and becomes 2. The log quotes the whole text,
// then Lua's message with the chunk name from Open.
TEST_F(ScriptFixture, LoadString_ReportsLoadAndRunFailuresAndKeepsTheState)
{
    ASSERT_TRUE(OpenText(Script, "x = 1"));
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.LoadString("x = = 2")); });
    EXPECT_EQ(out.rfind("ERROR: 3 LoadString() loadbuffer failed 'x = = 2'  :\r\n -->[string \"test.lua\"]:1:", 0),
              0u)
        << out;
    // The %s has to come out as it went in, so neither text nor message may be used as a format
    // string.
    out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.LoadString("error('100%s')")); });
    EXPECT_EQ(out, "ERROR: 2 LoadString() pcall failed 'error('100%s')'  :\r\n -->[string \"test.lua\"]:1: 100%s\n");
    EXPECT_TRUE(Script.IsOpen());
    Run(Script, "x = x + 1");
    EXPECT_EQ(Get(Script, "x"), "2");
}

TEST_F(ScriptFixture, InstanceDescription_PrintsTheFullAddress)
{
    ASSERT_TRUE(OpenText(Script, ""));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "test.lua:%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&Script)));
    EXPECT_EQ(std::string(Script.GetScriptInstanceDesc().c_str()), expected);
}

// [SECTION] Arguments

TEST_F(ScriptFixture, ArgumentGetters_ConvertAndClassifyNumbers)
{
    CProbeRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    // Fractions are cut towards zero: 2.7 gives 2 and -2.7 gives -2. Lua keeps 3 and 3.0 as the
    // same number, so a whole value counts as an int, even 1e300, which is then limited to the int
    // range and becomes infinity as a float. A bare userdata from newproxy is classed as an object
    // but yields none.
    struct Case
    {
        const char* Call;
        EPropertyType Type;
        int Int;
        float Float;
        const char* String;
    } const cases[] = {
        {"Probe(2.7)", PropertyType_Float, 2, 2.7f, "2.7"},
        {"Probe(-2.7)", PropertyType_Float, -2, -2.7f, "-2.7"},
        {"Probe(3.0)", PropertyType_Int, 3, 3.0f, "3"},
        {"Probe('5')", PropertyType_String, 5, 5.0f, "5"},
        {"Probe(1e300)", PropertyType_Int, 2147483647, INFINITY, "1e+300"},
        {"Probe(-1e300)", PropertyType_Int, -2147483647 - 1, -INFINITY, "-1e+300"},
        {"Probe(true)", PropertyType_Bool, -99, -99.0f, "default"},
        {"Probe({})", PropertyType_Null, -99, -99.0f, "default"},
        {"Probe(newproxy())", PropertyType_Object, -99, -99.0f, "default"},
    };
    for (const Case& c : cases)
    {
        CaptureStdoutOf([&] { Run(Script, c.Call); });
        EXPECT_EQ(LastProbe.TypeBefore, c.Type) << c.Call;
        // Reading a number as text must not turn the argument into a string.
        EXPECT_EQ(LastProbe.TypeAfter, c.Type) << c.Call;
        EXPECT_EQ(LastProbe.Int, c.Int) << c.Call;
        EXPECT_EQ(LastProbe.Float, c.Float) << c.Call;
        EXPECT_EQ(LastProbe.String, c.String) << c.Call;
        // A bare userdata is no script object.
        EXPECT_EQ(LastProbe.Object, nullptr) << c.Call;
    }
    // Not a row of the table, because NaN is unequal to itself and EXPECT_EQ could not check it.
    CaptureStdoutOf([&] { Run(Script, "Probe(0/0)"); });
    EXPECT_EQ(LastProbe.Int, 0);
    EXPECT_TRUE(std::isnan(LastProbe.Float));
}

TEST_F(ScriptFixture, ArgumentGetters_LogWrongKindsAndMissingArguments)
{
    CProbeRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    // The wrong kind is logged and the fallback true is returned; a 1 is not taken for a bool.
    std::string out = CaptureStdoutOf([&] { Run(Script, "ProbeBool(1)"); });
    EXPECT_EQ(out, "Lua error retrieving 'bool' parameter at index 0\n");
    EXPECT_TRUE(LastProbe.Bool);

    out = CaptureStdoutOf([&] { Run(Script, "Probe(true)"); });
    EXPECT_EQ(out, "Lua error retrieving 'string' parameter at index 0\n"
                   "Lua error retrieving 'int' parameter at index 0\n"
                   "Lua error retrieving 'float' parameter at index 0\n");

    out = CaptureStdoutOf([&] { Run(Script, "ProbeMissing(1)"); });
    EXPECT_EQ(out, "lua error - argument index out of bounds\n");
    EXPECT_EQ(LastProbe.Int, 42);
    EXPECT_EQ(LastProbe.Float, 4.5f);

    out = CaptureStdoutOf([&] { Run(Script, "ProbeVector(1, 2, 3)"); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(LastProbe.Vector, C3DVector(3, 0, 0));
}

TEST_F(ScriptFixture, Natives_InsideACoroutineReadTheCoroutinesArguments)
{
    CProbeRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "function Tick() end", &registerer));
    // The first co call runs Probe and stops at the yield, the second goes on to SetTimer. A
    // coroutine has a Lua state of its own, so a native that read the script's main state would
    // miss both the 6.5 and the true.
    Run(Script, "local co = coroutine.wrap(function(a) Probe(a) coroutine.yield() SetTimer(1, 'Tick', true) end)\n"
                "co(6.5) co()");
    EXPECT_EQ(LastProbe.Float, 6.5f);
    ASSERT_EQ(Script.GetTimers().size(), 1u);
    EXPECT_TRUE(Script.GetTimers()[0].Repeat);
}

// [SECTION] Calling Lua

TEST_F(ScriptFixture, CallFunction_ConvertsResultsAndCountsVectorArguments)
{
    ASSERT_TRUE(OpenText(Script, "function Two() return 2 end\n"
                                 "function Half() return 2.5 end\n"
                                 "function Text() return 'hi' end\n"
                                 "function Yes() return true end\n"
                                 "function Count(...) return select('#', ...) end\n"
                                 "function Show(x) return tostring(x) end\n"
                                 "function Many() return 'first', 7 end\n"));
    CManagedPropertyArray none;
    // Results are not converted between number kinds: a whole result asked for as a float gives 0,
    // and so does 2.5 asked for as an int.
    EXPECT_EQ(Script.CallFloatFunction("Two", none), 0.0f);
    EXPECT_EQ(Script.CallIntFunction("Two", none), 2);
    EXPECT_EQ(Script.CallFloatFunction("Half", none), 2.5f);
    EXPECT_EQ(Script.CallIntFunction("Half", none), 0);
    EXPECT_EQ(Script.CallStringFunction("Text", none), CString("hi"));
    EXPECT_TRUE(Script.CallBoolFunction("Yes", none));
    EXPECT_EQ(Script.CallStringFunction("Many", none), CString("first"));

    CManagedPropertyArray args;
    args.push_back(new CProperty_Vector(C3DVector(1, 2, 3)));
    args.push_back(nullptr);
    args.AddInt(4);
    // The vector goes over as three numbers, the null entry as nothing and the int as one, so
    // Count sees 3 + 0 + 1 = 4.
    EXPECT_EQ(Script.CallIntFunction("Count", args), 4);

    // Floats reach scripts in their shortest form.
    CManagedPropertyArray tenth;
    // Plainly widened to a double, 0.1f would print as 0.10000000149012.
    tenth.push_back(new CProperty_Float(0.1f));
    EXPECT_EQ(Script.CallStringFunction("Show", tenth), CString("0.1"));
}

// The number a float becomes is the shortest decimal that reads back as the float, read as a double (whole numbers
// simply widen): the fast path must give exactly that, across magnitudes, signs, subnormals and powers of two.
TEST(FloatToLuaNumber, MatchesTheShortestTextReadAsADouble)
{
    // The slow reference: to_chars writes the shortest text that still identifies the float, and
    // from_chars reads that text as a double.
    auto reference = [](float value) {
        char text[32];
        std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
        double number = 0.0;
        std::from_chars(text, written.ptr, number);
        return number;
    };
    auto check = [&](float value) {
        double expected =
            std::isfinite(value) && value != std::trunc(value) ? reference(value) : static_cast<double>(value);
        double got = FloatToLuaNumber(value);
        if (std::isnan(value))
            return std::isnan(got);
        // Compares bytes, not values, so that -0.0 and 0.0 count as different. NaN is handled
        // above, since its bits may differ.
        return std::memcmp(&expected, &got, sizeof(double)) == 0;
    };
    for (float value : {0.1f, -0.1f, 0.016f, 0.5f, 0.37f, 1.0f / 3.0f, 2.5f, 1e-7f, 123456.7f, 8388607.5f,
                        0.015625f, 3.0e-39f, 1.4e-45f, 3.4028235e38f, -0.0f})
        EXPECT_TRUE(check(value)) << value;
    unsigned int mismatches = 0;
    // Steps through the bit patterns of all 32-bit floats in strides of 4093, a little over a
    // million samples with subnormals and NaNs among them. The counter has 64 bits because a
    // 32-bit one would wrap before it reached the end.
    for (uint64_t bits = 0; bits < 0x100000000ull; bits += 4093)
    {
        uint32_t word = static_cast<uint32_t>(bits);
        float value;
        std::memcpy(&value, &word, sizeof(value));
        if (!check(value) && ++mismatches < 5)
            ADD_FAILURE() << "bits 0x" << std::hex << word;
    }
    for (int step = 1; step < 200000; ++step)
        if (!check(static_cast<float>(step) * 0.001f) && ++mismatches < 5)
            ADD_FAILURE() << "step " << step;
    // Odd multiples of a power of two, whose short exact decimals take a path of their own: on both sides of where a
    // shorter decimal starts to fit inside the float's spacing.
    for (int exponent = -40; exponent < 24; ++exponent)
        for (int odd = 1; odd < (1 << 24); odd = odd < 1024 ? odd + 2 : odd * 3 + 2)
        {
            // Each odd value is below 2 to the 24th, so it converts to float without rounding. Up
            // to 1023 the loop takes every odd number, then jumps: 1025, 3077, 9233, and stays odd
            // because 3 times an odd number plus 2 is odd.
            const float value = std::ldexp(static_cast<float>(odd), exponent);
            if (!check(value) && ++mismatches < 5)
                ADD_FAILURE() << odd << " * 2^" << exponent;
            if (!check(-value) && ++mismatches < 5)
                ADD_FAILURE() << "-" << odd << " * 2^" << exponent;
        }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(ScriptFixture, CallFunction_UndefinedIsSilentAndErrorsAreLogged)
{
    ASSERT_TRUE(OpenText(Script, "function Fail(a) error('bad ' .. a) end"));
    CManagedPropertyArray args;
    args.AddString("x");
    args.push_back(nullptr);
    // Callers may ask for optional handlers: a name with no function behind it gives false and no
    // log line.
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.CallVoidFunction("Nothing", args)); });
    EXPECT_EQ(out, "");
    out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.CallVoidFunction("Fail", args)); });
    // The count in the message is that of the array's entries, so the null one is included and two
    // are reported.
    EXPECT_EQ(out, "ERROR: test.lua : func:'Fail' w/2 args: [string \"test.lua\"]:1: bad x \n");

    const char* name = "obj7";
    Script.SetInstance(name, DescribeNamed);
    out = CaptureStdoutOf([&] { Script.CallVoidFunction("Fail", args); });
    EXPECT_EQ(out.rfind("ERROR: instance obj7 : func:'Fail'", 0), 0u) << out;
    EXPECT_EQ(lua_gettop(Script.GetLuaState()), 0);
}

// Names are kept between calls, but the global is what is called: a redefined, removed or restored function, and
// a buffer that holds one name and then another, each reach the function the name means now.
TEST_F(ScriptFixture, CallFunction_ByNameFollowsRedefinitionsAndTheNamesText)
{
    ASSERT_TRUE(OpenText(Script, "function Which() return 1 end\n"
                                 "function Other() return 7 end\n"
                                 "function ANameLongerThanTheKeptNamesHold() return 9 end\n"));
    CManagedPropertyArray none;
    EXPECT_EQ(Script.CallIntFunction("Which", none), 1);
    Run(Script, "function Which() return 2 end");
    EXPECT_EQ(Script.CallIntFunction("Which", none), 2);
    Run(Script, "Which = nil");
    EXPECT_FALSE(Script.CallVoidFunction("Which", none));
    // The function replaces itself while it runs: the first call returns 3 and the next one must
    // reach the new function and return 4.
    Run(Script, "Which = function() Which = function() return 4 end return 3 end");
    EXPECT_EQ(Script.CallIntFunction("Which", none), 3);
    EXPECT_EQ(Script.CallIntFunction("Which", none), 4);

    // Whic and Whichever differ from a known name only in length, so names have to be compared
    // whole. The last row returns to Which after the others have been asked for.
    const struct
    {
        const char* name;
        bool found;
        int value;
    } cases[] = {{"Which", true, 4}, {"Other", true, 7}, {"Whic", false, 0}, {"Whichever", false, 0},
                 {"ANameLongerThanTheKeptNamesHold", true, 9}, {"", false, 0}, {"Which", true, 4}};
    char buffer[64];
    for (const auto& c : cases)
    {
        // All names pass through the same buffer, so its address says nothing about the name it
        // holds at the moment.
        std::strcpy(buffer, c.name);
        EXPECT_EQ(Script.CallVoidFunction(buffer, none), c.found) << c.name;
        EXPECT_EQ(Script.CallIntFunction(buffer, none), c.value) << c.name;
    }

    // Reopened, the names are found in the new state.
    ASSERT_TRUE(OpenText(Script, "function Which() return 5 end"));
    EXPECT_EQ(Script.CallIntFunction("Which", none), 5);
    EXPECT_FALSE(Script.CallVoidFunction("Other", none));
    EXPECT_EQ(lua_gettop(Script.GetLuaState()), 0);
}

// A call's arguments go on the stack whole or not at all: more than a Lua stack holds is a logged failure, not a
// call missing some of them.
TEST_F(ScriptFixture, CallFunction_MoreArgumentsThanTheStackHoldsAreRefusedWithALogLine)
{
    ASSERT_TRUE(OpenText(Script, "function Count(...) return select('#', ...) end"));
    CManagedPropertyArray many;
    for (int i = 0; i < 3000; ++i)
        many.AddInt(i);
    EXPECT_EQ(Script.CallIntFunction("Count", many), 3000);
    for (int i = 0; i < 6000; ++i)
        many.AddInt(i);
    int result = -1;
    const std::string out = CaptureStdoutOf([&] { result = Script.CallIntFunction("Count", many); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "ERROR: test.lua : func:'Count' w/9000 args: too many arguments for the Lua stack \n");
    EXPECT_EQ(lua_gettop(Script.GetLuaState()), 0);
}

TEST_F(ScriptFixture, Print_WritesItsValuesAsOneLineThroughTheLog)
{
    struct CListener : CLogOutputListener
    {
        // Collects what the log passes on, to show that print reaches listeners as well as
        // standard output. The object only has to exist; nothing here registers it.
        void Output(CString const& text) override { Lines.emplace_back(text.c_str()); }
        std::vector<std::string> Lines;
    } listener;
    ASSERT_TRUE(OpenText(Script, ""));
    std::string out = CaptureStdoutOf([&] { Run(Script, "print('a', 1, nil) print('100%d%s')"); });
    EXPECT_EQ(out, "a1nil\r\n100%d%s\r\n");
    EXPECT_EQ(listener.Lines, (std::vector<std::string>{"a1nil\r\n", "100%d%s\r\n"}));
}

TEST_F(ScriptFixture, Tables_MapTextsToTheirPositions)
{
    ASSERT_TRUE(OpenText(Script, ""));
    Script.CreateTable("Modes", std::vector<CString>{"arcade", "timetrial"});
    // This overload asks for index 0, 1, 2 and so on until it gets a null, so the table holds a as
    // 0 and b as 1.
    Script.CreateTable("Names", [](int i) -> const char* { return i < 2 ? (i ? "b" : "a") : nullptr; });
    EXPECT_EQ(Get(Script, "Modes.arcade .. ',' .. Modes.timetrial .. ',' .. Names.b"), "0,1,1");
}

// [SECTION] Timers and delayed calls

namespace
{
const char* const TimerScript = "calls = {}\n"
                                "function Tick(now) table.insert(calls, now) end\n"
                                "function F(...)\n"
                                "  local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end\n"
                                "  table.insert(calls, table.concat(t, '|'))\n"
                                "end\n"
                                "function Fails() error('tick failed') end\n"
                                "function Show() return table.concat(calls, ',') end\n";
}

TEST_F(ScriptFixture, Timers_RepeatFromTheActualFiringAndOneShotsGo)
{
    ASSERT_TRUE(OpenText(Script, TimerScript));
    CManagedPropertyArray none;
    Script.Update(10.0f);
    // Set at clock 10, so first due at 11. The clock then reads 10.5, which is too early, and
    // 11.125, which fires; the steps are binary fractions, so the printed times are exact.
    Run(Script, "SetTimer(1.0, 'Tick', true)");
    Script.Update(0.5f);
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString(""));
    Script.Update(0.625f);
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString("11.125"));
    // Due again one delta after the actual firing, not after the scheduled 11.0.
    Script.Update(0.875f);
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString("11.125"));
    // The clock reaches 12.25, past the due time of 12.125; at 12.0 it was still too early.
    Script.Update(0.25f);
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString("11.125,12.25"));

    // Re-armed as a one-shot from the current clock: fires once and leaves the list in that update.
    Run(Script, "SetTimer(2, 'Tick', false)");
    // One entry, not two: setting a timer for a name that has one replaces it.
    ASSERT_EQ(Script.GetTimers().size(), 1u);
    Script.Update(2.0f);
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString("11.125,12.25,14.25"));
    EXPECT_TRUE(Script.GetTimers().empty());

    // Cancelling.
    Run(Script, "SetTimer(1, 'Tick', true) SetTimer(-1, 'Tick', true)");
    Script.Update(5.0f);
    EXPECT_TRUE(Script.GetTimers().empty());
    EXPECT_EQ(Script.CallStringFunction("Show", none), CString("11.125,12.25,14.25"));
}

TEST_F(ScriptFixture, Timers_UndefinedNamesMissingArgumentsAndErrors)
{
    ASSERT_TRUE(OpenText(Script, TimerScript));
    Run(Script, "SetTimer(1, 'NotAFunction', true)");
    EXPECT_TRUE(Script.GetTimers().empty());

    // The left-out flag is logged and read as false, so Tick becomes a one-shot.
    std::string out = CaptureStdoutOf([&] { Run(Script, "SetTimer(1, 'Tick')"); });
    EXPECT_EQ(out, "lua error - argument index out of bounds\n");
    ASSERT_EQ(Script.GetTimers().size(), 1u);
    EXPECT_FALSE(Script.GetTimers()[0].Repeat);

    Run(Script, "SetTimer(0.5, 'Fails', true)");
    out = CaptureStdoutOf([&] { Script.Update(0.5f); });
    EXPECT_EQ(out, "LUAERR:Update(Fails) Timer\n  test.lua\n  [string \"test.lua\"]:7: tick failed\n");
    // Failing does not cancel a repeating timer: Fails runs again at 1.0. Tick is due at the same
    // moment and still gets its call, which Show reports as 1.
    out = CaptureStdoutOf([&] { Script.Update(0.5f); });
    EXPECT_NE(out.find("LUAERR:Update(Fails) Timer"), std::string::npos);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("1"));
}

TEST_F(ScriptFixture, DelayFunction_PassesTableValueOrNothing)
{
    ASSERT_TRUE(OpenText(Script, TimerScript));
    Run(Script, "DelayFunction(0.5, 'F', {1, 'two', true})");
    Run(Script, "DelayFunction(0.5, 'F', 7)");
    // Two values after the name are one too many: a warning is logged and F is called with none.
    // That gives the empty last entry in the text expected below, which ends in a comma.
    std::string out = CaptureStdoutOf([&] { Run(Script, "DelayFunction(0.5, 'F', 1, 2)"); });
    EXPECT_EQ(out, "library/src/framework/core/Script(1331) : Warning Msg: LUA too many args to DelayFunction\n");
    Script.Update(0.25f);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString(""));
    Script.Update(0.25f);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("1|two|true,7,"));
    EXPECT_TRUE(Script.GetDelayFuncs().empty());
    Script.Update(1.0f);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("1|two|true,7,"));
}

TEST_F(ScriptFixture, DelayFunction_PassesMoreValuesThanACallsFreeStack)
{
    ASSERT_TRUE(OpenText(Script, "function Count(...) n = select('#', ...) last = select(n, ...) end"));
    // Lua promises a C function 20 free stack slots. 300 values need more, so room has to be asked
    // for before they are pushed.
    Run(Script, "local t = {} for i = 1, 300 do t[i] = i end DelayFunction(0, 'Count', t)");
    Script.Update(0.0f);
    EXPECT_EQ(Get(Script, "n .. ',' .. last"), "300,300");
}

TEST_F(ScriptFixture, DelayFunction_CancelsAndRunsInTheSamePassFromATimer)
{
    ASSERT_TRUE(OpenText(Script, std::string(TimerScript) +
                                     "function Chain(now) DelayFunction(0, 'F', 'chained') end\n"));
    Run(Script, "DelayFunction(0.5, 'F', 1) DelayFunction(0.7, 'F', 2) DelayFunction(-1, 'F')");
    Script.Update(1.0f);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString(""));
    // Chain adds a delayed call of delay 0 while the timers run. It is carried out in the same
    // Update, so delayed calls have to be handled after the timers.
    Run(Script, "SetTimer(0.5, 'Chain', false)");
    Script.Update(0.5f);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("chained"));
}

TEST_F(ScriptFixture, UpdateByInstance_RunsOnlyThatInstancesEntries)
{
    ASSERT_TRUE(OpenText(Script, TimerScript));
    const char* a = "a";
    const char* b = "b";
    // An entry remembers the instance that was set when it was made. Changing the instance later
    // does not move it.
    Script.SetInstance(a, nullptr);
    Run(Script, "DelayFunction(0, 'F', 'a')");
    Script.SetInstance(b, nullptr);
    Run(Script, "DelayFunction(0, 'F', 'b')");
    Script.SetInstance(nullptr, nullptr);
    Run(Script, "DelayFunction(0, 'F', 'none')");
    Script.UpdateByInstance(0.0f, const_cast<char*>(b));
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("b"));
    // Null stands for every instance here, not just for entries without one: a's call runs as
    // well.
    Script.UpdateByInstance(0.0f, nullptr);
    EXPECT_EQ(Script.CallStringFunction("Show", CManagedPropertyArray()), CString("b,a,none"));
}

TEST_F(ScriptFixture, Timers_NamesAreCutTo59Characters)
{
    std::string longName(70, 'T');
    // Two functions whose names agree in their first 59 characters. The timer keeps the cut name,
    // so it calls the short one, which sets fired.
    ASSERT_TRUE(OpenText(Script, "function " + longName.substr(0, 59) + "() fired = true end\n"
                                 "function " + longName + "() end\n"));
    Run(Script, ("SetTimer(0, '" + longName + "', false)").c_str());
    ASSERT_EQ(Script.GetTimers().size(), 1u);
    EXPECT_EQ(std::strlen(Script.GetTimers()[0].FuncName), 59u);
    Script.Update(0.0f);
    EXPECT_EQ(Get(Script, "fired"), "true");
}

TEST(ScriptTimerAttrib, NamesReadIgnoringCaseAndUnknownTextsGiveTheLastValue)
{
    EXPECT_EQ(CEnumClass_EScriptTimerAttrib::GetEnumFromString(CString("delta")), EScriptTimerAttrib_Delta);
    EXPECT_EQ(CEnumClass_EScriptTimerAttrib::GetEnumFromString(CString("REPEAT")), EScriptTimerAttrib_Repeat);
    // Unknown text and a real Repeat give the same value, so the result alone does not tell a
    // caller whether the text was known.
    EXPECT_EQ(CEnumClass_EScriptTimerAttrib::GetEnumFromString(CString("Speed")), EScriptTimerAttrib_Repeat);
    EXPECT_EQ(CEnumClass_EScriptTimerAttrib::GetEnumFromString(CWString(L"lasttime")), EScriptTimerAttrib_LastTime);
    EXPECT_EQ(CEnumClass_EScriptDelayFuncAttrib::GetEnumFromString(CString("WHEN")), EScriptDelayFuncAttrib_When);
    EXPECT_EQ(CEnumClass_EScriptDelayFuncAttrib::GetEnumFromString(CString("x")), EScriptDelayFuncAttrib_FuncName);
    EXPECT_EQ(CEnumClass_EScriptTimerAttrib::GetString(EScriptTimerAttrib_FuncName), CString("FuncName"));
}

// [SECTION] Framework functions

TEST_F(ScriptFixture, ListCommands_ListsCapitalisedFunctionsSorted)
{
    ASSERT_TRUE(OpenText(Script, "function Start() end local t = {} function lower() end"));
    std::string out = CaptureStdoutOf([&] { Run(Script, "ListCommands()"); });
    EXPECT_EQ(out, "DelayFunction\nDumpNamespace\nExec\nGet\nGetProperty\nIsNil\nIsValid\nListCommands\n"
                   "SetProperty\nSetTimer\nStart\n");
}

TEST_F(ScriptFixture, Properties_ReadAndWriteTheGamePropertyTree)
{
    CGameScope game;
    CPropertyTree& tree = CGameFramework::Game->GetGameProperties();
    tree.SetProperty(CString("player.cash"), CProperty_Int(1200));
    tree.SetProperty(CString("player.spot"), CProperty_Vector(C3DVector(1, 2.5f, 3)));
    // This text and the next are used by name expansion: @(player.index) stands for two and
    // @(player.key) for game.two.
    tree.SetProperty(CString("player.index"), CProperty_String(CString("two")));
    tree.SetProperty(CString("player.key"), CProperty_String(CString("game.two")));
    ASSERT_TRUE(OpenText(Script, ""));

    EXPECT_EQ(Get(Script, "GetProperty('player.cash')"), "1200");
    // A vector comes back as three separate results, and an unknown name as none at all, not as
    // nil.
    EXPECT_EQ(Get(Script, "select('#', GetProperty('player.spot')) .. ':' .. table.concat({GetProperty('player.spot')}, ',')"),
              "3:1,2.5,3");
    EXPECT_EQ(Get(Script, "select('#', GetProperty('player.missing'))"), "0");

    // The number decides the node's type: 3 makes an int and 3.5 a float. Setting nil leaves
    // game.whole at 3. References are expanded in values, giving has two, and in names, where
    // @(player.key) makes the call write game.two.
    Run(Script, "SetProperty('game.whole', 3) SetProperty('game.part', 3.5) SetProperty('game.flag', true)"
                "SetProperty('game.text', 'has @(player.index)') SetProperty('game.whole', nil)"
                "SetProperty('@(player.key)', 2)");
    ASSERT_NE(tree.GetProperty(CString("game.whole"), PropertyType_Int), nullptr);
    EXPECT_EQ(static_cast<CProperty_Int*>(tree.GetProperty(CString("game.whole"), PropertyType_Int))->GetValue(), 3);
    ASSERT_NE(tree.GetProperty(CString("game.part"), PropertyType_Float), nullptr);
    EXPECT_EQ(static_cast<CProperty_Float*>(tree.GetProperty(CString("game.part"), PropertyType_Float))->GetValue(),
              3.5f);
    EXPECT_EQ(Get(Script, "GetProperty('game.flag')"), "true");
    EXPECT_EQ(Get(Script, "GetProperty('game.text')"), "has two");
    EXPECT_EQ(Get(Script, "GetProperty('game.two')"), "2");
    // A whole number reaches a float node as its number; an int node stays an int.
    CProperty_Float* fuel = tree.GetProperty<CProperty_Float>(CString("game.fuel"), true);
    Run(Script, "SetProperty('game.fuel', 3) SetProperty('player.cash', 1300.0)");
    EXPECT_EQ(fuel->GetValue(), 3.0f);
    // The same pointer as before: the node was written to, not replaced, so code that keeps a
    // pointer to it sees the new value.
    EXPECT_EQ(tree.GetProperty(CString("game.fuel"), PropertyType_Float), fuel);
    EXPECT_EQ(Get(Script, "GetProperty('player.cash')"), "1300");
    ASSERT_NE(tree.GetProperty(CString("player.cash"), PropertyType_Int), nullptr);

    std::string out = CaptureStdoutOf([&] { Run(Script, "GetProperty()"); });
    EXPECT_EQ(out, "lua error - argument index out of bounds\n");
}

// [SECTION] Script objects

namespace
{
// What PushObject hands to the next script that calls it. It owns nothing, so a test keeps the
// object alive itself.
CObjectBase* Pushed = nullptr;
int luaPushObject(CScript* script)
{
    return script->Push(Pushed);
}
ScriptFuncInfo const ObjectFunctions[] = {
    {luaPushObject, "PushObject"}, {luaProbe, "Probe"}, {luaProbeWorldObject, "ProbeWorldObject"}, {nullptr, nullptr}};
class CObjectRegisterer : public ScriptRegisterer
{
public:
    void RegisterFunctions(void*, CScript* script) const override { script->Register(ObjectFunctions); }
    void RegisterGlobals(void*, CScript*) const override {}
};
}

TEST_F(ScriptFixture, ScriptObjects_CompareByObjectAndReadNilOnceDeleted)
{
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    Pushed = new CObjectBase(CIndexedString(CString("thing"), CIndexedString::NoNumber));
    // Two pushes make two script objects for one object: == compares the object behind them, while
    // tostring tells them apart. Writing a field is accepted and has no effect.
    Run(Script, "a = PushObject() b = PushObject() a.field = 3");
    EXPECT_EQ(Get(Script, "a == b"), "true");
    EXPECT_EQ(Get(Script, "tostring(a) ~= tostring(b)"), "true");
    EXPECT_EQ(Get(Script, "a.field"), "nil");
    // IsNil is true not only for script objects whose object is gone but also for a plain 5 and
    // for no argument.
    EXPECT_EQ(Get(Script, "IsValid(a) and not IsNil(a) and IsNil(5) and IsNil()"), "true");
    CaptureStdoutOf([&] { Run(Script, "Probe(a)"); });
    EXPECT_EQ(LastProbe.Object, Pushed);

    // Script objects refer to the object without owning it. After the delete both read as nil, and
    // a and b still compare equal.
    delete Pushed;
    Pushed = nullptr;
    EXPECT_EQ(Get(Script, "IsNil(a) and not IsValid(b) and a == b"), "true");

    // A number where a metatable function wants a script object is a Lua error, reported by the caller.
    std::string out = CaptureStdoutOf([&] { EXPECT_FALSE(Script.LoadString("local eq = getmetatable(a).__eq eq(5, a)")); });
    EXPECT_NE(out.find("HVKScriptObject expected, got number"), std::string::npos) << out;
}

TEST_F(ScriptFixture, ScriptObjects_WorldObjectArgumentsMustBeWorldObjects)
{
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    CSmartPointer<CObjectBase> plain(new CObjectBase(CIndexedString(CString("plain"), CIndexedString::NoNumber)));
    CSmartPointer<CWorldObject> crate(new CWorldObject(CIndexedString(CString("crate"), CIndexedString::NoNumber)));
    Pushed = crate.Get();
    Run(Script, "ProbeWorldObject(PushObject())");
    EXPECT_EQ(LastWorldObject, crate.Get());
    Pushed = plain.Get();
    Run(Script, "ProbeWorldObject(PushObject())");
    EXPECT_EQ(LastWorldObject, nullptr);
    Pushed = nullptr;
    std::string out = CaptureStdoutOf([&] { Run(Script, "ProbeWorldObject(3)"); });
    EXPECT_EQ(out, "Lua error retrieving 'userdata' parameter for world object at index 0\nStack:\n0:Number -> 3.000000\n");
}

TEST_F(ScriptFixture, ScriptObjects_TravelAsObjectReferenceProperties)
{
    CGameScope game;
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "function Name(o) return IsValid(o) and 'valid' or 'nil' end", &registerer));
    CSmartPointer<CObjectBase> object(new CObjectBase(CIndexedString(CString("door"), CIndexedString::NoNumber)));
    Pushed = object;
    Run(Script, "SetProperty('game.door', PushObject())");
    Pushed = nullptr;
    EXPECT_EQ(Get(Script, "IsValid(GetProperty('game.door'))"), "true");
    CProperty* stored = CGameFramework::Game->GetGameProperties().GetProperty(CString("game.door"), PropertyType_Object);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(static_cast<CProperty_ObjectReference*>(stored)->GetObject(), object.Get());

    CManagedPropertyArray args;
    args.push_back(new CProperty_ObjectReference(object));
    EXPECT_EQ(Script.CallStringFunction("Name", args), CString("valid"));
    // Property and script object both refer weakly: once the last smart pointer goes, the same
    // argument array delivers a dead object, and Name answers nil.
    object = nullptr;
    EXPECT_EQ(Script.CallStringFunction("Name", args), CString("nil"));
    EXPECT_EQ(Get(Script, "select('#', GetProperty('game.door'))"), "1");
}

TEST_F(ScriptFixture, ScriptObjects_SetOwnedKeepsTheObjectUntilCollected)
{
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    CObjectBase* object = new CObjectBase(CIndexedString(CString("owned"), CIndexedString::NoNumber));
    CWeakPointer<CObjectBase> watch(object);
    {
        CSmartPointer<CObjectBase> holder(object);
        Pushed = object;
        // SetOwned makes the script object an owner, so the object outlives holder at the end of
        // this block. The second call must not add a second hold, or one collection would not be
        // enough to free it.
        Run(Script, "keep = PushObject() keep:SetOwned() keep:SetOwned()");
    }
    Pushed = nullptr;
    EXPECT_EQ(watch.Get(), object);
    Run(Script, "keep = nil collectgarbage()");
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(ScriptFixture, ScriptObjects_PropertyLookUpsKeepOneScriptObjectWhileTheObjectLives)
{
    CGameScope game;
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    CObjectBase* object = new CObjectBase(CIndexedString(CString("door"), CIndexedString::NoNumber));
    CSmartPointer<CObjectBase> holder(object);
    CWeakPointer<CObjectBase> watch(object);
    Pushed = object;
    Run(Script, "SetProperty('game.door', PushObject())");
    Pushed = nullptr;

    // Kept through full collections while the script holds none of them.
    Run(Script, "first = tostring(GetProperty('game.door')) collectgarbage() collectgarbage()");
    EXPECT_EQ(Get(Script, "tostring(GetProperty('game.door')) == first"), "true");

    // One made an owner is no longer kept: once the script lets go, the collector takes it and its object.
    Run(Script, "owner = GetProperty('game.door') owner:SetOwned()");
    holder = nullptr;
    EXPECT_EQ(watch.Get(), object);
    // rawequal skips the == of script objects, so this shows the owner itself coming back, not an
    // equal one.
    EXPECT_EQ(Get(Script, "rawequal(GetProperty('game.door'), owner)"), "true");
    Run(Script, "owner = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(Get(Script, "select('#', GetProperty('game.door'))"), "1");
}

TEST_F(ScriptFixture, ScriptObjects_KeptEntriesGoSoonAfterTheirObjectsDie)
{
    CGameScope game;
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    const int rounds = 1000;
    for (int i = 0; i < rounds; ++i)
    {
        CSmartPointer<CObjectBase> object(new CObjectBase(CIndexedString(CString("spark"), CIndexedString::NoNumber)));
        Pushed = object.Get();
        Run(Script, "SetProperty('game.spark', PushObject()) local spark = GetProperty('game.spark')");
    }
    Pushed = nullptr;
    lua_State* state = Script.GetLuaState();
    lua_getfield(state, LUA_REGISTRYINDEX, "HVKScriptObjectReused");
    ASSERT_TRUE(lua_istable(state, -1));
    int entries = 0;
    // lua_next takes the previous key from the stack, so the walk starts with nil, and inside the
    // loop only the value is popped.
    lua_pushnil(state);
    while (lua_next(state, -2))
    {
        entries += lua_islightuserdata(state, -2) ? 1 : 0;
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    // Dead entries need not go at once, but their number must stay bounded and not grow with the
    // rounds.
    EXPECT_LT(entries, 200) << "of " << rounds << " dead objects";
}

TEST_F(ScriptFixture, ScriptObjects_GcCalledByTheScriptIsSafeToRepeat)
{
    CObjectRegisterer registerer;
    ASSERT_TRUE(OpenText(Script, "", &registerer));
    CObjectBase* object = new CObjectBase(CIndexedString(CString("gc"), CIndexedString::NoNumber));
    CSmartPointer<CObjectBase> holder(object);
    Pushed = object;
    // The script object is an owner when its finaliser is called by hand, twice. Only the first
    // call may release the object: a second release would take away the hold of holder.
    Run(Script, "o = PushObject() o:SetOwned() local gc = getmetatable(o).__gc gc(o) gc(o)");
    Pushed = nullptr;
    EXPECT_EQ(Get(Script, "IsNil(o)"), "true");
    Run(Script, "o = nil collectgarbage()");
    EXPECT_EQ(holder.Get(), object);
}

// [SECTION] Script resource and function-name scan

// [SECTION] Lifetime while running

namespace
{
// Tells when it goes.
class CWatchedScript : public CScript
{
public:
    explicit CWatchedScript(bool& gone) : Gone(gone) {}
    ~CWatchedScript() override { Gone = true; }
    bool& Gone;
};

bool GoneDuringTheNative = false;
bool* WatchedGone = nullptr;

int luaDestroySelf(CScript* script)
{
    // The script is inside a call here, so Destroy only notes the wish, and the object goes when
    // the outermost call returns. The next line reads a variable of the test, not the script.
    CScript::Destroy(script);
    GoneDuringTheNative = *WatchedGone;
    return 0;
}

// A native that calls back into its own script: the inner call ends before the outer one.
int luaCallInner(CScript* script)
{
    script->CallVoidFunction("Inner", CManagedPropertyArray());
    return 0;
}

CResourceObject_Script* ReopenResource = nullptr;
bool ReopenResult = true;

int luaReopenSelf(CScript* script)
{
    ReopenResult = script->Open(nullptr, nullptr, *ReopenResource, "again");
    return 0;
}
} // namespace

// Run goes on after DestroySelf: it sets Mark, prints and returns it, so the result must be taken
// before the object is deleted. In the nested case the end of Inner is not the end yet, since Run
// is still on the way.
TEST_F(ScriptFixture, Lifetime_DestroyedInsideItsOwnCallGoesWhenTheOutermostCallReturns)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"from its own native", "function Run() DestroySelf() Mark = 1 print('after') return Mark end"},
        {"from a nested call", "function Inner() DestroySelf() end\n"
                               "function Run() CallInner() Mark = 2 print('after') return Mark end"},
    };
    for (const auto& c : cases)
    {
        bool gone = false;
        WatchedGone = &gone;
        // Preset to the failing value, so a native that never ran cannot pass the check.
        GoneDuringTheNative = true;
        // Made with plain new and not deleted here, because the script deletes itself through
        // Destroy. After the call of Run the pointer must not be used.
        auto* script = new CWatchedScript(gone);
        ASSERT_TRUE(OpenText(*script, c.text)) << c.name;
        script->RegisterScriptFunction(luaDestroySelf, "DestroySelf");
        script->RegisterScriptFunction(luaCallInner, "CallInner");
        int result = 0;
        const std::string log = CaptureStdoutOf([&] { result = script->CallIntFunction("Run", CManagedPropertyArray()); });
        EXPECT_FALSE(GoneDuringTheNative) << c.name;
        EXPECT_TRUE(gone) << c.name;
        EXPECT_GT(result, 0) << c.name;
        EXPECT_NE(log.find("after"), std::string::npos) << c.name;
    }
    WatchedGone = nullptr;
}

// Opening would close the Lua state that Run is still executing in, so it is refused. Run then
// finishes in the old state, and Mark is kept, not reopened.
TEST_F(ScriptFixture, Lifetime_ReopenedFromItsOwnCallIsRefusedWithAWarningAndKeepsRunning)
{
    ASSERT_TRUE(OpenText(Script, "function Run() ReopenSelf() Mark = 'kept' return Mark end"));
    Script.RegisterScriptFunction(luaReopenSelf, "ReopenSelf");
    CResourceObject_Script other("other.lua");
    other.SetText(const_cast<char*>("Mark = 'reopened'"), 17, false);
    ReopenResource = &other;
    std::string result;
    const std::string log = CaptureStdoutOf([&] { result = Script.CallStringFunction("Run", CManagedPropertyArray()).c_str(); });
    ReopenResource = nullptr;
    EXPECT_FALSE(ReopenResult);
    EXPECT_EQ(result, "kept");
    EXPECT_NE(log.find("WARNING: script 'test.lua' is running and is not reopened\n"), std::string::npos) << log;
    EXPECT_FALSE(Script.IsRunning());
    EXPECT_EQ(Get(Script, "Mark"), "kept");
}

TEST(ScriptResource, CopiesAndSelfAssignmentKeepTheText)
{
    CResourceObject_Script a("a.lua");
    const char text[] = "x = 1";
    a.SetText(const_cast<char*>(text), 5, false);
    // Self-assignment must not release the text before copying it.
    a = a;
    ASSERT_EQ(a.GetSize(), 5u);
    EXPECT_EQ(std::string(a.GetText(), a.GetSize()), "x = 1");
    CResourceObject_Script b(a);
    EXPECT_EQ(std::string(b.GetText(), b.GetSize()), "x = 1");
    // The copy takes the text but not the resource name.
    EXPECT_TRUE(b.GetResourceName().empty());
    // There is no closing zero; the size alone says where the text ends.
    char* adopted = new char[2]{'y', '2'};
    // With true the resource takes over the buffer itself instead of copying it, so the test does
    // not delete it.
    b.SetText(adopted, 2, true);
    EXPECT_EQ(b.GetText(), adopted);
    a = b;
    EXPECT_EQ(std::string(a.GetText(), a.GetSize()), "y2");

    std::string out = CaptureStdoutOf([] { delete CreateClass_CResourceObject_Script(); });
    EXPECT_EQ(out.find("Assert!"), 0u) << out;
}

TEST(ScriptFunctionNames, DeclarationsAtLineStartsGiveTheirFirstNamePiece)
{
    CTempWorkingFolder folder;
    // Local functions, a keyword alone on its line and words that merely begin with function give
    // no name. Leading blanks are allowed, Car.Update is cut at the dot to Car, and the last line
    // counts without a line end.
    folder.WriteFile("s.lua", "function OnTouch(x, y)\r\nend\n"
                              "local function Hidden() end\n"
                              "function\n"
                              "functions Nope()\n"
                              "  function Indented() end\n"
                              "\n"
                              "function Car.Update(dt)\n"
                              "function Last()");
    std::vector<CString> names{"Before"};
    // The result is the length of the list, the earlier Before included, and not the number of
    // names added: 1 + 4 = 5.
    EXPECT_EQ(ParseScriptFunctionNames(CFile("s.lua"), names), 5);
    EXPECT_EQ(names, (std::vector<CString>{"Before", "OnTouch", "Indented", "Car", "Last"}));
    std::vector<CString> none;
    EXPECT_EQ(ParseScriptFunctionNames(CFile("missing.lua"), none), 0);
}

// [SECTION] The demo game's scripts

TEST(DemoScripts, LogOnLoadActivationBeginPlayAndFromTheirTimers)
{
    // Opened as the game opens them, with the demo level as the current world.
    CGameScope game;
    CSmartPointer<CWorld> world(new CWorld);
    world->SetFileSource(CFile("resources/hollowpinestorm/levels/clearing.xml"));
    // The level script's output contains the level's name and path, so the world needs its file
    // source and has to be current before a script is opened.
    CGameFramework::Game->SetCurrentWorld(world.Get());
    CAppScriptRegisterer app(CGameFramework::Game.Get());
    CWorldScriptRegisterer level(world.Get());
    struct Case
    {
        const char* File;
        ScriptRegisterer* Registerer;
        const char* Expected;
    } const cases[] = {
        {"game.lua", &app,
         "hollowpinestorm: application script loaded\r\nhollowpinestorm: world activated\r\n"
         "hollowpinestorm: play begins\r\nhollowpinestorm: splash drawn\r\n"
         "hollowpinestorm: Welcome to Hollow Pine Storm\r\nhollowpinestorm: splash ended\r\nhollowpinestorm: heartbeat at 1\r\nhollowpinestorm: heartbeat at 2\r\n"},
        {"clearing.lua", &level,
         "clearing: level script loaded as clearing\r\nclearing: clearing activated\r\n"
         "clearing: play begins in resources/hollowpinestorm/levels/clearing.xml\r\n"
         "clearing: the wind rises at 2\r\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) +
                                                                  "/../../resources/hollowpinestorm/scripts/" + c.File);
        ASSERT_FALSE(bytes.empty()) << c.File;
        CResourceObject_Script resource(c.File);
        resource.SetText(reinterpret_cast<char*>(bytes.data()), static_cast<unsigned int>(bytes.size()), false);
        CScript script;
        std::string out = CaptureStdoutOf([&] {
            ASSERT_TRUE(script.Open(c.Registerer, nullptr, resource, c.File));
            CManagedPropertyArray levelName;
            levelName.AddString("clearing");
            // The order is part of the expected text: the script's own load, then activation, then
            // the start of play, then four updates of half a second, which bring the clock to 2.0.
            script.CallVoidFunction("OnWorldActivate", levelName);
            script.CallVoidFunction("OnBeginPlay", CManagedPropertyArray());
            for (int i = 0; i < 4; ++i)
                script.Update(0.5f);
        });
        // The splash's material asks for a shader this folder does not have, the welcome for its screen and the
        // clearing's first sparks (at 1.9 s) for their effect, which are not here either: no sparks fly.
        for (const std::string missing : {"default_unlit_fogoff.shd' doesn't exist\n",
                                          "ui/welcome.obx' doesn't exist\n", "particles/firesparks.ptx' doesn't exist\n"})
            for (size_t at = out.find(missing); at != std::string::npos; at = out.find(missing))
            {
                // Cuts out the whole log line, from behind the previous line end to the end of the
                // searched text. Each cut shortens the output, so searching from the start again
                // finishes once no such line is left.
                const size_t lineEnd = out.rfind('\n', at);
                const size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
                out.erase(from, at + missing.size() - from);
            }
        EXPECT_EQ(out, c.Expected) << c.File;
    }
}
