// The methods every script object answers, the globals of an object's script and the world-object iterator, each
// driven through Lua.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/WorldObjectScriptRegisterer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Message_Activate.h"
#include "framework/math/Quaternion.h"
#include "framework/worldobjects/WorldObject_Group.h"

#include "ScriptTestSupport.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Runs Lua snippets inside scripted world objects and compares what they return, or what they
// change on the C++ side, with fixed expectations. MakeScripted puts an object with a script
// component named Brain into the test world, Run executes statements in that script, and Eval
// turns the results of an expression into text, joined by commas and empty when nothing is
// returned. Globals set in one step stay in the script for the next, so the order of steps
// matters. Tests that delete objects or worlds look for them afterwards through weak pointers.
struct ExpressionCase
{
    const char* Expression;
    const char* Expected;
};

// The cases run in list order on the same object, so a row that returns nothing can prepare the
// next: SetPosition expects an empty text and the row after it reads the new position.
template <class Object>
void ExpectAll(Object* object, std::initializer_list<ExpressionCase> cases)
{
    for (const ExpressionCase& c : cases)
        EXPECT_EQ(ScriptWorldFixture::Eval(object, c.Expression), c.Expected) << c.Expression;
}

template <class T>
T* Attach(CWorldObjectBase* object, const char* name)
{
    auto* component = new T(CIndexedString(CString(name), CIndexedString::NoNumber));
    object->AddObjectComponent(*component, true);
    return component;
}
} // namespace

using WorldObjectScript = ScriptWorldFixture;

// The map numbers the eight message classes 0 to 7 in alphabetical order and leaves their base
// class out, so looking that up yields nil.
TEST_F(WorldObjectScript, GlobalsNameTheObjectAndMapMessageClasses)
{
    CWorldObject* guard = MakeScripted("Guard", "Loaded = true");
    ExpectAll(guard, {{"SelfName", "Guard"},
                      {"Self:GetObjectComponentByName('Brain'):GetOwner() == Self", "true"},
                      {"type(WorldObjectIterator)", "function"},
                      {"MessageType.CMessage_Activate, MessageType.CMessage_AttackTarget", "0,1"},
                      {"MessageType.CMessage_Deactivate, MessageType.CMessage_Network", "2,3"},
                      {"MessageType.CMessage_Order, MessageType.CMessage_PlayerInteraction", "4,5"},
                      {"MessageType.CMessage_SetPhysicsData, MessageType.CMessage_SetTarget", "6,7"},
                      {"tostring(MessageType.CMessageBase)", "nil"}});
}

TEST_F(WorldObjectScript, TransformMethods)
{
    CWorldObject* guard = MakeScripted("Guard", "Loaded = true");
    CWorldObject* other = MakeScripted("Other", "Loaded = true");
    other->SetPosition(C3DVector(1, 2, 2));
    guard->GetScript()->SetGlobal("Other", other);
    guard->SetPosition(C3DVector(0, 0, 5));
    // SetPosition with two numbers keeps the height, here 5. From the origin to (1, 2, 2) the
    // distance is the root of 1 + 4 + 4, so 3, and Distance2 gives the square, 9. Given three
    // numbers instead of an object, Distance returns nothing.
    ExpectAll(guard, {{"Self:GetPosition()", "0,0,5"},
                      {"Self:SetPosition(1, 2)", ""},
                      {"Self:GetPosition()", "1,2,5"},
                      {"Self:SetPosition(0, 0, 0)", ""},
                      {"Self:Distance(Other), Self:Distance2(Other)", "3,9"},
                      {"Self:Distance(1, 2, 2)", ""},
                      {"Self:GetName(), Self:GetWorld() ~= nil", "Guard,true"},
                      {"Self:GetFacing()", "1,0,0"}});

    // Bounds from (0, 0, 0) to (2, 4, 6): the centre.
    guard->SetDisableBoundsCalculation(true);
    guard->SetBounds(C3DBox(C3DVector(0, 0, 0), C3DVector(2, 4, 6)));
    ExpectAll(guard, {{"Self:GetPosition(true)", "1,2,3"}});

    // A quarter turn about z takes the default facing (1, 0, 0) to (0, 1, 0). The rounded pi
    // leaves a tiny remainder on x, hence the tolerance below.
    guard->SetRotation(CQuaternion(C3DVector(0, 0, 1), 3.14159265f / 2));
    const std::string facing = Eval(guard, "Self:GetFacing()");
    float x = 1, y = 0, z = 1;
    ASSERT_EQ(std::sscanf(facing.c_str(), "%f,%f,%f", &x, &y, &z), 3) << facing;
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 1.0f, 1e-6f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
}

TEST_F(WorldObjectScript, PhysicsMethodsNeedTheirComponent)
{
    CWorldObject* bare = MakeScripted("Bare", "Loaded = true");
    CWorldObject* body = MakeScripted("Body", "Loaded = true");
    CWorldObject* simple = MakeScripted("Simple", "Loaded = true");
    auto* physics = Attach<CObjectComponent_Physics>(body, "Physics");
    auto* mover = Attach<CObjectComponent_SimplePhysics>(simple, "Mover");
    // A height other than 0 lets the checks below tell the two defaults for z apart.
    body->SetPosition(C3DVector(0, 0, 7));
    physics->SetCurrentVelocity(C3DVector(1, 2, 3));

    ExpectAll(bare, {{"Self:GetVelocity()", ""}, {"Self:SetVelocity(1, 2)", ""}, {"Self:MovePosition(1, 1)", ""}});
    // SetVelocity writes the desired velocity, GetVelocity reads the current one. The facing
    // 0.6,0.8,0 is the desired (3, 4, 0) divided by its length of 5, so it does not come from the
    // current (1, 2, 3).
    ExpectAll(body, {{"Self:GetVelocity()", "1,2,3"},
                     {"Self:SetVelocity(3, 4)", ""},
                     {"Self:GetFacing(true)", "0.6,0.8,0"},
                     {"Self:MovePosition(5, 6)", ""},
                     {"Self:ApplyForce(1, 1, 1)", ""}});
    EXPECT_EQ(physics->GetDesiredVelocity(), C3DVector(3, 4, 0)); // z defaults to 0, not the height
    EXPECT_TRUE(physics->IsMoveTargetSet());
    EXPECT_EQ(physics->GetMoveTarget(), C3DVector(5, 6, 7)); // z defaults to the height

    ExpectAll(simple, {{"Self:ApplyForce(1, 2)", ""}, {"Self:ApplyForce(0, 0, 3)", ""}});
    ASSERT_EQ(mover->GetInstantaneousForces().size(), 2u);
    // The two forces are queued separately. Their sum, (1, 2, 0) + (0, 0, 3), also shows that a
    // missing z counts as 0.
    EXPECT_EQ(mover->GetInstantaneousForces()[0] + mover->GetInstantaneousForces()[1], C3DVector(1, 2, 3));
    ExpectAll(simple, {{"Self:ResetPhysics()", ""}});
    EXPECT_TRUE(mover->GetInstantaneousForces().empty());
}

// A Lua number becomes an int property when it is whole, as with 3, and a float one otherwise, as
// with 3.5. Nil is stored as an object property without an object, so the entry still exists.
TEST_F(WorldObjectScript, PropertiesKeepTheTypeOfTheirValue)
{
    CWorldObject* guard = MakeScripted("Guard", "Loaded = true");
    Run(guard, "Self:SetObjectProperty('i', 3) Self:SetObjectProperty('f', 3.5) Self:SetObjectProperty('s', 'x') "
               "Self:SetObjectProperty('b', true) Self:SetObjectProperty('o', Self) Self:SetObjectProperty('n', nil)");
    struct Case
    {
        const char* Name;
        EPropertyType Type;
    };
    for (const Case& c : {Case{"i", PropertyType_Int}, Case{"f", PropertyType_Float}, Case{"s", PropertyType_String},
                          Case{"b", PropertyType_Bool}, Case{"o", PropertyType_Object}, Case{"n", PropertyType_Object}})
    {
        const CProperty* property =
            guard->GetProperties().GetProperty(CIndexedString(CString(c.Name), CIndexedString::NoNumber));
        ASSERT_NE(property, nullptr) << c.Name;
        EXPECT_EQ(property->GetType(), c.Type) << c.Name;
    }
    // A vector property comes back to Lua as three separate numbers.
    const CProperty_Vector vector(C3DVector(1, 2, 3));
    guard->GetProperties().SetProperty(CIndexedString(CString("v"), CIndexedString::NoNumber), &vector);
    ExpectAll(guard, {{"Self:GetObjectProperty('i'), Self:GetObjectProperty('f')", "3,3.5"},
                      {"Self:GetObjectProperty('s'), Self:GetObjectProperty('b')", "x,true"},
                      {"Self:GetObjectProperty('o') == Self, tostring(Self:GetObjectProperty('n'))", "true,nil"},
                      {"Self:GetObjectProperty('v')", "1,2,3"},
                      {"Self:GetObjectProperty('absent')", ""}});
}

TEST_F(WorldObjectScript, SendMessageCreatesOnlyMessageClasses)
{
    CWorldObject* door = MakeScripted("Door", "Got = '' function HandleMessage(name) Got = Got .. name .. ';' end");
    const int worldObjects = Class_CWorldObject.GetInstanceCounter();
    const std::string output = CaptureStdoutOf([&] {
        // The pattern below has to match the whole of Got, so it also proves that this is the only
        // one of the three sends to arrive.
        Run(door, "Self:SendMessage('CMessage_Activate', 'Brain')");
        Run(door, "Self:SendMessage('CWorldObject')");
        Run(door, "Self:SendMessage('NoSuchClass')");
    });
    // A message of the class (sent messages are kept for the next send of their class, so the number is that of
    // whichever was made first).
    EXPECT_THAT(Eval(door, "Got"), testing::MatchesRegex("CMessage_Activate_[0-9]+;"));
    EXPECT_EQ(Class_CWorldObject.GetInstanceCounter(), worldObjects); // nothing made of a non-message class
    EXPECT_NE(output.find("ERROR: CreateClassFromName(): 'NoSuchClass' not found."), std::string::npos) << output;
}

// Class queries accept base classes: asking for CObjectComponentBase finds Brain, which was added
// before Body. A known class without a component gives nil, while an unknown class name gives no
// value. Lua's tostring rejects a call without an argument, so the text nil proves that a nil was
// returned.
TEST_F(WorldObjectScript, ComponentAndClassQueries)
{
    CWorldObject* guard = MakeScripted("Guard", "Loaded = true");
    Attach<CObjectComponent_Physics>(guard, "Body");
    ExpectAll(guard, {{"Self:IsA('CWorldObjectBase'), Self:IsA('CWorldObject'), Self:IsA('CWorld')", "true,true,false"},
                      {"Self:HasObjectComponent('CObjectComponent_Physics')", "true"},
                      {"Self:HasObjectComponent('CObjectComponent_Health')", "false"},
                      {"Self:GetObjectComponent('CObjectComponentBase'):GetName()", "Brain"},
                      {"tostring(Self:GetObjectComponent('CObjectComponent_Health'))", "nil"},
                      {"Self:GetObjectComponentByName('Body'):GetName()", "Body"},
                      {"tostring(Self:GetObjectComponentByName('Missing'))", "nil"},
                      {"Self:GetTemplateName()", ""}});
    // A class name that nobody has: false or nothing, and the class manager's report.
    const std::string output = CaptureStdoutOf([&] {
        EXPECT_EQ(Eval(guard, "Self:IsA('Nope'), Self:HasObjectComponent('Nope')"), "false,false");
        EXPECT_EQ(Eval(guard, "Self:GetObjectComponent('Nope')"), "");
    });
    EXPECT_NE(output.find("WARNING: GetClassFromName(): 'Nope' not found."), std::string::npos) << output;
}

// Both calls come from the very script they would take down, so they only leave a request that the
// world's next update carries out. Asking for destruction twice must still delete the object once.
TEST_F(WorldObjectScript, DestroyOnlyQueuesAndDestroyScriptDefers)
{
    CWorldObject* doomed = MakeScripted("Doomed", "Loaded = true");
    CWorldObject* tamed = MakeScripted("Tamed", "Loaded = true");
    CWeakPointer<CWorldObjectBase> watch(doomed);
    Run(doomed, "Self:Destroy() Self:Destroy()");
    Run(tamed, "Self:DestroyScript()");
    EXPECT_NE(watch.Get(), nullptr);
    EXPECT_EQ(doomed->GetWorld(), TheWorld);
    EXPECT_NE(tamed->GetObjectComponent(Class_CObjectComponent_Script), nullptr);
    TheWorld->Update(0.1f);
    // The raw pointer to this object dangles from here on, so only the weak pointer may be asked.
    // The other object lost just its script and can still be used directly.
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(tamed->GetObjectComponent(Class_CObjectComponent_Script), nullptr);
}

// A script that owns its own object or its component is closed while they are destroyed with the world: letting go of
// them then deletes neither a second time. A world cannot be owned: the framework owns it outright, and a script that
// let go of it while its object is deleted in the world's update would delete the world under that update.
TEST_F(WorldObjectScript, AScriptOwningWhatDestroysItLetsGoWithoutDeletingItAgain)
{
    for (const char* owned : {"Self", "Self:GetObjectComponentByName('Brain')"})
    {
        SCOPED_TRACE(owned);
        // The fixture's world is set aside for a temporary one, because each round has to delete a
        // world and the fixture still needs its own afterwards.
        CWorld* const kept = TheWorld;
        TheWorld = new CWorld;
        CGameFramework::Game->SetCurrentWorld(TheWorld);
        TheWorld->OnBeginPlay();
        CWorldObject* owner = MakeScripted("Owner", std::string(owned) + ":SetOwned() Owned = true");
        EXPECT_EQ(Eval(owner, "Owned"), "true");
        CWeakPointer<CWorldObject> watched(owner);
        // The kept world becomes current again before the temporary one is deleted, so the
        // framework is not left pointing at a deleted world.
        CGameFramework::Game->SetCurrentWorld(kept);
        delete TheWorld;
        TheWorld = kept;
        EXPECT_EQ(watched.Get(), nullptr);
    }

    CLogLines log;
    CWorldObject* owner = MakeScripted("WorldOwner", "Self:GetWorld():SetOwned() Self:Destroy()");
    CWeakPointer<CWorldObject> watched(owner);
    CWeakPointer<CWorld> world(TheWorld);
    TheWorld->Update(0.1f);
    EXPECT_EQ(watched.Get(), nullptr);
    EXPECT_EQ(world.Get(), TheWorld);
    EXPECT_TRUE(log.Contains("WARNING: SetOwned: a script cannot own a world\n")) << log.Text;
}

TEST_F(WorldObjectScript, SpawnObjectAndXmlStrings)
{
    CTempWorkingFolder folder;
    folder.WriteFile("objects/crate.obx", "<object class=\"CWorldObject\"><Position x=\"9\" y=\"9\" z=\"9\"/></object>");
    CWorldObject* spawner = MakeScripted("Spawner", "Loaded = true");
    Run(spawner, "World = Self:GetWorld()");
    // Called on a plain object, SpawnObject returns nothing and, as the count of crates below
    // confirms, makes nothing. On a world, a missing file gives nothing either.
    ExpectAll(spawner, {{"Self:SpawnObject('objects/crate.obx', 1, 2)", ""},
                        {"World:SpawnObject('objects/missing.obx', 1, 2)", ""}});
    // The given coordinates win over the position 9, 9, 9 in the file.
    Run(spawner, "Crate = World:SpawnObject('objects/crate.obx', 1, 2, 3, false, false)");
    ExpectAll(spawner, {{"Crate:GetPosition()", "1,2,3"}, {"Crate:GetTemplateName():match('objects/crate.obx$')",
                                                         "objects/crate.obx"}});
    // Without a height z is 0, and without the two flags the object is transient, unlike Crate,
    // which was spawned with both false.
    Run(spawner, "Loose = World:SpawnObject('objects/crate.obx', 4, 5)");
    ExpectAll(spawner, {{"Loose:GetPosition()", "4,5,0"}});
    size_t crates = 0;
    // Slots of the world can be empty, and objects without a template, such as the spawner, are
    // not crates.
    for (const auto& entry : TheWorld->GetObjects())
        if (entry && entry->GetTemplate())
        {
            ++crates;
            EXPECT_EQ(entry->IsTransient(), entry->GetPosition() == C3DVector(4, 5, 0));
        }
    EXPECT_EQ(crates, 2u);

    // Written out and read back into another object: the position travels.
    Run(spawner, "Text = Crate:WriteXmlToString() Self:ReadXmlFromString(Text)");
    EXPECT_NE(Eval(spawner, "Text").find("<object"), std::string::npos);
    ExpectAll(spawner, {{"Self:GetPosition()", "1,2,3"}});
    CaptureStdoutOf([&] { Run(spawner, "Self:ReadXmlFromString('not xml')"); });
    ExpectAll(spawner, {{"Self:GetPosition()", "1,2,3"}});

    // Reading its own element again from inside its script must not close the running script.
    const std::string output = CaptureStdoutOf([&] {
        // Still is assigned by the same script after the read, so it is set only if that script
        // keeps running.
        Run(spawner, "Self:ReadXmlFromString(Self:WriteXmlToString()) Still = 'running'");
    });
    EXPECT_NE(output.find("is running and is not reopened"), std::string::npos) << output;
    ExpectAll(spawner, {{"Still", "running"}});
}

TEST_F(WorldObjectScript, CallScriptFunctionPassesTheRestOfTheArguments)
{
    CWorldObject* caller = MakeScripted("Caller", "Loaded = true");
    // Joining the arguments makes their order, values and the passed object readable from one
    // text: 2, y and the caller give 2yCaller. The later call to an undefined function leaves that
    // text alone.
    CWorldObject* callee = MakeScripted("Callee", "function Check(a, b, o) Seen = a .. b .. o:GetName() return a == 1 end");
    caller->GetScript()->SetGlobal("Callee", callee);
    ExpectAll(caller, {{"Callee:CallScriptFunction('Check', 1, 'x', Self)", "true"},
                       {"Callee:CallScriptFunction('Check', 2, 'y', Self)", "false"},
                       {"Callee:CallScriptFunction('Undefined')", "false"}});
    EXPECT_EQ(Eval(callee, "Seen"), "2yCaller");
    // With the script component gone the call returns nothing at all, where an undefined function
    // gave false.
    callee->RemoveObjectComponent(*ScriptComponentOf(callee), true);
    ExpectAll(caller, {{"Callee:CallScriptFunction('Check', 1, 'x', Self)", ""}});
}

// What counts is that the program survives: pcall absorbs Lua errors from the odd arguments. The
// bare call without arguments has no pcall, so there a method must not even raise an error.
TEST_F(WorldObjectScript, EveryMethodSurvivesNilWrongTypesAndMissingArguments)
{
    CWorldObject* guard = MakeScripted("Guard", "Loaded = true");
    Attach<CObjectComponent_SimplePhysics>(guard, "Body");
    CaptureStdoutOf([&] {
        // The list starts with nil, which makes Lua's length operator unreliable, so table.maxn
        // supplies the upper bound of 8. That gives 64 pairs with two calls each, once with an odd
        // value in the place of Self and once behind it. DestroyScript is not skipped: it waits
        // for a world update, which this test does not run.
        Run(guard, R"lua(
          local methods = getmetatable(Self)
          local odd = {nil, 5, 'text', {}, true, Self, Self:GetObjectComponentByName('Brain'), print}
          for name, method in pairs(methods) do
            if type(method) == 'function' and name ~= '__gc' and name ~= 'SetOwned' and name:sub(1, 2) ~= '__'
               and name ~= 'Destroy' then
              method()
              for i = 1, table.maxn(odd) do
                for j = 1, table.maxn(odd) do
                  local a, b = odd[i], odd[j]
                  pcall(method, a, b)
                  pcall(method, Self, a, b, a, b)
                end
              end
            end
          end
        )lua");
    });
    EXPECT_EQ(guard->GetWorld(), TheWorld);
}

TEST_F(WorldObjectScript, IteratorSkipsEmptySlotsAndSurvivesChangesToTheWorld)
{
    CWorldObject* a = MakeScripted("A", "Loaded = true");
    CWorldObject* gone = MakeScripted("Gone", "Loaded = true");
    MakeScripted("C", "Loaded = true");
    TheWorld->RemoveObject(*gone, true, false);
    // Eval takes an expression, so the loop is wrapped in a function that is called on the spot.
    // AC means that the slot of the removed object was passed over without ending the loop.
    ExpectAll(a, {{"(function() local s = '' for o in WorldObjectIterator() do s = s .. o:GetName() end "
                   "return s end)()",
                   "AC"}});

    // Objects added during the loop are reached, removed ones are not.
    CTempWorkingFolder folder;
    folder.WriteFile("crate.obx", "<object class=\"CWorldObject\"/>");
    // The first round adds a crate, so the loop counts A, C and the crate: 3.
    Run(a, "World = Self:GetWorld() Count = 0 "
           "for o in WorldObjectIterator() do Count = Count + 1 "
           "  if Count == 1 then World:SpawnObject('crate.obx', 0, 0) end end");
    ExpectAll(a, {{"Count", "3"}});

    // The world going away mid-loop ends the loop.
    CWorld* doomed = new CWorld;
    // This script belongs to an object in the fixture's world, so it outlasts the deletion of the
    // other world.
    CScript* script = a->GetScript();
    CGameFramework::Game->SetCurrentWorld(doomed);
    doomed->AddObject(*new CWorldObject(CIndexedString(CString("X"), CIndexedString::NoNumber)), true);
    doomed->AddObject(*new CWorldObject(CIndexedString(CString("Y"), CIndexedString::NoNumber)), true);
    // First keeps the name as text, not the object, so it can be read after X is gone. The
    // iterator still has Y ahead of it when the world is deleted.
    ASSERT_TRUE(script->LoadString("Next = WorldObjectIterator() First = Next():GetName()"));
    delete doomed;
    EXPECT_EQ(Eval(script, "First, Next()"), "X");
    // A forced collection cleans up what Lua no longer uses at a point where the objects of the
    // deleted world are already gone.
    ASSERT_TRUE(script->LoadString("collectgarbage('collect')"));

    // Without a current world nothing is yielded.
    EXPECT_EQ(Eval(script, "WorldObjectIterator()()"), "");
    CGameFramework::Game->SetCurrentWorld(TheWorld);
}

TEST_F(WorldObjectScript, GroupMethodsWorkOnGroupsOnly)
{
    auto* group = new CWorldObject_Group(CIndexedString(CString("Lanterns"), CIndexedString::NoNumber));
    TheWorld->AddObject(*group, true);
    CWorldObject* keeper = MakeScripted("Keeper", "Loaded = true");
    CWorldObject* a = MakeScripted("A", "Loaded = true");
    CWorldObject* b = MakeScripted("B", "Loaded = true");
    CScript* script = keeper->GetScript();
    script->SetGlobal("Group", group);
    script->SetGlobal("A", a);
    script->SetGlobal("B", b);
    // Without an index an object goes to the end, with one it goes to that place, so adding A and
    // then B at 0 gives B, A. Indexes start at 0; 2 and -1 lie outside and return nothing.
    ExpectAll(keeper, {{"Group:AddToGroup(A)", ""},
                       {"Group:AddToGroup(B, 0)", ""},
                       {"Group:GetGroupChild(0):GetName(), Group:GetGroupChild(1):GetName()", "B,A"},
                       {"Group:GetGroupChild(2)", ""},
                       {"Group:GetGroupChild(-1)", ""},
                       {"Group:IsObjectInGroup(A), Group:IsObjectInGroup(Self)", "true,false"},
                       // Not a group: nothing happens, nothing is answered.
                       {"Self:AddToGroup(A)", ""},
                       {"Self:IsObjectInGroup(A)", ""},
                       {"Self:GetGroupChild(0)", ""}});
    TheWorld->RemoveObject(*a, true, false); // the last holder lets go: A is gone
    // The group did not keep A alive. After CleanGroup B is the only child left, at 0, and index 1
    // is out of range.
    ExpectAll(keeper, {{"Group:CleanGroup()", ""}, {"Group:GetGroupChild(0):GetName()", "B"}, {"Group:GetGroupChild(1)", ""}});
}
