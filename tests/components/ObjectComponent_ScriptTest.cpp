// The script object component (reading, writing, world events, messages, physics registration) and the event
// handler it derives from (presence table, event order and arguments).

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/components/ScriptEventHandler.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/ResourceObject_Script.h"

#include "ScriptTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every event the script can receive appends its name and arguments to the global Log.
const char* const RecordingScript = R"lua(
Log = ""
local function Add(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == "userdata" then parts[i] = v:GetName() else parts[i] = tostring(v) end
  end
  Log = Log .. name .. "(" .. table.concat(parts, ",") .. ")"
end
function OnWorldActivate(...) Add("OnWorldActivate", ...) end
function OnBeginPlay(...) Add("OnBeginPlay", ...) end
function OnDeactivate(...) Add("OnDeactivate", ...) end
function HandleMessage(...) Add("HandleMessage", ...) end
function OnTouch(...) Add("OnTouch", ...) end
function OnTouchEnd(...) Add("OnTouchEnd", ...) end
function OnPhysicsCollision(...) Add("OnPhysicsCollision", ...) end
function OnPathingFailed(...) Add("OnPathingFailed", ...) end
function OnPlayerInteraction(...) Add("OnPlayerInteraction", ...) end
)lua";

// Works only for scripts that define a global Log, such as RecordingScript. The text grows with
// each event, so a test compares the whole history unless it resets Log first.
std::string LogOf(CWorldObjectBase* object)
{
    return ScriptWorldFixture::Eval(object, "Log");
}

// The component is built without an owner and gets one through AddObjectComponent. Callers use it
// after the object already has its script, so the script component has to pick up physics that
// arrives later. The returned pointer is for use only; the tests do not delete it.
CObjectComponent_Physics* AddPhysics(CWorldObjectBase* object, const char* name)
{
    auto* physics = new CObjectComponent_Physics(CIndexedString(CString(name), CIndexedString::NoNumber));
    object->AddObjectComponent(*physics, true);
    return physics;
}
} // namespace

using ScriptComponent = ScriptWorldFixture;

// Goes through one full cycle: inline text is loaded, replaced by a second read on the same
// component, written out, and read into another object. Value changes from 7 to 8 on the way,
// which shows that the second read really reopened the script.
TEST_F(ScriptComponent, InlineTextWinsOverScriptNameAndSurvivesAWriteAndReadBack)
{
    std::string output = CaptureStdoutOf([&] {
        CWorldObject* guard = MakeScripted("Guard", "Value = 42");
        EXPECT_EQ(Eval(guard, "Value"), "42");
    });
    CWorldObject* guard = MakeScripted("Guard2", "Value = 7");
    // The inline text is not asked of the resource manager under any name.
    auto element = Parse("<object class=\"CObjectComponent_Script\" name=\"Brain\" ScriptName=\"nowhere.lua\" "
                         "ScriptTag=\"Tag\">Value = 8</object>");
    CObjectComponent_Script* component = ScriptComponentOf(guard);
    // The element carries both a ScriptName and inline text. Output is captured because an attempt
    // to load nowhere.lua would be expected to mention that name.
    output = CaptureStdoutOf([&] { component->ReadFromXML(*element); });
    EXPECT_EQ(output.find("nowhere"), std::string::npos) << output;
    EXPECT_EQ(Eval(guard, "Value"), "8");
    ASSERT_NE(component->GetScriptResource(), nullptr);
    // Inline text has no file to be named after, so the resource name is built from the
    // component's name: "Brain" becomes "Brain_Script".
    EXPECT_EQ(component->GetScriptResource()->GetResourceName(), CString("Brain_Script"));

    CXmlElement written(CString("object"));
    component->WriteToXML(written, false);
    // The fallback "?" differs from the expected value, so an attribute that was not written at
    // all would fail here instead of passing as empty. The name nowhere.lua is dropped because the
    // inline text took its place.
    EXPECT_EQ(written.getStringAttribute("ScriptName", CString("?")), CString(""));
    EXPECT_EQ(written.getStringAttribute("ScriptTag", CString("?")), CString("Tag"));
    EXPECT_EQ(written.getFirstSubText(), CString("Value = 8"));

    // The copy starts with empty text, so the 8 it reports can only come from the written element.
    CWorldObject* copy = MakeScripted("Copy", "");
    ScriptComponentOf(copy)->ReadFromXML(written);
    EXPECT_EQ(Eval(copy, "Value"), "8");
}

// Covers the two cases without inline text: a script from a file, which is written as its name
// only, and a script with nothing in it, which still writes both attributes. In both, the
// element's text stays empty, so file content is not copied into the XML.
TEST_F(ScriptComponent, WritesAFileScriptByNameAndNothingAsEmptyAttributes)
{
    // The script is looked up by the bare name brain.lua, so the working folder has to be switched
    // and the file written before ReadFromXML runs.
    CTempWorkingFolder folder;
    folder.WriteFile("brain.lua", "FromFile = true\n");
    CWorldObject* fromFile = new CWorldObject(CIndexedString(CString("FromFile"), CIndexedString::NoNumber));
    TheWorld->AddObject(*fromFile, true);
    fromFile->ReadFromXML(*Parse(
        "<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\" ScriptName=\"brain.lua\"/></object>"));
    EXPECT_EQ(Eval(fromFile, "FromFile"), "true");

    struct Case
    {
        CWorldObjectBase* Object;
        const char* ScriptName;
        const char* ScriptTag;
    };
    CWorldObject* empty = MakeScripted("Empty", "");
    // The empty object has no ScriptName but does have the tag "Empty", the same as its object
    // name, while the file script was read without a tag and writes an empty one.
    for (const Case& c : {Case{fromFile, "brain.lua", ""}, Case{empty, "", "Empty"}})
    {
        CXmlElement written(CString("object"));
        ScriptComponentOf(c.Object)->WriteToXML(written, false);
        EXPECT_EQ(written.getStringAttribute("ScriptName", CString("?")), CString(c.ScriptName));
        EXPECT_EQ(written.getStringAttribute("ScriptTag", CString("?")), CString(c.ScriptTag));
        EXPECT_EQ(written.getFirstSubText(), CString(""));
    }
    // The script object exists even when there is nothing to run; it is just not open. Code that
    // needs a running script must check IsOpen as well as the pointer.
    EXPECT_EQ(ScriptComponentOf(empty)->GetScript()->IsOpen(), false);
}

// The table of present functions is filled when the script opens and is not refreshed afterwards.
// The object is read before it joins the world, so loading, activation and begin play happen as
// separate steps that the test can tell apart.
TEST_F(ScriptComponent, WorldEventsReachOnlyFunctionsPresentWhenTheScriptOpened)
{
    auto* object = new CWorldObject(CIndexedString(CString("Lamp"), CIndexedString::NoNumber));
    object->ReadFromXML(*Parse(std::string("<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\">") +
                               Escape("WorldAtLoad = tostring(World)\n"
                                      "Log = ''\n"
                                      "function OnBeginPlay() Log = Log .. 'begin;' end\n"
                                      "function OnPathingFailed() Log = Log .. 'pathing;' end\n"
                                      "function Update(dt) Log = Log .. 'update;' end\n"
                                      "function Later() function OnWorldActivate() Log = Log .. 'late;' end end\n") +
                               "</object></object>"));
    // The top level of the script ran while the object was outside any world, so script code at
    // that level cannot rely on World.
    EXPECT_EQ(Eval(object, "WorldAtLoad"), "nil");
    // Defines OnWorldActivate before the object is activated. The function therefore exists when
    // the event comes, and only its absence from the table keeps "late;" out of the log.
    Run(object, "Later()");
    TheWorld->AddObject(*object, true); // activates and begins play
    object->Update(0.1f);
    CObjectComponent_Script* component = ScriptComponentOf(object);
    component->OnPathingFailed(nullptr, C3DVector(), C3DVector(), false, false, false);
    // Removing the component would raise a deactivation event, but this script has no
    // OnDeactivate, so the log stays as it is. From here on the script is reached through the
    // component, because the object no longer holds it.
    object->RemoveObjectComponent(*component, false);
    EXPECT_EQ(Eval(component->GetScript(), "Log"), "begin;update;pathing;");
}

// Follows one object from activation through begin play and a message to removal. The script text
// adds a second OnWorldActivate after RecordingScript; in Lua the later definition replaces the
// earlier one, so the log starts with "activate:" and not with the recorded form.
TEST_F(ScriptComponent, ActivationSetsWorldBeforeOnWorldActivateAndMessagesPassTheirNames)
{
    auto* object = new CWorldObject(CIndexedString(CString("Lamp"), CIndexedString::NoNumber));
    object->ReadFromXML(*Parse(std::string("<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\">") +
                               Escape(std::string(RecordingScript) +
                                      "function OnWorldActivate() Log = Log .. 'activate:' .. "
                                      "tostring(World == Self:GetWorld()) .. ';' end") +
                               "</object></object>"));
    TheWorld->AddObject(*object, true);

    // Must be read before the message is created, since the message takes the current counter as
    // its name suffix: with a counter of 5 the script sees CMessage_Deactivate_5.
    const int number = Class_CMessage_Deactivate.GetInstanceCounter();
    std::unique_ptr<CObjectBase> message(CClass::GetClassManager()->CreateClassFromName("CMessage_Deactivate"));
    // The script's HandleMessage returns nothing, so the object reports the message as not handled
    // even though the script received it.
    EXPECT_FALSE(object->HandleMessage(static_cast<CMessageBase&>(*message)));
    // Keeps the object alive past RemoveObject, so that its log can still be read, including the
    // OnDeactivate raised by the removal.
    CSmartPointer<CWorldObjectBase> hold(object);
    TheWorld->RemoveObject(*object, true, false);
    EXPECT_EQ(LogOf(object), "activate:true;OnBeginPlay()HandleMessage(CMessage_Deactivate_" + std::to_string(number) +
                                 ")OnDeactivate()");
}

// Two kinds of failure are covered: text that does not compile, which defines no functions at all,
// and a function that is present but fails when called.
TEST_F(ScriptComponent, ScriptErrorsAreLoggedAndLeaveNoEventsBehind)
{
    std::string output = CaptureStdoutOf([&] {
        CWorldObject* broken = MakeScripted("Broken", "function OnBeginPlay( oops");
        // Called by hand because objects from MakeScripted do not receive begin play on their own.
        // With an empty presence table the call does nothing.
        broken->OnBeginPlay();
        EXPECT_FALSE(ScriptComponentOf(broken)->IsScriptEventHandlerPresent(EScriptEventHandler_OnBeginPlay));
    });
    EXPECT_NE(output.find("ERROR: "), std::string::npos) << output;
    output = CaptureStdoutOf([&] {
        CWorldObject* failing = MakeScripted("Failing", "function OnBeginPlay() error('boom') end");
        failing->OnBeginPlay();
    });
    // A runtime error is caught and logged with the name of the function that was called, next to
    // the message given to error().
    EXPECT_NE(output.find(" : func:'OnBeginPlay'"), std::string::npos) << output;
    EXPECT_NE(output.find("boom"), std::string::npos) << output;
}

TEST_F(ScriptComponent, ListensToPhysicsAddedLaterOnceAndWithdrawsWhenDestroyed)
{
    CWorldObject* ball = MakeScripted("Ball", RecordingScript);
    CWorldObject* wall = MakeScripted("Wall", "Loaded = true");
    CObjectComponent_Physics* ballPhysics = AddPhysics(ball, "BallBody");
    CObjectComponent_Physics* wallPhysics = AddPhysics(wall, "WallBody");
    CObjectComponent_Script* script = ScriptComponentOf(ball);
    EXPECT_TRUE(ballPhysics->HasEventListener(*script));
    // Activating again also raises OnWorldActivate, which is why the log below starts with it. A
    // second registration would show up as doubled OnTouch and OnPhysicsCollision entries.
    script->Activate(true); // again: the physics component keeps a set

    ballPhysics->OnCollision(*wallPhysics, C3DVector());
    EXPECT_EQ(LogOf(ball), "OnWorldActivate()OnTouch(Ball,Wall,BallBody,WallBody)OnPhysicsCollision(Ball,Wall)");

    // Once the component is gone, the physics component has nobody left to call (ASan watches).
    ball->RemoveObjectComponent(*script, true);
    ballPhysics->OnCollision(*wallPhysics, C3DVector());
    // The touch from the first collision has not been ended yet, so this tries the end
    // notification as well as the collision one.
    ballPhysics->NotifyTouchEnd(*wallPhysics);
}

// An unknown name yields the last value, OnTouchEnd, so the result alone does not tell a caller
// whether the name was valid. Both string types go through the same cases.
TEST(ScriptEventHandler, EventNamesReadIgnoringCaseAndUnknownNamesGiveTheLast)
{
    struct Case
    {
        const char* Name;
        EScriptEventHandler Expected;
    };
    for (const Case& c : {Case{"onbeginplay", EScriptEventHandler_OnBeginPlay},
                          Case{"PLAYERINTERACTION", EScriptEventHandler_PlayerInteraction},
                          Case{"OnTouchEnd", EScriptEventHandler_OnTouchEnd},
                          Case{"NoSuchEvent", EScriptEventHandler_OnTouchEnd}})
    {
        EXPECT_EQ(CEnumClass_EScriptEventHandler::GetEnumFromString(CString(c.Name)), c.Expected) << c.Name;
        EXPECT_EQ(CEnumClass_EScriptEventHandler::GetEnumFromString(CWString(c.Name)), c.Expected) << c.Name;
    }
    // The enum's own text has no "On" prefix, while the Lua function is called
    // OnPlayerInteraction. The two must not be mixed up when looking up the function.
    EXPECT_EQ(CEnumClass_EScriptEventHandler::GetString(EScriptEventHandler_PlayerInteraction),
              CString("PlayerInteraction"));
}

using ScriptEventHandlerFixture = ScriptWorldFixture;

// The first collision between two bodies gives OnTouch followed by OnPhysicsCollision, a repeated
// one gives only OnPhysicsCollision, and the end is reported once. Arguments start with the
// script's own side: own object, other object, own body, other body.
TEST_F(ScriptEventHandlerFixture, TouchesCollisionsAndTouchEndsArriveInOrderWithTheirArguments)
{
    CWorldObject* ball = MakeScripted("Ball", RecordingScript);
    CWorldObject* wall = MakeScripted("Wall", "Loaded = true");
    CObjectComponent_Physics* ballPhysics = AddPhysics(ball, "BallBody");
    CObjectComponent_Physics* wallPhysics = AddPhysics(wall, "WallBody");

    ballPhysics->OnCollision(*wallPhysics, C3DVector());
    ballPhysics->OnCollision(*wallPhysics, C3DVector());
    ballPhysics->NotifyTouchEnd(*wallPhysics);
    ballPhysics->NotifyTouchEnd(*wallPhysics); // no touch recorded any more
    EXPECT_EQ(LogOf(ball), "OnTouch(Ball,Wall,BallBody,WallBody)OnPhysicsCollision(Ball,Wall)"
                           "OnPhysicsCollision(Ball,Wall)OnTouchEnd(Ball,Wall)");

    // A component without owner arrives as nil, after the report.
    CObjectComponent_Physics loose(CIndexedString(CString("Loose"), CIndexedString::NoNumber));
    // Clears the earlier entries, so the next comparison covers only the collision with the
    // ownerless body.
    Run(ball, "Log = ''");
    const std::string output = CaptureStdoutOf([&] { ballPhysics->OnCollision(loose, C3DVector()); });
    EXPECT_NE(output.find("Assert!"), std::string::npos) << output;
    EXPECT_EQ(LogOf(ball), "OnTouch(Ball,nil,BallBody,Loose)OnPhysicsCollision(Ball,nil)");
}

TEST_F(ScriptEventHandlerFixture, PathingFailuresAlwaysCallWithTenValues)
{
    CWorldObject* walker = MakeScripted("Walker", RecordingScript);
    CWorldObject* silent = MakeScripted("Silent", "Log = ''");
    for (CWorldObject* object : {walker, silent})
        ScriptComponentOf(object)->OnPathingFailed(nullptr, C3DVector(1, 2, 3), C3DVector(4, 5, 6.5f), false, true,
                                                   false);
    // The ten values are the first argument, three coordinates for each of the two vectors, and
    // three flags. The null pointer arrives as nil and still takes its place, so the later
    // arguments do not shift.
    EXPECT_EQ(LogOf(walker), "OnPathingFailed(nil,1,2,3,4,5,6.5,false,true,false)");
    EXPECT_EQ(LogOf(silent), "");
}

// Detection and call must use the same function name. The old-style script defines only
// PlayerInteraction, which is neither detected nor called, so its Log stays empty instead of
// becoming "old".
TEST_F(ScriptEventHandlerFixture, PlayerInteractionIsDetectedAndCalledUnderOneName)
{
    CWorldObject* door = MakeScripted("Door", RecordingScript);
    CWorldObject* oldStyle = MakeScripted("OldStyle", "Log = '' function PlayerInteraction() Log = 'old' end");
    CWorldObject* player = MakeScripted("Player", "Loaded = true");
    ScriptComponentOf(door)->OnPlayerInteraction(*player);
    ScriptComponentOf(oldStyle)->OnPlayerInteraction(*player);
    EXPECT_EQ(LogOf(door), "OnPlayerInteraction(Player)");
    EXPECT_EQ(LogOf(oldStyle), "");
}

namespace
{
// Notes the door's script log at the moment the interaction tells it.
class CLogAtBegin : public CPlayerInteractionListener
{
public:
    explicit CLogAtBegin(CWorldObjectBase* door) : Door(door) {}
    void OnBeginInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override
    {
        // The log has to be read here, during the callback; reading it after BeginInteraction
        // returns could not show which of the two came first.
        Seen.push_back(ScriptWorldFixture::Eval(Door, "Log"));
    }
    void OnEndInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override {}
    // Not owned; the object must outlive the listener's use.
    CWorldObjectBase* Door;
    // One entry per begin notification, so its size also counts the calls.
    std::vector<std::string> Seen;
};
} // namespace

TEST_F(ScriptEventHandlerFixture, BeginInteractionCallsTheOwnersOnPlayerInteractionBeforeTheListeners)
{
    CWorldObject* door = MakeScripted("Door", RecordingScript);
    CWorldObject* player = MakeScripted("Player", "Loaded = true");
    auto* interaction = new CObjectComponent_PlayerInteraction(CIndexedString(CString("Use"), CIndexedString::NoNumber));
    door->AddObjectComponent(*interaction, true);
    CLogAtBegin listener(door);
    interaction->RegisterInteractionListener(&listener);

    interaction->BeginInteraction(player);
    EXPECT_EQ(LogOf(door), "OnPlayerInteraction(Player)");
    // The single entry already contains the script's call, which proves that the script ran before
    // the listener was told.
    EXPECT_EQ(listener.Seen, std::vector<std::string>{"OnPlayerInteraction(Player)"});
    // Without an interactor the script is not called; the listeners still are.
    interaction->BeginInteraction(nullptr);
    EXPECT_EQ(LogOf(door), "OnPlayerInteraction(Player)");
    EXPECT_EQ(listener.Seen.size(), 2u);
    // The listener lives on the stack and was registered by address, so it has to be withdrawn
    // before the test returns.
    interaction->UnregisterInteractionListener(&listener);
}

// Drives a bare handler without a script component, so each setup step can be seen on its own:
// setting the script is not enough, and events pass only after CheckForScriptEventHandlers has
// built the table.
TEST_F(ScriptEventHandlerFixture, NothingIsCalledBeforeTheTableIsBuiltOrWithoutAScript)
{
    CScript script;
    CResourceObject_Script resource("handler.lua");
    const std::string text = "Called = false function OnTouch() Called = true end";
    resource.SetText(const_cast<char*>(text.data()), static_cast<unsigned int>(text.size()), false);
    script.Open(nullptr, nullptr, resource, "handler");

    CWorldObject* a = MakeScripted("A", "Loaded = true");
    CWorldObject* b = MakeScripted("B", "Loaded = true");
    CObjectComponent_Physics* pa = AddPhysics(a, "PA");
    CObjectComponent_Physics* pb = AddPhysics(b, "PB");

    CScriptEventHandler handler;
    handler.SetHandlerScript(&script);
    // The script already has OnTouch, but the table is still empty, so Called stays false.
    handler.OnTouch(*pa, *pb);
    EXPECT_EQ(Eval(&script, "Called"), "false");
    handler.CheckForScriptEventHandlers();
    handler.OnTouch(*pa, *pb);
    EXPECT_EQ(Eval(&script, "Called"), "true");

    CScriptEventHandler orphan;
    const std::string output = CaptureStdoutOf([&] {
        // Without a script the check leaves the table empty, and the touch that follows finds
        // nothing to call. The missing script is reported on standard output.
        orphan.CheckForScriptEventHandlers();
        orphan.OnTouch(*pa, *pb);
    });
    EXPECT_NE(output.find("Assert!"), std::string::npos) << output;
    EXPECT_FALSE(orphan.IsScriptEventHandlerPresent(EScriptEventHandler_OnTouch));
}

namespace
{
// The registered function receives only the CScript, so the object to act on is passed through
// this variable. It must be set before the script calls the function, which does not check it for
// null.
CWorldObjectBase* DroppingObject = nullptr;

// Removes the object's script component at once: its last holder lets go while the script's call runs.
int luaRemoveOwnComponent(CScript*)
{
    // Looking the component up each time makes a second call harmless: once it is removed, there
    // is nothing left to find.
    if (CObjectComponentBase* component = DroppingObject->GetObjectComponent(Class_CObjectComponent_Script))
        DroppingObject->RemoveObjectComponent(*component, true);
    return 0;
}
} // namespace

// The script must stay usable until its running call returns, even though its component is
// destroyed in the middle. Drop sets a global and returns a string after the removal, so both
// steps need the script's state to be still there.
TEST_F(ScriptComponent, ComponentRemovedByItsOwnScriptCallLetsTheCallFinish)
{
    CWorldObject* object = MakeScripted("Dropper", "function Drop() RemoveOwnComponent() Dropped = 1 return 'finished' end");
    CScript* script = object->GetScript();
    ASSERT_NE(script, nullptr);
    // Registering after the script was loaded is early enough, because Lua looks up the global
    // RemoveOwnComponent only when Drop runs.
    script->RegisterScriptFunction(luaRemoveOwnComponent, "RemoveOwnComponent");
    DroppingObject = object;
    // The local script pointer must not be used after this call, since the component that held the
    // script is gone. The checks below go through the object instead.
    EXPECT_EQ(script->CallStringFunction("Drop", CManagedPropertyArray()), CString("finished"));
    DroppingObject = nullptr;
    EXPECT_EQ(object->GetObjectComponent(Class_CObjectComponent_Script), nullptr);
    EXPECT_EQ(object->GetScript(), nullptr);
}
