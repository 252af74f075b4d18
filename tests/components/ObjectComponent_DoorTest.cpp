// Doors: what opens them (messages counted against a requirement, interactions, touches, keys, a game property, the
// script's say), what each step tells the script and plays, how each kind of door moves, and its XML.

#include "PhysicsBodySupport.h"

#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Door.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsElementBase.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Prints the notes it is asked for and chooses no sample.
class CNotePrinter : public CAudioSamplerPlaybackNode
{
public:
    // Printing puts the note into the same captured output as the script's prints, so one string
    // shows both the event and its sound in order. In these tests a refusal plays note 0, opening
    // 1, starting to close 3, and the instant door's closed event 4, all at velocity 128.
    void Process(CAudioSamplePlaybackData&, int note, int velocity, const CManagedPropertyMap<CIndexedString>&) override
    {
        std::printf("note %d %d\n", note, velocity);
    }
};

// What the action printed, without the carriage returns of the script host's print.
template <typename Action> std::string Told(Action action)
{
    std::string text = CaptureStdoutOf(action);
    // std::remove only shifts the kept characters forward and returns the new end; erase then cuts
    // off the leftover tail. With that done, expected texts need to spell out only "\n".
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Prints every step with the interactor's name.
const char* const EventScript =
    "local function who(o) if o then return o:GetName() else return 'nobody' end end "
    "function OnDoorOpened(o) print('opened ' .. who(o)) end "
    "function OnDoorClose(o) print('close ' .. who(o)) end "
    "function OnDoorClosed(o) print('closed ' .. who(o)) end "
    "function OnDoorOpenRefused(o) print('refused ' .. who(o)) end ";

// Plays whatever it is asked to, writes it down and tells its listeners a sequence ended when the test says so.
class CFakePlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    CFakePlayer() : CObjectComponentBase(Named("Player")) {}
    // Returning true reports success for any name, so the door never sees a failed request. The
    // blend and offset values are dropped, and only the name and the loop flag can be checked.
    bool PlayAnimSequence(const CString& name, bool loop, float, float) override
    {
        Played.push_back(std::string(name.c_str()) + (loop ? " looping" : " once"));
        return true;
    }
    // Forwarding means that Played does not show whether the door asked for a sequence or for a
    // variation of it.
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blend, float offset) override
    {
        return PlayAnimSequence(name, loop, blend, offset);
    }
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override
    {
        // Calls are counted separately from the listener list, so a repeated registration is
        // noticed even if the list itself would not grow.
        ++Registrations;
        CInterface_SimpleAnimationPlayer::RegisterAnimationEventListener(listener);
    }
    void SetPlaybackProperty(const CString&, const CProperty&) override {}
    void End(const char* name)
    {
        // The sequence lives only for the length of this call. The name is what a listener has to
        // go by, since the object is not one the door has seen before.
        CAnimationSequenceBase sequence(Named("sequence"));
        sequence.SetSequenceName(Named(name));
        // A listener may register or unregister while it is being told, which would invalidate
        // iterators into the live list, so the loop walks a copy.
        const std::vector<CAnimationSequenceEventListener*> listeners = AnimationEventListeners;
        for (CAnimationSequenceEventListener* listener : listeners)
            listener->OnAnimationSequenceEnd(&sequence);
    }
    size_t NumListeners() const { return AnimationEventListeners.size(); }

    std::vector<std::string> Played;
    int Registrations = 0;
};

class DoorTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // One sample player serves all the doors of a test. Its root node prints, so a played
        // sound becomes text that Told can capture.
        Sounds = new CResourceObject_AudioSamplePlayer("door.sfx");
        Sounds->SetRootNode(new CNotePrinter);
    }

    // A door object read from XML: a physics body first when asked, the event script, then the door element.
    CObjectComponent_Door* MakeDoor(const std::string& door, bool physics = true, const std::string& lua = EventScript)
    {
        CWorldObject* object = NewObject("Door");
        std::string xml = "<object class='CWorldObject'>";
        // The body is placed before the script and the door in the XML, so it is read ahead of the
        // door. Passing false gives a door whose owner has no physics component; Blocking must not
        // be called on such a door, as it dereferences that component.
        if (physics)
            xml += "<object class='CObjectComponent_Physics' name='DoorBody'/>";
        if (!lua.empty())
            xml += "<object class='CObjectComponent_Script'>" + lua + "</object>";
        xml += door + "</object>";
        // Anything printed while loading is swallowed here, so the texts compared later hold only
        // what the test's own actions cause.
        Told([&] { object->ReadFromXML(*Parse(xml)); });
        auto* made = dynamic_cast<CObjectComponent_Door*>(object->GetObjectComponent(Class_CObjectComponent_Door));
        // The lookup or the cast can yield null, which is handed back for the caller to assert on.
        // The sound is set after reading because the door XML used with this helper names none.
        if (made)
            made->SetAudioEffect(Sounds.Get());
        return made;
    }
    // An object with a physics body that can touch things.
    CWorldObject* Walker(const char* name = "Walker")
    {
        CWorldObject* object = NewObject(name);
        Attach(*object, new CObjectComponent_Physics(Named("WalkerBody")));
        return object;
    }
    template <class Message> std::string Send(CObjectComponent_Door& door, const char* target = "")
    {
        Message message(Named("message"));
        message.TargetComponent = target;
        // The door must report the message as handled even when the target names another
        // component, so an ignored message and an acted-on one differ only in the returned text
        // and the door's state. An empty target addresses the door too.
        return Told([&] { EXPECT_TRUE(door.HandleMessage(message)); });
    }
    // Simulated time is dt times updates: 0.1f with 100 updates is ten seconds in small steps. The
    // step size matters, because the moving doors work out each step from dt.
    static std::string Run(CObjectComponent_Door& door, float dt, int updates = 1)
    {
        return Told([&] {
            for (int i = 0; i < updates; ++i)
                door.Update(dt);
        });
    }
    static bool Blocking(CObjectComponent_Door& door)
    {
        return door.GetOwner()->GetPhysicsComponent()->GetPhysicsElement()->IsBlocking();
    }

    // The smart pointer keeps the player alive for the fixture's lifetime, whatever the doors
    // using it do.
    CSmartPointer<CResourceObject_AudioSamplePlayer> Sounds;
};

// The open time is one second, so an update of 0.1 covers a tenth of it, which keeps the expected
// steps easy to work out.
const char* const SwingDoor =
    "<object class='CObjectComponent_Door' name='Door'><Motion DoorType='SimpleSwing' OpenTime='1' "
    "TargetSwingAngle='90'/></object>";
} // namespace

TEST_F(DoorTest, IsAnInteractionComponentMadeByName)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName(CString("CObjectComponent_Door"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetParent(), nullptr);
    EXPECT_EQ(record->GetParent()->GetName(), CString("CObjectComponent_PlayerInteraction"));
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_Door")));
    auto* door = dynamic_cast<CObjectComponent_Door*>(made.get());
    ASSERT_NE(door, nullptr);
    // A door created without XML is closed and swings; doors below that leave out InitialState or
    // DoorType rely on these defaults.
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_EQ(door->GetType(), DoorType_SimpleSwing);
    EXPECT_TRUE(dynamic_cast<CObjectComponent_PlayerInteraction*>(door) != nullptr);
}

TEST_F(DoorTest, ReadsNamesWithoutCaseAndTheLastValueForAnyOtherWhileGetDoorTypeIsExact)
{
    struct Case
    {
        const char* State;
        const char* Type;
        EDoorState ExpectedState;
        EDoorType ExpectedType;
    } const cases[] = {
        {"open", "simpleslide", DoorState_Open, DoorType_SimpleSlide},
        {"OPEN", "Animated", DoorState_Open, DoorType_Animated},
        {"Closed", "INSTANTOPEN", DoorState_Closed, DoorType_InstantOpen},
        {"opne", "Swing", DoorState_Closing, DoorType_FollowPath},
    };
    for (const Case& c : cases)
    {
        // The door has no owner here, so reading its settings must work without a world object
        // around it. The misspelled "opne" ends as Closing and the unknown "Swing" as FollowPath,
        // rather than falling back to the defaults.
        CObjectComponent_Door door(Named("Door"));
        door.ReadFromXML(*Parse(std::string("<c InitialState='") + c.State + "'><Motion DoorType='" + c.Type +
                                "'/></c>"));
        EXPECT_EQ(door.GetDoorState(), c.ExpectedState) << c.State;
        EXPECT_EQ(door.GetType(), c.ExpectedType) << c.Type;
    }
    EXPECT_EQ(CObjectComponent_Door::GetDoorType(CString("SimpleSlide")), DoorType_SimpleSlide);
    EXPECT_EQ(CObjectComponent_Door::GetDoorType(CString("FollowPath")), DoorType_FollowPath);
    // The static lookup differs from the XML reader in two ways: a difference in case is no match,
    // and a name without a match gives InstantOpen, not FollowPath.
    EXPECT_EQ(CObjectComponent_Door::GetDoorType(CString("simpleslide")), DoorType_InstantOpen);
    EXPECT_EQ(CObjectComponent_Door::GetDoorType(CString("Swing")), DoorType_InstantOpen);
}

TEST_F(DoorTest, WritesEverySettingAndReadsItBackTheSame)
{
    // The file has to exist before the doors are read, or the AudioEffect element would have
    // nothing to load and the resource could not be written back.
    Folder.WriteFile("door.sfx", "<object class='CResourceObject_AudioSamplePlayer'/>");
    struct Case
    {
        const char* Motion;
        const char* Written;
        const char* NotWritten;
    } const cases[] = {
        {"<Motion DoorType='SimpleSwing' OpenTime='2' TargetSwingAngle='-45'/>", "TargetSwingAngle=\"-45",
         "TargetSlideOffset"},
        {"<Motion DoorType='SimpleSlide'><TargetSlideOffset x='10' y='0' z='-30'/></Motion>", "TargetSlideOffset",
         "TargetSwingAngle"},
        {"<Motion DoorType='Animated'/>", "DoorType=\"Animated\"", "TargetS"},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_Door door(Named("Door"));
        Told([&] {
            door.ReadFromXML(*Parse(std::string("<c UserInteractable='false' InteractOnTouch='true' "
                                                "RequiredActivates='3' InitialState='Opening'><Scripting "
                                                "openable='game.doors.north'/><Key InventoryType='BrassKey' "
                                                "ConsumeKeyOnOpen='true'/><AudioEffect resource='door.sfx'/>") +
                                    c.Motion + "</c>"));
        });
        ASSERT_NE(door.GetAudioEffect(), nullptr);
        CXmlElement written(CString("c"));
        door.WriteToXML(written, true);
        const std::string text = ToText(written);
        for (const char* part : {"UserInteractable=\"false\"", "InteractOnTouch=\"true\"", "RequiredActivates=\"3\"",
                                 "InitialState=\"Opening\"", "openable=\"game.doors.north\"",
                                 "InventoryType=\"BrassKey\"", "ConsumeKeyOnOpen=\"true\"", "door.sfx", c.Written})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        // Only the target belonging to the door's own type is written. For the animated door the
        // search text is the shared prefix "TargetS", which rules out both the swing angle and the
        // slide offset at once.
        EXPECT_EQ(text.find(c.NotWritten), std::string::npos) << text;

        CObjectComponent_Door again(Named("Door"));
        Told([&] { again.ReadFromXML(written); });
        CXmlElement rewritten(CString("c"));
        again.WriteToXML(rewritten, true);
        // Comparing the two texts covers each attribute that is written, including ones not listed
        // above, and also their order and number format.
        EXPECT_EQ(ToText(rewritten), text);
    }
}

TEST_F(DoorTest, AnUnusableOpenTimeOrAngleIsReportedAndLeftAsItWas)
{
    CObjectComponent_Door door(Named("Door"));
    // Both bad values arrive in one element, so rejecting the first must not stop the second from
    // being checked. A zero time is unusable because a step is a share of the open time, and a NaN
    // angle could never be reached.
    const std::string log = Told(
        [&] { door.ReadFromXML(*Parse("<c><Motion OpenTime='0' TargetSwingAngle='nan'/></c>")); });
    EXPECT_NE(log.find("WARNING: door OpenTime 0 is not usable"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: door TargetSwingAngle"), std::string::npos) << log;
    CXmlElement written(CString("c"));
    door.WriteToXML(written, true);
    const std::string text = ToText(written);
    // The closing quote is left out of the search text, so the match does not depend on how many
    // decimals are written. The values found are the defaults, one second and 90 degrees.
    EXPECT_NE(text.find("OpenTime=\"1"), std::string::npos) << text;
    EXPECT_NE(text.find("TargetSwingAngle=\"90"), std::string::npos) << text;
}

TEST_F(DoorTest, ActivationsCountTowardTheRequirementAndDeactivationsCloseOnlyAnOpenDoor)
{
    CObjectComponent_Door* door = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door' RequiredActivates='2'><Motion DoorType='SimpleSwing' "
        "OpenTime='1' TargetSwingAngle='90'/></object>");
    ASSERT_NE(door, nullptr);
    // The first activation brings the count to 1 of 2. It is refused, but it is still counted, so
    // the next one reaches the requirement and opens the door.
    EXPECT_EQ(Send<CMessage_Activate>(*door), "refused nobody\nnote 0 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_EQ(Send<CMessage_Activate>(*door), "opened nobody\nnote 1 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Opening);
    // Not closed while it opens: the count only drops, and the door then rests open.
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "");
    EXPECT_EQ(door->GetActivationCount(), 1);
    EXPECT_EQ(Send<CMessage_Activate>(*door), "") << "a refusal acts only on a closed door";
    // The count goes on changing while the door moves: 2 at opening, 1 after the deactivation, and
    // 2 again here. None of this alters the Opening state.
    EXPECT_EQ(door->GetActivationCount(), 2);
    Send<CMessage_Deactivate>(*door);
    // Ten seconds for a one-second door, because the motion slows toward its target and takes
    // longer than the nominal open time. The count is back at 1, below the requirement, and yet
    // the door finishes opening.
    Run(*door, 0.1f, 100);
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    // This deactivation takes the count from 1 to 0 and finds the door at rest, so now it closes.
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing);
    // Unclamped: every extra deactivation has to be made up.
    Send<CMessage_Deactivate>(*door);
    // The count went from 0 to -1, so with a requirement of 2 it would now take three activations
    // to open the door instead of two.
    EXPECT_EQ(door->GetActivationCount(), -1);
}

TEST_F(DoorTest, AMessageForAnotherComponentIsHandledWithoutEffectAndOtherMessagesAreNotHandled)
{
    CObjectComponent_Door* door = MakeDoor(SwingDoor);
    ASSERT_NE(door, nullptr);
    // Send expects the message to be reported as handled here as well. The effect shows only in
    // the count and the state, which both stay as they were.
    EXPECT_EQ(Send<CMessage_Activate>(*door, "Lift"), "");
    EXPECT_EQ(Send<CMessage_Activate>(*door, "door"), "") << "the name compares exactly";
    EXPECT_EQ(door->GetActivationCount(), 0);
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    CMessage_SetTarget other(Named("message"));
    // A message type the door does not know returns false, unlike a known type meant for another
    // component.
    EXPECT_FALSE(door->HandleMessage(other));
    EXPECT_EQ(Send<CMessage_Activate>(*door, "Door"), "opened nobody\nnote 1 128\n");
}

TEST_F(DoorTest, AKeyDoorOpensOnlyForAnInteractorCarryingTheKeyAndMayConsumeIt)
{
    CObjectComponent_Door* door = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door'><Key InventoryType='BrassKey' ConsumeKeyOnOpen='true'/>"
        "<Motion DoorType='SimpleSwing'/></object>");
    ASSERT_NE(door, nullptr);
    CWorldObject* stranger = Walker("Stranger");
    CWorldObject* keeper = Walker("Keeper");
    auto* bag = Attach(*keeper, new CObjectComponent_Inventory(Named("Bag")));

    // A key is looked for in the interactor's inventory, and a message brings no interactor, so a
    // plain activation cannot open a key door however often it is sent.
    EXPECT_EQ(Send<CMessage_Activate>(*door), "refused nobody\nnote 0 128\n") << "a message carries no interactor";
    std::string log = Told([&] { door->DoInteraction(stranger); });
    EXPECT_EQ(log, "refused Stranger\nnote 0 128\n");
    log = Told([&] { door->DoInteraction(keeper); });
    EXPECT_EQ(log, "refused Keeper\nnote 0 128\n") << "an inventory without the key";

    CWorldObject* keyObject = NewObject("Key");
    auto* key = Attach(*keyObject, new CObjectComponent_InventoryItem(Named("KeyItem")));
    // The door's InventoryType is matched against this name, not against the name of the object or
    // of the component, which are "Key" and "KeyItem" here.
    key->InventoryName = "BrassKey";
    // The test takes its own reference before the item is picked up and later consumed, so the key
    // object outlives both steps.
    CSmartPointer<CWorldObjectBase> holdKey(keyObject);
    Told([&] { bag->PickupItem(*keyObject); });
    ASSERT_TRUE(bag->IsNamedItemInInventory(CString("BrassKey")));
    log = Told([&] { door->DoInteraction(keeper); });
    EXPECT_EQ(log, "opened Keeper\nnote 1 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Opening);
    // The door is still only Opening here, so the key is taken when the opening starts, not when
    // the door arrives.
    EXPECT_FALSE(bag->IsNamedItemInInventory(CString("BrassKey")));
}

TEST_F(DoorTest, TheOpenableGamePropertyAndTheScriptMustBothAgree)
{
    const std::string gated =
        "<object class='CObjectComponent_Door' name='Door'><Scripting openable='doors.north'/></object>";
    CObjectComponent_Door* door = MakeDoor(gated);
    ASSERT_NE(door, nullptr);
    // A door that names a property stays shut until that property exists; a missing one counts as
    // a refusal, not as "no condition".
    EXPECT_EQ(Send<CMessage_Activate>(*door), "refused nobody\nnote 0 128\n") << "no such property";
    CPropertyTree& properties = Game->GetGameProperties();
    properties.SetProperty(CString("doors.north"), CProperty_Bool(false));
    EXPECT_EQ(Send<CMessage_Activate>(*door), "refused nobody\nnote 0 128\n");
    properties.SetProperty(CString("doors.north"), CProperty_Bool(true));
    EXPECT_EQ(Send<CMessage_Activate>(*door), "opened nobody\nnote 1 128\n");
    // An integer 1 is not accepted as true: the property has to be a bool. The second door gets
    // its own property, so doors.north keeps its true value for the script part below.
    properties.SetProperty(CString("doors.count"), CProperty_Int(1));
    CObjectComponent_Door* counted =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Scripting openable='doors.count'/></object>");
    EXPECT_EQ(Send<CMessage_Activate>(*counted), "refused nobody\nnote 0 128\n") << "a property of another kind";

    // The property is true by now, so the script's answer alone decides. The answer is a global
    // variable, which lets the test change it later without replacing the function.
    CObjectComponent_Door* asking = MakeDoor(
        gated, true,
        std::string(EventScript) + "answer = false function IsDoorOpenable() print('asked') return answer end");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(Send<CMessage_Activate>(*asking), "asked\nrefused nobody\nnote 0 128\n");
    // The line runs in the script that is already loaded and overwrites its global, so the same
    // IsDoorOpenable now answers yes. Its "asked" is printed once for each attempt, ahead of the
    // outcome.
    asking->GetOwner()->GetScript()->LoadString("answer = true");
    EXPECT_EQ(Send<CMessage_Activate>(*asking), "asked\nopened nobody\nnote 1 128\n");
}

TEST_F(DoorTest, InteractionOnlyOpensAndItsTextAndAvailabilityFollowTheState)
{
    CObjectComponent_Door* door = MakeDoor(SwingDoor);
    ASSERT_NE(door, nullptr);
    CWorldObject* walker = Walker();
    struct Case
    {
        EDoorState State;
        const char* Text;
        bool Interactable;
    } const cases[] = {{DoorState_Closed, "Open door", true},
                       {DoorState_Opening, "Close door", false},
                       {DoorState_Open, "Close door", true},
                       {DoorState_Closing, "Close door", false}};
    for (const Case& c : cases)
    {
        // The state is set directly, so each row checks one state without running a motion. A
        // moving door offers no interaction, and only a door at rest open can be closed.
        door->SetDoorState(c.State);
        EXPECT_EQ(door->GetInteractionDescription(walker), CString(c.Text)) << c.State;
        EXPECT_EQ(door->IsInteractable(walker), c.Interactable) << c.State;
        EXPECT_EQ(door->CanBeClosed(), c.State == DoorState_Open) << c.State;
    }
    // An open door stays open: the interaction is refused, and a refusal says nothing unless closed.
    door->SetDoorState(DoorState_Open);
    EXPECT_EQ(Told([&] { door->DoInteraction(walker); }), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);

    // This door is closed and would otherwise be interactable, as the first row shows, so the
    // false answer comes from the attribute alone.
    CObjectComponent_Door* locked = MakeDoor("<object class='CObjectComponent_Door' UserInteractable='false'/>");
    EXPECT_FALSE(locked->IsInteractable(walker));
}

TEST_F(DoorTest, WithInteractOnTouchTheFirstTouchOfAnyBodyInteracts)
{
    CObjectComponent_Door* door = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door' InteractOnTouch='true'><Motion DoorType='SimpleSwing'/>"
        "</object>");
    ASSERT_NE(door, nullptr);
    CObjectComponent_Physics* body = door->GetOwner()->GetPhysicsComponent();
    // The door listens to its owner's body as soon as it has been read; OnBeginPlay is not called
    // in this test, so touches do not depend on it.
    ASSERT_TRUE(body->HasEventListener(*door));
    // The toucher is a plain object with a body, with nothing that marks it as a player: any body
    // will do.
    CWorldObject* crate = Walker("Crate");
    std::string log = Told([&] { body->OnCollision(*crate->GetPhysicsComponent(), C3DVector()); });
    EXPECT_EQ(log, "opened Crate\nnote 1 128\n");
    log = Told([&] { body->OnCollision(*crate->GetPhysicsComponent(), C3DVector()); });
    EXPECT_EQ(log, "") << "a touch that goes on";

    CObjectComponent_Door* plain = MakeDoor(SwingDoor);
    CObjectComponent_Physics* plainBody = plain->GetOwner()->GetPhysicsComponent();
    // The same touch on a door without the attribute changes nothing and prints nothing, not even
    // a refusal.
    log = Told([&] { plainBody->OnCollision(*crate->GetPhysicsComponent(), C3DVector()); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(plain->GetDoorState(), DoorState_Closed);
}

TEST_F(DoorTest, InstantDoorSwapsShapesAndBlockingAndClosesTheUpdateAfterTheLastToucherLeaves)
{
    CObjectComponent_Door* door =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='InstantOpen'/></object>");
    ASSERT_NE(door, nullptr);
    CWorldObjectBase* owner = door->GetOwner();
    // The names probe how shapes are matched: by how the base name starts. "DoorOpenGFX2" and the
    // numbered "DoorOpenGFX" count as open shapes, while "XDoorOpenGFX" merely contains the text
    // and is left alone.
    CObjectComponent_GraphicShape* closed = Attach(*owner, new CObjectComponent_GraphicShape(Named("DoorClosedGFX")));
    CObjectComponent_GraphicShape* open = Attach(*owner, new CObjectComponent_GraphicShape(Named("DoorOpenGFX2")));
    CObjectComponent_GraphicShape* other = Attach(*owner, new CObjectComponent_GraphicShape(Named("XDoorOpenGFX")));
    auto* numbered = Attach(*owner, new CObjectComponent_GraphicShape(CIndexedString(CString("DoorOpenGFX"), 3)));
    // The shapes were attached after the door was read, so beginning play is what first sets their
    // visibility to fit the closed state.
    Told([&] { door->OnBeginPlay(); });
    EXPECT_TRUE(closed->IsVisible());
    EXPECT_FALSE(open->IsVisible());
    EXPECT_FALSE(numbered->IsVisible());
    EXPECT_TRUE(other->IsVisible());
    EXPECT_TRUE(Blocking(*door));

    Send<CMessage_Activate>(*door);
    // Even an instant door passes through Opening. The message only starts it, and the next update
    // swaps the shapes and lifts the blocking.
    EXPECT_EQ(door->GetDoorState(), DoorState_Opening);
    Run(*door, 0.1f);
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    EXPECT_FALSE(closed->IsVisible());
    EXPECT_TRUE(open->IsVisible());
    EXPECT_TRUE(numbered->IsVisible());
    EXPECT_TRUE(other->IsVisible());
    EXPECT_FALSE(Blocking(*door));

    CObjectComponent_Physics* body = owner->GetPhysicsComponent();
    CWorldObject* first = Walker("First");
    CWorldObject* second = Walker("Second");
    // Two bodies touch, so that one leaving still leaves the door held. With a single toucher the
    // test could not tell "someone left" from "nobody is left".
    body->OnCollision(*first->GetPhysicsComponent(), C3DVector());
    body->OnCollision(*second->GetPhysicsComponent(), C3DVector());
    // The close event and its sound come at once, even though the door cannot finish closing while
    // it is touched. The closed event follows only with the real change below.
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    EXPECT_EQ(Run(*door, 0.1f), "");
    body->NotifyTouchEnd(*first->GetPhysicsComponent());
    EXPECT_EQ(Run(*door, 0.1f), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing);
    // The body stays non-blocking for as long as the door waits in Closing, so it does not turn
    // solid while something is still inside it.
    EXPECT_FALSE(Blocking(*door));
    body->NotifyTouchEnd(*second->GetPhysicsComponent());
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing) << "only an update closes it";
    EXPECT_EQ(Run(*door, 0.1f), "closed nobody\nnote 4 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_TRUE(closed->IsVisible());
    EXPECT_FALSE(open->IsVisible());
    EXPECT_TRUE(Blocking(*door));
}

TEST_F(DoorTest, AToucherDestroyedWhileTouchingNoLongerHoldsAnInstantDoorOpen)
{
    CObjectComponent_Door* door =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='InstantOpen'/></object>");
    ASSERT_NE(door, nullptr);
    Told([&] { door->OnBeginPlay(); });
    Send<CMessage_Activate>(*door);
    Run(*door, 0.1f);
    ASSERT_EQ(door->GetDoorState(), DoorState_Open);

    CObjectComponent_Physics* body = door->GetOwner()->GetPhysicsComponent();
    CWorldObject* goner = Walker("Goner");
    body->OnCollision(*goner->GetPhysicsComponent(), C3DVector());
    Send<CMessage_Deactivate>(*door);
    // Without this update the door would be Closing in any case; it is the update that shows the
    // touch holding it.
    Run(*door, 0.1f);
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing) << "held open while touched";

    // Gone without its touch ending: the door closes at the next update, and a new touch does not count the dead one.
    Told([&] { TheWorld->RemoveObject(*goner, true, false); });
    // Removing the object has to clear its entry in the door's body, because no NotifyTouchEnd
    // will ever arrive for it. A leftover entry would hold the door open for good.
    EXPECT_EQ(body->GetNumTouchingComponents(), 0u);
    Run(*door, 0.1f);
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    CWorldObject* next = Walker("Next");
    body->OnCollision(*next->GetPhysicsComponent(), C3DVector());
    // The count is one, not two, so the removed body has left nothing behind for a new touch to
    // add to.
    EXPECT_EQ(body->GetNumTouchingComponents(), 1u);
}

TEST_F(DoorTest, AnInstantDoorWithoutABodyIsNeverTouchedAndClosesAtOnce)
{
    CObjectComponent_Door* door = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door' InitialState='Open'><Motion DoorType='InstantOpen'/>"
        "</object>",
        false);
    ASSERT_NE(door, nullptr);
    CObjectComponent_GraphicShape* closed =
        Attach(*door->GetOwner(), new CObjectComponent_GraphicShape(Named("DoorClosedGFX")));
    // The door starts open, so beginning play hides the closed shape without any message or event.
    Told([&] { door->OnBeginPlay(); });
    EXPECT_FALSE(closed->IsVisible());
    // No activation came before this, so the count drops from 0 to -1. An open door closes on a
    // deactivation even if it was placed open and never activated.
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    // With no physics component there is nothing that could be touching, so the first update
    // closes the door. The update must also cope with the missing body when it would switch the
    // blocking.
    EXPECT_EQ(Run(*door, 0.1f), "closed nobody\nnote 4 128\n");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_TRUE(closed->IsVisible());
}

TEST_F(DoorTest, SwingSlowsTowardItsTargetStopsExactlyThereAndSwingsBackWithoutAnEvent)
{
    CObjectComponent_Door* door = MakeDoor(SwingDoor);
    ASSERT_NE(door, nullptr);
    CWorldObjectBase* owner = door->GetOwner();
    // 90 degrees in radians. The XML gives the angle in degrees, while the door's current angle
    // and the owner's yaw are in radians.
    const float target = 1.5707964f;
    Send<CMessage_Activate>(*door);
    Run(*door, 0.1f);
    // The first step is 0.1 / 1 second of the full angle: 0.1 * 1.5707964 = 0.15708. The owner's
    // yaw turns the opposite way, hence the minus sign in the next check.
    EXPECT_NEAR(door->GetCurrentSwingAngle(), 0.15708f, 1e-5f);
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, -0.15708f, 1e-5f);
    float last = door->GetCurrentSwingAngle();
    int updates = 1;
    // The cap of 1000 updates ends the loop if the door never arrives, so a fault fails the state
    // check below instead of hanging the test.
    while (door->GetDoorState() == DoorState_Opening && updates < 1000)
    {
        Run(*door, 0.1f);
        const float step = door->GetCurrentSwingAngle() - last;
        if (door->GetDoorState() == DoorState_Opening)
        {
            // The slowing has a floor of a tenth of the first step, 0.015708. A step that shrank
            // with the remaining angle alone would never quite arrive. The final step is left out
            // of the check because it may be shorter, ending exactly on the target.
            EXPECT_GE(step, 0.015708f - 1e-6f) << updates;
        }
        last = door->GetCurrentSwingAngle();
        ++updates;
    }
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    // Compared exactly, as the angle is set to its target on arrival. The owner's yaw gets a
    // tolerance, since it has passed through a quaternion and back.
    EXPECT_EQ(door->GetCurrentSwingAngle(), target);
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, -target, 1e-4f);
    EXPECT_EQ(Run(*door, 0.1f), "");
    EXPECT_EQ(door->GetCurrentSwingAngle(), target) << "an open door stays put";

    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    Run(*door, 0.1f);
    // Closing also begins with its largest step, 0.15708 measured back from the open angle, and
    // slows toward zero.
    EXPECT_NEAR(door->GetCurrentSwingAngle(), target - 0.15708f, 1e-5f);
    std::string log;
    for (int i = 0; i < 1000 && door->GetDoorState() == DoorState_Closing; ++i)
        log += Run(*door, 0.1f);
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_EQ(log, "") << "a swing door closes without an event";
    EXPECT_EQ(door->GetCurrentSwingAngle(), 0.0f);
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, 0.0f, 1e-4f);
    // Closed again, so it opens again.
    EXPECT_EQ(Send<CMessage_Activate>(*door), "opened nobody\nnote 1 128\n");
}

TEST_F(DoorTest, ADoorPlacedOpenMovesAllTheWayBackWhenClosed)
{
    CObjectComponent_Door* swing = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door' InitialState='open'><Motion DoorType='SimpleSwing' "
        "TargetSwingAngle='90'/></object>");
    CObjectComponent_Door* slide = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door' InitialState='open'><Motion DoorType='SimpleSlide'>"
        "<TargetSlideOffset x='0' y='0' z='400'/></Motion></object>");
    ASSERT_NE(swing, nullptr);
    ASSERT_NE(slide, nullptr);
    for (CObjectComponent_Door* door : {swing, slide})
    {
        EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
        // Thirty seconds of small steps, far more than the default open time of one second needs
        // even with the slowing.
        Run(*door, 0.1f, 300);
        EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    }
    // The pose in which the object was placed counts as the open one, so closing moves the owner
    // away from it by the full amount. Opening turns the yaw negative, so closing from zero ends
    // at plus 90 degrees.
    EXPECT_NEAR(swing->GetOwner()->GetRotation().ToEuler().Yaw, 1.5707964f, 1e-4f);
    // The slide goes from Z 0 to about -400. The bound leaves one unit of room because the owner's
    // position is not set exactly to the end point.
    EXPECT_LT(slide->GetOwner()->GetPosition().Z, -399.0f);
}

TEST_F(DoorTest, ANegativeOrZeroSwingAngleStillEnds)
{
    struct Case
    {
        const char* Angle;
        float Target;
    } const cases[] = {{"-90", -1.5707964f}, {"0", 0.0f}};
    // A negative angle needs the arrival test to work in both directions, and a zero angle needs
    // it to succeed with no distance to cover. Either could otherwise leave the door Opening for
    // ever.
    for (const Case& c : cases)
    {
        CObjectComponent_Door* door = MakeDoor(std::string("<object class='CObjectComponent_Door' name='Door'>"
                                                           "<Motion DoorType='SimpleSwing' TargetSwingAngle='") +
                                               c.Angle + "'/></object>");
        ASSERT_NE(door, nullptr);
        Send<CMessage_Activate>(*door);
        Run(*door, 0.1f);
        // With a zero target there is no first step to measure, so only the negative case is
        // checked here.
        if (c.Target < 0.0f)
        {
            EXPECT_NEAR(door->GetCurrentSwingAngle(), -0.15708f, 1e-5f);
        }
        Run(*door, 0.1f, 200);
        EXPECT_EQ(door->GetDoorState(), DoorState_Open) << c.Angle;
        EXPECT_NEAR(door->GetCurrentSwingAngle(), c.Target, 1e-6f) << c.Angle;
        EXPECT_NEAR(door->GetOwner()->GetRotation().ToEuler().Yaw, -c.Target, 1e-4f) << c.Angle;
    }
}

TEST_F(DoorTest, SlideMovesItsOwnerTowardTheOffsetAndBack)
{
    CObjectComponent_Door* door = MakeDoor(
        "<object class='CObjectComponent_Door' name='Door'><Motion DoorType='SimpleSlide' OpenTime='1'>"
        "<TargetSlideOffset x='0' y='0' z='400'/></Motion></object>");
    ASSERT_NE(door, nullptr);
    CWorldObjectBase* owner = door->GetOwner();
    Send<CMessage_Activate>(*door);
    Run(*door, 0.1f);
    // The first step is 0.1 / 1 second of the 400 units, which is 40.
    EXPECT_NEAR(owner->GetPosition().Z, 40.0f, 1e-3f);
    Run(*door, 0.1f);
    // After 40 units, 360 of 400 remain, a share of 0.9. The second step is 40 * 0.9 * 0.9 = 32.4,
    // so the slide slows faster than the remaining distance shrinks.
    EXPECT_NEAR(owner->GetPosition().Z, 40.0f + 32.4f, 1e-3f);
    Run(*door, 0.1f, 200);
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    // The door's own offset lands exactly on 400, while the owner, moved step by step, may stop up
    // to a unit short. The next two checks allow that shortfall but no overshoot.
    EXPECT_EQ(door->GetCurrentSlideOffset().Z, 400.0f);
    EXPECT_GT(owner->GetPosition().Z, 399.0f);
    EXPECT_LE(owner->GetPosition().Z, 400.0f);

    const float openAt = owner->GetPosition().Z;
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    Run(*door, 0.1f);
    // Closing is measured from where the owner really stopped, not from 400, and starts with a
    // full step of 40 again.
    EXPECT_NEAR(owner->GetPosition().Z, openAt - 40.0f, 1e-3f);
    EXPECT_EQ(Run(*door, 0.1f, 200), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    // As with opening, it is the door's own offset that ends exactly, here at zero.
    EXPECT_EQ(door->GetCurrentSlideOffset().Z, 0.0f);
}

TEST_F(DoorTest, ASlideOpensWithoutOvershootOrAtOnceWhenShort)
{
    struct Case
    {
        const char* Offset;
        float Dt;
        float Moved;
    } const cases[] = {
        // One unit or less: open on the first update, the owner unmoved.
        {"x='0.6' y='0.8' z='0'", 0.1f, 0.0f},
        // A frame longer than the open time ends at the target rather than past it.
        {"x='0' y='0' z='400'", 5.0f, 400.0f},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_Door* door = MakeDoor(
            std::string("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='SimpleSlide' "
                        "OpenTime='1'><TargetSlideOffset ") +
            c.Offset + "/></Motion></object>");
        ASSERT_NE(door, nullptr);
        CWorldObjectBase* owner = door->GetOwner();
        const C3DVector start = owner->GetPosition();
        Send<CMessage_Activate>(*door);
        // The first offset has a length of sqrt(0.36 + 0.64) = 1, right at the limit for a short
        // slide. In the second case 5 seconds at 400 units a second would be 2000 units, so the
        // step has to be cut to the 400 that remain.
        Run(*door, c.Dt);
        EXPECT_NEAR((owner->GetPosition() - start).GetMagnitude(), c.Moved, 1e-3f) << c.Offset;
        // A second update gives a door that moved in the first one the chance to notice its
        // arrival, and shows that the owner is not moved any further.
        Run(*door, c.Dt);
        EXPECT_EQ(door->GetDoorState(), DoorState_Open) << c.Offset;
        EXPECT_NEAR((owner->GetPosition() - start).GetMagnitude(), c.Moved, 1e-3f) << c.Offset;
    }
}

TEST_F(DoorTest, AFollowPathDoorArrivesOnTheNextUpdate)
{
    CObjectComponent_Door* door =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='FollowPath'/></object>");
    ASSERT_NE(door, nullptr);
    const C3DVector start = door->GetOwner()->GetPosition();
    Send<CMessage_Activate>(*door);
    // The update changes only the state: the owner is not moved, and reaching either end raises no
    // event.
    EXPECT_EQ(Run(*door, 0.1f), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    Send<CMessage_Deactivate>(*door);
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing);
    EXPECT_EQ(Run(*door, 0.1f), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_EQ(door->GetOwner()->GetPosition().Z, start.Z);
}

TEST_F(DoorTest, AnAnimatedDoorFollowsItsSequencesListensOnceAndLeavesThePlayerWhenDestroyed)
{
    CObjectComponent_Door* door =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='Animated'/></object>");
    ASSERT_NE(door, nullptr);
    CWorldObjectBase* owner = door->GetOwner();
    // The player and the action manager are attached before play begins, because OnBeginPlay
    // already starts the looping "closed" sequence.
    auto* player = Attach(*owner, new CFakePlayer);
    Attach(*owner, new CObjectComponent_ActionManager(Named("Actions")));
    Told([&] { door->OnBeginPlay(); });
    EXPECT_EQ(player->Played, (std::vector<std::string>{"closed looping"}));
    EXPECT_TRUE(Blocking(*door));

    EXPECT_EQ(Send<CMessage_Activate>(*door), "opened nobody\nnote 1 128\n");
    // Neither name may finish the opening: "close" belongs to the other direction, and "opened" is
    // the loop played once the door is open.
    player->End("close");
    player->End("opened");
    EXPECT_EQ(door->GetDoorState(), DoorState_Opening) << "only the end of \"open\" opens it";
    player->End("open");
    EXPECT_EQ(door->GetDoorState(), DoorState_Open);
    EXPECT_FALSE(Blocking(*door));
    EXPECT_EQ(Send<CMessage_Deactivate>(*door), "close nobody\nnote 3 128\n");
    // Updates alone do not move an animated door along. It waits in Closing until the player
    // reports the end of "close".
    EXPECT_EQ(Run(*door, 0.1f, 10), "");
    EXPECT_EQ(door->GetDoorState(), DoorState_Closing);
    EXPECT_EQ(Told([&] { player->End("close"); }), "") << "no closed event for an animated door";
    EXPECT_EQ(door->GetDoorState(), DoorState_Closed);
    EXPECT_TRUE(Blocking(*door));
    // Each change plays its one-time sequence first and, when that ends, the loop for the new
    // resting state.
    EXPECT_EQ(player->Played,
              (std::vector<std::string>{"closed looping", "open once", "opened looping", "close once",
                                        "closed looping"}));
    // A full open and close cycle registers the door a single time. A second registration could
    // deliver one sequence end twice.
    EXPECT_EQ(player->Registrations, 1);
    EXPECT_EQ(player->NumListeners(), 1u);

    Told([&] { owner->RemoveObjectComponent(*door, true); });
    // The door has to unregister as it goes; otherwise the player would keep a pointer to a
    // destroyed listener and call it at the next sequence end.
    EXPECT_EQ(player->NumListeners(), 0u);
}

TEST_F(DoorTest, AnAnimatedDoorWithoutAPlayerStaysOpening)
{
    CObjectComponent_Door* door =
        MakeDoor("<object class='CObjectComponent_Door' name='Door'><Motion DoorType='Animated'/></object>");
    ASSERT_NE(door, nullptr);
    Send<CMessage_Activate>(*door);
    // Ten updates make up a full second, the default open time, and still the door does not open:
    // an animated door has no timed fallback.
    Run(*door, 0.1f, 10);
    EXPECT_EQ(door->GetDoorState(), DoorState_Opening);
}

namespace
{
// Takes the door's object out of the world (which lets go of it) as an interaction begins.
class CDoorRemover : public CPlayerInteractionListener
{
public:
    explicit CDoorRemover(CWorld& world) : World(world) {}
    void OnBeginInteraction(CObjectComponent_PlayerInteraction* interaction, CWorldObjectBase*) override
    {
        // The owner is removed from inside the callback, while the door's own DoInteraction is
        // still running further up the call stack.
        World.RemoveObject(*interaction->GetOwner(), true, false);
    }
    void OnEndInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override {}
    CWorld& World;
};
} // namespace

TEST_F(DoorTest, ADoorTakenAwayWhileItsInteractionBeginsDoesNothingMore)
{
    CObjectComponent_Door* door = MakeDoor(SwingDoor);
    ASSERT_NE(door, nullptr);
    // A weak pointer does not keep the door alive and turns null when it is destroyed. The raw
    // door pointer must not be used after the interaction.
    CWeakPointer<CObjectComponentBase> held(door);
    CDoorRemover remover(*TheWorld);
    door->RegisterInteractionListener(&remover);
    const std::string log = Told([&] { door->DoInteraction(Walker()); });
    EXPECT_EQ(held.Get(), nullptr);
    // Once its listeners have been called, the door has to notice that it is gone before it
    // touches its state, script or sound. The log is searched rather than compared whole, so other
    // output does not matter.
    EXPECT_EQ(log.find("opened"), std::string::npos) << log;
    EXPECT_EQ(log.find("note"), std::string::npos) << log;
}
