/*
 * Runs small Lua texts against a real framework to check the functions that scripts are given. A
 * test opens its text through the fixture, which registers the framework's functions, then calls a
 * Lua function by name and compares its result, its output or the state of the objects passed in.
 * Functions are registered while a script is being opened, so a change of providers shows after
 * the text is opened again. The framework lives until TearDown, so a provider or world on a test's
 * stack has to be detached from it before the test ends.
 */
#include "framework/components/GameComponents/GameComponent_Script.h"

#include "framework/camera/PlayerCamera.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A framework whose application-style script sees every game component's functions.
class GameComponentScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
    }
    void TearDown() override
    {
        // The script goes first, as it was opened with functions that work on the framework.
        Script.reset();
        CaptureStdoutOf([&] { delete Game; });
    }

    // Opens the text with the framework's registration; false when it does not run.
    bool Open(const std::string& text)
    {
        // Each call starts over with a new resource and script, so globals of an earlier text are
        // gone. Text is a member because SetText is given a pointer into it, which stays valid
        // after this function returns.
        Resource.reset(new CResourceObject_Script("test.lua"));
        Text = text;
        Resource->SetText(&Text[0], static_cast<unsigned int>(Text.size()), false);
        Script.reset(new CScript);
        CAppScriptRegisterer registerer(Game);
        return Script->Open(&registerer, nullptr, *Resource, "test.lua");
    }

    // Needs an earlier call of Open, as Script is null until then.
    CString Call(const char* function)
    {
        return Script->CallStringFunction(function, CManagedPropertyArray());
    }

    // A world object carrying a script component with the tag, added to the world.
    CWorldObject* AddTagged(CWorld& world, const char* name, const char* tag)
    {
        auto* object = new CWorldObject(CIndexedString(name, CIndexedString::NoNumber));
        auto* component = new CObjectComponent_Script(CIndexedString("Script", CIndexedString::NoNumber));
        component->SetScriptTag(tag);
        object->AddObjectComponent(*component, true);
        world.AddObject(*object, false);
        return object;
    }

    // Declared ahead of the other members, so it exists before SetUp builds the framework and is
    // destroyed last. The relative paths that tests write and open lie in it.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    std::string Text;
    std::unique_ptr<CResourceObject_Script> Resource;
    std::unique_ptr<CScript> Script;
};

// Registers under a name that the script component uses too, so what GetGameTime returns tells
// which registration came last. The counters show how often opening a script asks the provider.
class CCountingProvider : public CScriptFunctionProvider
{
public:
    explicit CCountingProvider(ScriptNativeFunction function) : Function(function) {}
    void RegisterFunctions(void*, CScript* script) override
    {
        ++FunctionCalls;
        script->RegisterScriptFunction(Function, "GetGameTime");
    }
    void RegisterGlobals(void*, CScript* script) override
    {
        ++GlobalCalls;
        script->SetGlobal("ProviderGlobal", Function == nullptr ? "none" : "set");
    }

    ScriptNativeFunction Function;
    int FunctionCalls = 0;
    int GlobalCalls = 0;
};

// Returns a fixed text, so that a script can tell which provider's function it reached.
int luaFirst(CScript* script)
{
    return script->Push(CString("first"));
}

int luaSecond(CScript* script)
{
    return script->Push(CString("second"));
}
} // namespace

TEST_F(GameComponentScriptTest, Registration_OwnTableThenSpawnerThenProvidersInOrder)
{
    CGameComponent_Script* system = Game->ScriptSystem.Get();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetName().GetString(), CString("ScriptingSystem"));

    // Both live on the stack while the system refers to them by address, so they are unregistered
    // before the test ends.
    CCountingProvider first(luaFirst);
    CCountingProvider second(luaSecond);
    system->RegisterScriptFunctionProvider(&first);
    system->RegisterScriptFunctionProvider(&second);
    // Registering the first again neither lists it twice nor moves it to the end. Had it moved,
    // GetGameTime would answer "first" below.
    system->RegisterScriptFunctionProvider(&first);
    ASSERT_EQ(system->GetScriptFunctionProviders().size(), 2u);

    // Names returns the types of eight globals, so a function that was not registered would show
    // as nil in its place.
    ASSERT_TRUE(Open("function Names()\n"
                     "  local t = {}\n"
                     "  for _, n in ipairs({'GetWorldObject', 'SetCameraLookAt', 'DoTextureReport', 'GetGameTime',\n"
                     "                      'SpawnerGetRemaining', 'SpawnerGetActive', 'SpawnerReset',\n"
                     "                      'SpawnerSetPool'}) do t[#t + 1] = type(_G[n]) end\n"
                     "  return table.concat(t, ',')\n"
                     "end\n"
                     "function Time() return GetGameTime() .. ProviderGlobal end\n"));
    EXPECT_EQ(Call("Names"), CString("function,function,function,function,function,function,function,function"));
    // Both providers replaced the component's GetGameTime, the later one last; each ran once.
    EXPECT_EQ(Call("Time"), CString("secondset"));
    EXPECT_EQ(first.FunctionCalls, 1);
    EXPECT_EQ(first.GlobalCalls, 1);
    EXPECT_EQ(second.FunctionCalls, 1);

    system->UnregisterScriptFunctionProvider(&second);
    system->UnregisterScriptFunctionProvider(&second);
    ASSERT_EQ(system->GetScriptFunctionProviders().size(), 1u);
    // The script opened before was given its functions already, so the text is opened anew. With
    // the second provider gone, the first one's function still replaces the component's own.
    ASSERT_TRUE(Open("function Time() return GetGameTime() end\n"));
    EXPECT_EQ(Call("Time"), CString("first"));
    system->UnregisterScriptFunctionProvider(&first);
    EXPECT_TRUE(system->GetScriptFunctionProviders().empty());
}

TEST_F(GameComponentScriptTest, GetWorldObject_FirstTaggedInWorldOrder)
{
    // Find answers with the given name only if the object is the very one stored in the global of
    // that name. A different hit gives 'other', so a wrong object cannot pass for the right one.
    ASSERT_TRUE(Open("function Find(tag, name)\n"
                     "  local o = GetWorldObject(tag)\n"
                     "  if o == nil then return 'nil' end\n"
                     "  return o == _G[name] and name or 'other'\n"
                     "end\n"));
    auto find = [&](const char* tag, const char* name) {
        CManagedPropertyArray args;
        args.AddString(tag);
        args.AddString(name);
        return std::string(Script->CallStringFunction("Find", args).c_str());
    };
    // No current world: nothing.
    EXPECT_EQ(find("Gate", "First"), "nil");

    // On the stack, so it must stop being the current world before the test ends; the last
    // statement sees to that.
    CWorld world;
    Game->SetCurrentWorld(&world);
    Script->SetGlobal("Empty", AddTagged(world, "Empty", ""));
    Script->SetGlobal("First", AddTagged(world, "First", "Gate"));
    Script->SetGlobal("Second", AddTagged(world, "Second", "Gate"));
    Script->SetGlobal("Lower", AddTagged(world, "Lower", "gate"));

    // The match is exact and respects case: "Gate" finds the first of two, "gate" finds Lower, and
    // "Gat" and "GATE" find nothing.
    struct Case
    {
        const char* Tag;
        const char* Expected;
    } const cases[] = {{"Gate", "First"}, {"gate", "Lower"}, {"", "nil"}, {"Gat", "nil"}, {"GATE", "nil"}};
    for (const Case& c : cases)
        EXPECT_EQ(find(c.Tag, c.Expected), c.Expected) << c.Tag;
    Game->SetCurrentWorld(nullptr);
}

TEST_F(GameComponentScriptTest, SetCameraLookAt_PlacesAPlayerCameraAtTheTurnedOffset)
{
    ASSERT_TRUE(Open("function LookAt(camera, focus) SetCameraLookAt(camera, focus, 0, -5, 2, 7) end\n"));
    CWorldObject focus(CIndexedString("Focus", CIndexedString::NoNumber));
    focus.SetPosition(C3DVector(10.0f, 0.0f, 0.0f));
    focus.SetRotation(CQuaternion(C3DVector(0.0f, 0.0f, 1.0f), static_cast<float>(M_PI / 2.0)));

    // A world object that is no player camera is left alone, silently.
    CWorldObject notACamera(CIndexedString("Plain", CIndexedString::NoNumber));
    CManagedPropertyArray plainArgs;
    plainArgs.AddObject(&notACamera);
    plainArgs.AddObject(&focus);
    EXPECT_EQ(CaptureStdoutOf([&] { Script->CallVoidFunction("LookAt", plainArgs); }), "");
    EXPECT_NEAR(notACamera.GetPosition().X, 0.0f, 1e-5f);

    CPlayerCamera camera(CIndexedString("Camera", CIndexedString::NoNumber));
    CManagedPropertyArray args;
    args.AddObject(&camera);
    args.AddObject(&focus);
    Script->CallVoidFunction("LookAt", args);
    EXPECT_EQ(camera.GetFocusObject(), &focus);
    // The offset (0, -5, 2) turns with the focus by 90 degrees about Z into (5, 0, 2). Added to
    // the focus position (10, 0, 0), it gives (15, 0, 2); without the turn it would give (10, -5,
    // 2).
    EXPECT_NEAR(camera.GetPosition().X, 15.0f, 1e-4f);
    EXPECT_NEAR(camera.GetPosition().Y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.GetPosition().Z, 2.0f, 1e-4f);
    // The focus offset is read from arguments 3 to 5.
    EXPECT_FLOAT_EQ(camera.GetFocusOffset().X, -5.0f);
    EXPECT_FLOAT_EQ(camera.GetFocusOffset().Y, 2.0f);
    EXPECT_FLOAT_EQ(camera.GetFocusOffset().Z, 7.0f);

    // Without a focus object nothing moves.
    camera.SetPosition(C3DVector(1.0f, 1.0f, 1.0f));
    CManagedPropertyArray noFocus;
    noFocus.AddObject(&camera);
    // The null entry holds the place of the focus argument.
    noFocus.push_back(nullptr);
    CaptureStdoutOf([&] { Script->CallVoidFunction("LookAt", noFocus); });
    EXPECT_FLOAT_EQ(camera.GetPosition().X, 1.0f);
}

TEST_F(GameComponentScriptTest, DoTextureReport_GroupsBySizeAscendingWithoutFlipbooks)
{
    ASSERT_TRUE(Open("function Report() DoTextureReport() end\n"));
    // Keeps the textures alive until the report has run.
    std::vector<std::unique_ptr<CResourceObject_Texture>> textures;
    // 1024 * 1024 pixels of 4 bytes are 4194304 bytes, and four such textures make 16mb. The two
    // small ones have 256 * 256 * 4 = 262144 bytes each, together half a megabyte, which is
    // printed as 0mb.
    for (const char* name : {"big_a", "big_b", "big_c", "big_d"})
        textures.emplace_back(new CResourceObject_Texture(name, 1024, 1024, PF_RGBA8888));
    for (const char* name : {"small_a", "small_b"})
        textures.emplace_back(new CResourceObject_Texture(name, 256, 256, PF_RGBA8888));
    textures.emplace_back(new CResourceObject_FlipbookTexture("flip"));

    // The object list is newest first, so each group lists its textures in reverse order of creation. The cursor's
    // 64 x 64 RGB disc lives as long as the framework.
    EXPECT_EQ(CaptureStdoutOf([&] { Script->CallVoidFunction("Report", CManagedPropertyArray()); }),
              "\nTextures size: 12288 total:0mb\n++WiimoteCursorTexture\n"
              "\nTextures size: 262144 total:0mb\n++small_b\n++small_a\n"
              "\nTextures size: 4194304 total:16mb\n++big_d\n++big_c\n++big_b\n++big_a\n");
}

TEST_F(GameComponentScriptTest, GetGameTime_ZeroAfterInitThenFollowsTheClampedFrameSteps)
{
    ASSERT_TRUE(Open("function Time() return GetGameTime() end\n"));
    // Time passes before Init, so the zero read afterwards shows that Init starts the clock again.
    CaptureStdoutOf([&] { Game->Update(0.05f); });
    Folder.WriteFile("game/level.xml", "<world/>");
    Folder.WriteFile("game/game.gml", "<Game name='t' initialLevel='game/level.xml'/>");
    CaptureStdoutOf([&] { Game->Init(CFile("game/game.gml")); });
    EXPECT_EQ(Script->CallFloatFunction("Time", CManagedPropertyArray()), 0.0f);
    // The step of 0.25 counts as 0.1 and the next 0.05 is taken whole, which gives 0.15 and not
    // 0.3.
    CaptureStdoutOf([&] { Game->Update(0.25f); });
    CaptureStdoutOf([&] { Game->Update(0.05f); });
    EXPECT_NEAR(Script->CallFloatFunction("Time", CManagedPropertyArray()), 0.15f, 1e-6f);
}
