/*
 * Opens small Lua scripts with the world and application registerers and checks what the scripts
 * get back, what is printed and what changes in the world. Except for level scripts loaded with
 * their level, a test opens its text through the fixture's Open, which appends a Lua helper named
 * Get, and the C++ Get then evaluates an expression through that helper. Results come back as a
 * count and the values, so "0:" means that a function returned nothing, while "1:nil" means it
 * returned one nil. The global functions read the framework's current world, which the tests set.
 */
#include "framework/core/WorldScriptRegisterer.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"

#include "support/ScriptRegisteringComponent.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A framework for the test's length; the scripts opened meanwhile reach it as CGameFramework::Game.
class WorldScriptFixture : public testing::Test
{
protected:
    WorldScriptFixture() : Game(NewTestFramework()) {}
    ~WorldScriptFixture() override
    {
        // The static pointer outlives the fixture, so clearing the member alone would leave this
        // test's framework reachable after the test has ended.
        Game = nullptr;
        CGameFramework::Game = nullptr;
    }

    // Opens the text with the registerer; every script gets Get(expr), tostring of the values of the expression
    // joined by commas ("" for none).
    bool Open(CScript& script, const std::string& text, ScriptRegisterer& registerer)
    {
        // The leading newline keeps the helper apart from the test's last line. select('#') counts
        // nils too, which the table's length would not do reliably, and tostring is needed because
        // table.concat refuses nil and booleans. For example, Get("nil, true") gives "2:nil,true".
        // An expression that does not compile makes loadstring return nil, and calling that is a
        // Lua error.
        std::string full = text + "\nfunction Get(e)\n"
                                  "  local n, v = (function(...) return select('#', ...), {...} end)"
                                  "(loadstring('return ' .. e)())\n"
                                  "  local t = {} for i = 1, n do t[i] = tostring(v[i]) end\n"
                                  "  return n .. ':' .. table.concat(t, ',')\n"
                                  "end\n";
        Resource.SetText(const_cast<char*>(full.data()), static_cast<unsigned int>(full.size()), false);
        return script.Open(&registerer, nullptr, Resource, "test.lua");
    }
    // A world the physics system has made a collision world for, as activation does.
    CPhysicsWorldBase* GiveCollisionWorld(CWorld& world)
    {
        // Null comes back when the framework has no physics system, so callers assert on the
        // result. Only the physics system's step of the activation is run; the world itself is not
        // activated and its objects stay as they are.
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        auto* physics = static_cast<CGameComponent_PhysicsSystem*>(found);
        if (!physics)
            return nullptr;
        physics->PreWorldActivate(world);
        return physics->GetWorld(world);
    }
    static std::string Get(CScript& script, const char* expression)
    {
        // Calls the Lua function that Open appended, so it works only on scripts opened through
        // Open, not on a level's own script.
        CManagedPropertyArray args;
        args.AddString(expression);
        return script.CallStringFunction("Get", args).c_str();
    }

    // Declared first and so destroyed last: the working folder is there before the framework is
    // made and outlasts it.
    CTempWorkingFolder Folder;
    CSmartPointer<CGameFramework> Game;
    CResourceObject_Script Resource{"test.lua"};
};
} // namespace

using WorldScript = WorldScriptFixture;

// [SECTION] The registerers

TEST_F(WorldScript, LevelScriptSelfIsTheLevelNameBesideTheWorldAndComponentFunctions)
{
    // Added before the load, because LoadWorld already opens the level script that ScriptName
    // names.
    Game->AddGameComponent(*new CScriptRegisteringComponent, CGameComponent::eScopeGame);
    // The world-object functions and globals come too: Spawn, MessageType and the script-object methods.
    Folder.WriteFile("levels/level01.lua", "function Show(o)\n"
                                           "  return type(Self) .. ':' .. Self .. ':' .. type(LevelExample) .. ':' ..\n"
                                           "         FromComponent() .. ':' .. Extra .. ':' .. type(Spawn) .. ':' ..\n"
                                           "         type(MessageType) .. ':' .. o:GetName()\n"
                                           "end\n");
    Folder.WriteFile("levels/level01.xml", "<world ScriptName=\"levels/level01.lua\"/>");
    CSmartPointer<CWorld> world(CWorld::LoadWorld(CFile("levels/level01.xml")));
    ASSERT_NE(world->GetScript(), nullptr);
    CSmartPointer<CWorldObject> lamp(new CWorldObject(CIndexedString(CString("lamp"), CIndexedString::NoNumber)));
    CManagedPropertyArray args;
    args.AddObject(lamp.Get());
    // Self is the script file's name without folder and extension, here "level01". FromComponent
    // and Extra supply "component" and "yes", and the final "lamp" shows that an object passed as
    // an argument arrives with its methods.
    EXPECT_EQ(world->GetScript()->CallStringFunction("Show", args),
              CString("string:level01:function:component:yes:function:table:lamp"));

    // Without a world there is no Self, and the world functions are there all the same.
    CWorldScriptRegisterer none(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", none));
    EXPECT_EQ(Get(script, "Self"), "1:nil");
    EXPECT_EQ(Get(script, "type(GetWorldMin)"), "1:function");
}

TEST_F(WorldScript, ApplicationScriptGetsTheWorldFunctionsWithOrWithoutAWorld)
{
    CAppScriptRegisterer app(Game.Get());
    CScript script;
    ASSERT_TRUE(Open(script, "", app));
    EXPECT_EQ(Get(script, "Self, type(GetWorldFileName), type(CloseUIScreen), type(Spawn), type(MessageType)"),
              "5:Game,function,function,function,table");
    // No value at all rather than nil or an empty string, which would read "1:nil" or "1:".
    EXPECT_EQ(Get(script, "GetWorldFileName()"), "0:");

    CSmartPointer<CWorld> world(new CWorld);
    // The file is never written: the function needs only the name the world carries, not a level
    // that can be read.
    world->SetFileSource(CFile("levels/level02.xml"));
    Game->SetCurrentWorld(world.Get());
    CScript withWorld;
    ASSERT_TRUE(Open(withWorld, "", app));
    EXPECT_EQ(Get(withWorld, "Self, GetWorldFileName()"), "2:Game,levels/level02.xml");
}

// [SECTION] The world's functions

TEST_F(WorldScript, GlobalFunctionsAnswerOnlyWithACurrentWorld)
{
    CWorldScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", registerer));
    std::string out = CaptureStdoutOf([&] { EXPECT_EQ(Get(script, "LevelExample()"), "0:"); });
    EXPECT_EQ(out, "LUA: LevelExample command invoked\n");
    struct Case
    {
        const char* Call;
        const char* WithoutWorld;
        const char* WithWorld;
    } const cases[] = {
        {"GetWorldMin()", "0:", "3:-1,-2,0.5"},
        {"GetWorldMax()", "0:", "3:4,5,6"},
        {"GetWorldFileName()", "0:", "1:levels/level03.xml"},
        {"CloseUIScreen('x')", "0:", "0:"},
    };
    // The same script runs the table twice, before and after a current world is set. That shows
    // the functions look the world up on each call instead of keeping what they found when the
    // script was opened.
    for (const Case& c : cases)
        EXPECT_EQ(Get(script, c.Call), c.WithoutWorld) << c.Call;

    Folder.WriteFile("levels/level03.xml", "<world/>");
    CSmartPointer<CWorld> world(CWorld::LoadWorld(CFile("levels/level03.xml")));
    CWorldObject* a = new CWorldObject(CIndexedString(CString("a"), CIndexedString::NoNumber));
    // The two boxes are chosen so that neither gives the world's corners alone. The minimum (-1,
    // -2, 0.5) takes X and Z from a and Y from b; the maximum (4, 5, 6) takes Y from a and X and Z
    // from b.
    a->SetBounds(C3DBox(C3DVector(-1, 0, 0.5f), C3DVector(1, 5, 2)));
    CWorldObject* b = new CWorldObject(CIndexedString(CString("b"), CIndexedString::NoNumber));
    b->SetBounds(C3DBox(C3DVector(0, -2, 1), C3DVector(4, 0, 6)));
    world->InternalAddObject(*a, false);
    world->InternalAddObject(*b, false);
    world->CalculateBounds();
    Game->SetCurrentWorld(world.Get());
    for (const Case& c : cases)
        EXPECT_EQ(Get(script, c.Call), c.WithWorld) << c.Call;
}

TEST_F(WorldScript, AddObjectActivatesTheObjectInTheWorldOnly)
{
    CWorldScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", registerer));
    CSmartPointer<CWorld> world(new CWorld);
    // Held here as well, so the objects exist before any world has them and the checks can still
    // use them afterwards.
    CSmartPointer<CWorldObject> lamp(new CWorldObject(CIndexedString(CString("lamp"), CIndexedString::NoNumber)));
    CSmartPointer<CWorldObject> other(new CWorldObject(CIndexedString(CString("other"), CIndexedString::NoNumber)));
    script.SetGlobal("W", world.Get());
    script.SetGlobal("Lamp", lamp.Get());
    script.SetGlobal("Other", other.Get());

    // Called on something that is not a world, or without an object: nothing happens.
    EXPECT_EQ(Get(script, "Other:AddObject(Lamp)"), "0:");
    std::string out = CaptureStdoutOf([&] { EXPECT_EQ(Get(script, "W:AddObject()"), "0:"); });
    EXPECT_EQ(out, "lua error - argument index out of bounds\n");
    EXPECT_EQ(lamp->GetWorld(), nullptr);
    EXPECT_TRUE(world->GetObjects().empty());

    EXPECT_EQ(Get(script, "W:AddObject(Lamp)"), "0:");
    EXPECT_EQ(lamp->GetWorld(), world.Get());
    ASSERT_EQ(world->GetObjects().size(), 1u);
    EXPECT_EQ(world->GetObjects()[0].Get(), lamp.Get());

    // An object already in a world stays where it is.
    out = CaptureStdoutOf([&] { Get(script, "W:AddObject(Lamp)"); });
    EXPECT_EQ(out, "WARNING: AddObject(): 'lamp' is in a world already\n");
    EXPECT_EQ(world->GetObjects().size(), 1u);
}

// [SECTION] Ray casts

namespace
{
// A physics element that is one axis-aligned box.
CPhysicsElement_Simple* MakeBoxElement(const C3DBox& box)
{
    auto* element = new CPhysicsElement_Simple;
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(box));
    return element;
}

} // namespace

// The script passes start, end, the half size of the swept box, then optionally an object to
// ignore and a group name, and gets a hit flag and the fraction of the way. Being in the requested
// group makes up for not blocking, but not for moving: a floor that is not static is passed over
// even in its group. Group names are compared with their letter case.
TEST_F(WorldScript, RayCastTakesTheFirstStaticHitThatBlocksOrIsInTheGroup)
{
    CWorldScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", registerer));
    CSmartPointer<CWorld> world(new CWorld);
    CPhysicsWorldBase* physicsWorld = GiveCollisionWorld(*world);
    ASSERT_NE(physicsWorld, nullptr);

    // Two floors under the ray from (0, 0, 10) to (0, 0, -10): the upper one's top at 0, the lower one's at -2. A
    // box of half size 0.5 touches them at the fractions 0.475 and 0.575.
    struct CFloor
    {
        CWorldObject* Object;
        CObjectComponent_Physics* Physics;
    };
    // InternalAddObject does not activate the object, so its element is put into the collision
    // world by hand here. The name also becomes a Lua global, which lets a case pass Upper as the
    // object to ignore or call RayCast on it.
    auto makeFloor = [&](const char* name, float top) {
        auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
        auto* physics = new CObjectComponent_Physics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
        auto* element = MakeBoxElement(C3DBox(C3DVector(-5, -5, top - 1), C3DVector(5, 5, top)));
        physics->SetPhysicsElement(element);
        object->AddObjectComponent(*physics, true);
        world->InternalAddObject(*object, false);
        physicsWorld->AddElement(*element);
        script.SetGlobal(name, object);
        return CFloor{object, physics};
    };
    // The ray is 20 long. The box's centre stops 0.5 above a floor's top, so the upper floor is
    // met at height 0.5, (10 - 0.5) / 20 = 0.475, and the lower one at height -1.5, (10 + 1.5) /
    // 20 = 0.575. A result of 0.575 therefore means that the upper floor was passed over.
    const CFloor upper = makeFloor("Upper", 0.0f);
    const CFloor lower = makeFloor("Lower", -2.0f);
    script.SetGlobal("W", world.Get());

    struct Case
    {
        const char* Label;
        const char* UpperXml; // the upper floor's component element
        bool UpperTransient;
        const char* Call;
        const char* Result;
    } const cases[] = {
        {"static and blocking", "<c/>", false, "W:RayCast(0,0,10, 0,0,-10, 0.5)", "2:true,0.475"},
        {"not blocking", "<c><Flags blocking='false'/></c>", false, "W:RayCast(0,0,10, 0,0,-10, 0.5)",
         "2:true,0.575"},
        {"not blocking, in the group asked for", "<c><Flags blocking='false'/><PhysicsGroup name='Water'/></c>", false,
         "W:RayCast(0,0,10, 0,0,-10, 0.5, nil, 'Water')", "2:true,0.475"},
        {"the group in other letter case", "<c><Flags blocking='false'/><PhysicsGroup name='Water'/></c>", false,
         "W:RayCast(0,0,10, 0,0,-10, 0.5, nil, 'water')", "2:true,0.575"},
        {"moving", "<c><Flags Static='false'/></c>", false, "W:RayCast(0,0,10, 0,0,-10, 0.5)", "2:true,0.575"},
        {"moving, in the group", "<c><Flags Static='false'/><PhysicsGroup name='Water'/></c>", false,
         "W:RayCast(0,0,10, 0,0,-10, 0.5, nil, 'Water')", "2:true,0.575"},
        {"ignored", "<c/>", false, "W:RayCast(0,0,10, 0,0,-10, 0.5, Upper)", "2:true,0.575"},
        {"transient", "<c/>", true, "W:RayCast(0,0,10, 0,0,-10, 0.5)", "2:true,0.575"},
        {"passing beside both", "<c/>", false, "W:RayCast(20,0,10, 20,0,-10, 0.5)", "2:false,0"},
        {"called on a floor", "<c/>", false, "Upper:RayCast(0,0,10, 0,0,-10, 0.5)", "0:"},
    };
    for (const Case& c : cases)
    {
        // Back to a static, blocking floor outside every group, then the case's XML.
        upper.Physics->ReadFromXML(*Parse("<c><Flags Static='true'/><PhysicsGroup name=''/></c>"));
        // Read over the reset state, so a case's outcome does not depend on the case before it.
        upper.Physics->ReadFromXML(*Parse(c.UpperXml));
        upper.Object->SetTransient(c.UpperTransient);
        EXPECT_EQ(Get(script, c.Call), c.Result) << c.Label;
    }
    upper.Object->SetTransient(false);

    // Nothing blocks: false and 0.
    lower.Physics->ReadFromXML(*Parse("<c><Flags blocking='false'/></c>"));
    upper.Physics->ReadFromXML(*Parse("<c><Flags blocking='false'/></c>"));
    EXPECT_EQ(Get(script, "W:RayCast(0,0,10, 0,0,-10, 0.5)"), "2:false,0");

    // A world the physics system has no collision world for gets no answer.
    CSmartPointer<CWorld> unknown(new CWorld);
    script.SetGlobal("Unknown", unknown.Get());
    // No values, unlike the "2:false,0" of a cast that ran and hit nothing.
    EXPECT_EQ(Get(script, "Unknown:RayCast(0,0,10, 0,0,-10, 0.5)"), "0:");
}

TEST_F(WorldScript, FunctionsTakeNilAndWrongTypesQuietlyWithoutChangingTheWorld)
{
    CWorldScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", registerer));
    CSmartPointer<CWorld> world(new CWorld);
    ASSERT_NE(GiveCollisionWorld(*world), nullptr);
    // With a current world the global functions below get past their no-world answer and handle
    // the odd arguments for real.
    Game->SetCurrentWorld(world.Get());
    script.SetGlobal("W", world.Get());
    CaptureStdoutOf([&] {
        // The methods are fetched from W's metatable so they can also be called with something
        // other than a world as self. table.maxn gives 10 although the first entry is nil, where
        // the length operator could stop short. The nine values after W fill RayCast's whole
        // parameter list; with i = 2 and j = 3 the start is (5, -1e300, 5). AddObject gets the
        // same values, among them the world itself.
        ASSERT_TRUE(script.LoadString(R"lua(
          local odd = {nil, 5, -1e300, 0/0, 'text', {}, true, W, print, newproxy()}
          for _, name in ipairs({'RayCast', 'AddObject'}) do
            local method = getmetatable(W)[name] or getmetatable(W).__index[name]
            for i = 1, table.maxn(odd) do
              for j = 1, table.maxn(odd) do
                method(odd[i], odd[j])
                method(W, odd[i], odd[j], odd[i], odd[j], odd[i], odd[j], odd[i], odd[j], odd[i])
              end
            end
          end
          for _, name in ipairs({'LevelExample', 'GetWorldMin', 'GetWorldMax', 'GetWorldFileName', 'CloseUIScreen'}) do
            for i = 1, table.maxn(odd) do _G[name](odd[i], odd[i]) end
          end
        )lua"));
    });
    EXPECT_TRUE(world->GetObjects().empty());
}

// [SECTION] A level script that reloads its own world

TEST_F(WorldScript, LevelScriptReloadingItsOwnWorldFinishesItsCallOnTheScriptItStartedIn)
{
    Folder.WriteFile("levels/reload.lua", "print('reload: loaded')\n"
                                          "function Reload(w, text)\n"
                                          "  w:ReadXmlFromString(text)\n"
                                          "  print('reload: call finished')\n"
                                          "  return 'done'\n"
                                          "end\n");
    Folder.WriteFile("levels/reload.xml", "<world ScriptName=\"levels/reload.lua\"/>");
    // The first text leaves the world without a script while its old one is still running; the
    // second makes it open the same file again.
    const struct
    {
        const char* level;
        bool scripted;
    } cases[] = {{"<world/>", false}, {"<world ScriptName='levels/reload.lua'/>", true}};
    for (const auto& c : cases)
    {
        CSmartPointer<CWorld> world;
        // Output of this first load is captured apart, so a "reload: loaded" found in the later
        // log can only come from the reload.
        CaptureStdoutOf([&] { world = CWorld::LoadWorld(CFile("levels/reload.xml")); });
        // Taken before the call, because GetScript gives a different script or null afterwards.
        // The pointer is not used again once the call has returned.
        CScript* running = world->GetScript();
        ASSERT_NE(running, nullptr);
        CManagedPropertyArray args;
        args.AddObject(world.Get());
        args.AddString(c.level);
        CString result;
        const std::string log = CaptureStdoutOf([&] { result = running->CallStringFunction("Reload", args); });
        EXPECT_EQ(result, CString("done")) << c.level;
        EXPECT_NE(log.find("reload: call finished"), std::string::npos) << log;
        if (c.scripted)
        {
            // The level has a fresh script of its own, opened while the old one still ran.
            EXPECT_NE(log.find("reload: loaded"), std::string::npos) << log;
            ASSERT_NE(world->GetScript(), nullptr);
            EXPECT_TRUE(world->GetScript()->DoesFunctionExist("Reload"));
        }
        else
            EXPECT_EQ(world->GetScript(), nullptr);
    }
}

TEST_F(WorldScript, AnObjectWithABoxPrimitiveStopsTheScriptAndObjectRayCasts)
{
    CWorldScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(Open(script, "", registerer));
    CSmartPointer<CWorld> world(new CWorld);
    world->SetGame(Game.Get());
    ASSERT_NE(GiveCollisionWorld(*world), nullptr);

    // Read from XML and activated like any level object: nothing is handed its element by hand.
    auto* object = new CWorldObject(CIndexedString(CString("Floor"), CIndexedString::NoNumber));
    auto* physics = new CObjectComponent_Physics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
    // Position is the box's lowest corner, not its centre: the box spans (-5, -5, -1) to (5, 5,
    // 0), so its top is at 0 and the half-size 0.5 cast meets it at 0.475. Taken as a centre, the
    // top would be at -0.5 and the result 0.5.
    physics->ReadFromXML(*Parse("<c><Primitives><Box><Position x='-5' y='-5' z='-1'/><Size x='10' y='10' z='1'/>"
                                "</Box></Primitives></c>"));
    object->AddObjectComponent(*physics, true);
    world->AddObject(*object, true);
    script.SetGlobal("W", world.Get());

    EXPECT_EQ(Get(script, "W:RayCast(0,0,10, 0,0,-10, 0.5)"), "2:true,0.475");
    CRayCastResult result;
    // The object's own cast takes no half size, so the bare ray meets the top after 10 of its 20
    // units, at 0.5.
    EXPECT_TRUE(object->RayCast(C3DVector(0, 0, 10), C3DVector(0, 0, -10), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.5f);
    world->DeleteAllObjects();
}
