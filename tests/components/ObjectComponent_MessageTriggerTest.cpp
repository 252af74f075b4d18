// Message trigger: the modes and what fires them, delays counted in updates, re-arming, and the targets read and
// written.

#include "components/ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_MessageTrigger.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes down every message it is offered, with the message object and its sender.
class CReceiver : public CObjectComponentBase
{
public:
    CReceiver() : CObjectComponentBase(Named("Receiver")) {}
    bool HandleMessage(const CMessageBase& message) override
    {
        // The address is stored and not a copy, so that tests can tell whether the very same
        // message object was sent again. It is good for comparing; the receiver does not keep the
        // message alive.
        Messages.push_back(&message);
        Senders.push_back(message.Sender.Get());
        Components.push_back(message.TargetComponent.c_str());
        return true;
    }
    std::vector<const CMessageBase*> Messages;
    std::vector<const CObjectBase*> Senders;
    std::vector<std::string> Components;
};

class MessageTriggerTest : public ComponentWorldTest
{
protected:
    // The XML is read before the trigger joins its owner, so mode and delays are set from the
    // start. The returned pointer does not keep the trigger alive; it lasts only as long as the
    // owner holds it.
    CObjectComponent_MessageTrigger* Trigger(CWorldObjectBase& owner, const std::string& xml = "<c/>")
    {
        auto* trigger = new CObjectComponent_MessageTrigger(Named("Trigger"));
        CaptureStdoutOf([&] { trigger->ReadFromXML(*Parse(xml)); });
        owner.AddObjectComponent(*trigger, true);
        return trigger;
    }
    CReceiver* Receiver(CWorldObjectBase& owner) { return Attach(owner, new CReceiver); }
    // Both the object and the message may be null, which is how tests build incomplete targets.
    // The local target ends with this function, so the trigger works from its own copy.
    static void AddTarget(CObjectComponent_MessageTrigger& trigger, CWorldObjectBase* object, float delay,
                          CMessageBase* message)
    {
        CObjectComponent_MessageTrigger::CTriggerTarget target;
        target.Target = object;
        target.Delay = delay;
        target.Message = message;
        trigger.AddTriggerTarget(target);
    }
};
} // namespace

TEST(MessageTriggerMode, NamesIgnoreCaseAndAnythingElseIsInitialTouch)
{
    // 'Touches' begins with a valid name and must still fall back, so the whole word has to match
    // and not just its start.
    const struct
    {
        const char* Text;
        ETriggerMode Mode;
    } cases[] = {{"Manual", ETriggerMode_Manual},   {"touch", ETriggerMode_Touch},
                 {"UNTOUCH", ETriggerMode_UnTouch}, {"InitialTouch", ETriggerMode_InitialTouch},
                 {"Tuch", ETriggerMode_InitialTouch}, {"", ETriggerMode_InitialTouch},
                 {"Touches", ETriggerMode_InitialTouch}};
    for (const auto& c : cases)
    {
        // Narrow and wide strings go through separate overloads, which must agree on every name.
        EXPECT_EQ(CEnumClass_ETriggerMode::GetEnumFromString(CString(c.Text)), c.Mode) << c.Text;
        EXPECT_EQ(CEnumClass_ETriggerMode::GetEnumFromString(CWString(c.Text)), c.Mode) << c.Text;
    }
    EXPECT_STREQ(CEnumClass_ETriggerMode::GetString(ETriggerMode_UnTouch), "UnTouch");
}

TEST_F(MessageTriggerTest, DelaysCountInUpdatesAndTheOwnerSendsTheSameMessageEachTime)
{
    CWorldObject* plate = NewObject("Plate");
    CWorldObject* door = NewObject("Door");
    CReceiver* receiver = Receiver(*door);
    // A delay of 0 still lets the trigger fire again, unlike the default of -1, after which it
    // fires only once.
    CObjectComponent_MessageTrigger* trigger = Trigger(*plate, "<c TriggerMode='Manual' ReTriggerDelay='0'/>");
    auto* first = new CMessage_Activate(Named("first"));
    auto* second = new CMessage_Deactivate(Named("second"));
    AddTarget(*trigger, door, 0.0f, first);
    AddTarget(*trigger, door, 1.0f, second);

    for (int firing = 0; firing < 2; ++firing)
    {
        trigger->ManualTrigger();
        std::vector<size_t> counts;
        for (int update = 1; update <= 6; ++update)
        {
            // The five updates see 0, 0.25, 0.5, 0.75 and 1.0 seconds elapsed, so the delay of 1
            // is reached in the fifth. A step of 0.25 adds up exactly in floats; with a step such
            // as 0.1 the update that sends could shift.
            trigger->Update(0.25f);
            // The two messages of the earlier firing are taken off, so both rounds are compared
            // with the same list.
            counts.push_back(receiver->Messages.size() - 2 * firing);
        }
        // The first goes out in update 1, the second in update 5 (elapsed grows after each pass).
        EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 1, 2, 2})) << firing;
        // Done in update 5; re-armed once the timer passes 0, from update 6 on.
        EXPECT_FALSE(trigger->IsTriggered());
    }
    ASSERT_EQ(receiver->Messages.size(), 4u);
    EXPECT_EQ(receiver->Messages[0], first);
    EXPECT_EQ(receiver->Messages[1], second);
    // The second firing sends the same message object and no clone, so whatever a receiver might
    // change in it would be seen again.
    EXPECT_EQ(receiver->Messages[2], first);
    // The sender is the object that owns the trigger, not the trigger component.
    EXPECT_EQ(receiver->Senders[0], plate);
}

TEST_F(MessageTriggerTest, ContactsFireByModeAndReArmAfterTheDelay)
{
    CWorldObject* door = NewObject("Door");
    CReceiver* receiver = Receiver(*door);
    // These bodies belong to no object and no simulation runs. The test calls the trigger's
    // contact callbacks itself, so their timing is exact.
    CObjectComponent_Physics own(Named("own"));
    CObjectComponent_Physics other(Named("other"));
    // Only Touch reacts to a contact that goes on. InitialTouch answers the beginning and UnTouch
    // the end, so each fires once, and Manual ignores contacts altogether. With a delay of -1 even
    // Touch fires a single time.
    const struct
    {
        const char* Mode;
        float ReTrigger;
        size_t Firings;
    } cases[] = {{"Touch", 0.5f, 4},         {"InitialTouch", 0.5f, 1}, {"UnTouch", 0.5f, 1},
                 {"Manual", 0.5f, 0},        {"Touch", -1.0f, 1}};
    for (const auto& c : cases)
    {
        // Each case gets a fresh plate and trigger, since a fired trigger carries its timer along.
        // The door and its receiver are shared, hence the clearing below.
        CWorldObject* plate = NewObject("Plate");
        CObjectComponent_MessageTrigger* trigger =
            Trigger(*plate, std::string("<c TriggerMode='") + c.Mode + "' ReTriggerDelay='" +
                                std::to_string(c.ReTrigger) + "'/>");
        AddTarget(*trigger, door, 0.0f, new CMessage_Activate(Named("go")));
        receiver->Messages.clear();
        // A contact of 3 s at 0.125 s a frame, then 2 s without contact.
        trigger->OnTouch(own, other);
        for (int frame = 0; frame < 24; ++frame)
        {
            // The contact is reported before the update, so a firing is sent within the same
            // frame. After frame 18 the next would be due in frame 24, which the loop no longer
            // reaches.
            trigger->OnPhysicsCollision(own, other);
            trigger->Update(0.125f);
        }
        // The end of the contact only sets the trigger off; it takes the updates that follow to
        // send the message for UnTouch.
        trigger->OnTouchEnd(own, other);
        for (int frame = 0; frame < 16; ++frame)
            trigger->Update(0.125f);
        // Touch fires in frame 0 and is done in that update; the timer passes 0.5 five updates later, so the contact
        // fires it again in frames 6, 12 and 18.
        EXPECT_EQ(receiver->Messages.size(), c.Firings) << c.Mode << " " << c.ReTrigger;
    }
}

TEST_F(MessageTriggerTest, MissingObjectsMessagesAndTargetsCountAsHandled)
{
    CWorldObject* plate = NewObject("Plate");
    CWorldObject* door = NewObject("Door");
    CReceiver* receiver = Receiver(*door);
    CObjectComponent_MessageTrigger* empty = Trigger(*plate, "<c TriggerMode='Manual'/>");
    empty->ManualTrigger();
    empty->Update(0.1f);
    // With no targets there is nothing to wait for, and one update is enough to be done.
    EXPECT_TRUE(empty->IsDone());

    CObjectComponent_MessageTrigger* trigger = Trigger(*plate, "<c TriggerMode='Manual'/>");
    CWorldObject* gone = NewObject("Gone");
    AddTarget(*trigger, gone, 0.0f, new CMessage_Activate(Named("lost")));
    AddTarget(*trigger, door, 0.0f, nullptr);
    AddTarget(*trigger, door, 0.0f, new CMessage_Activate(Named("kept")));
    TheWorld->RemoveObject(*gone);
    // The trigger has not been set off yet, so this world update sends nothing. It only ensures
    // that the removed object is no longer there when the trigger fires.
    CaptureStdoutOf([&] { TheWorld->Update(0.0f); });
    trigger->ManualTrigger();
    trigger->Update(0.1f);
    // All three targets must count as handled. If the vanished object or the null message were
    // left open, the trigger would never be done.
    EXPECT_TRUE(trigger->IsDone());
    EXPECT_EQ(receiver->Messages.size(), 1u);
    // Fires once in its life with the default ReTriggerDelay of -1.
    for (int i = 0; i < 50; ++i)
    {
        trigger->ManualTrigger();
        trigger->Update(0.5f);
    }
    EXPECT_EQ(receiver->Messages.size(), 1u);
}

TEST_F(MessageTriggerTest, TargetsReadOverTheTemplateInPlaceAndWriteBack)
{
    CWorldObject* plate = NewObject("Plate");
    // The doors must exist before the targets are read, because the targets refer to them by name.
    NewObject("DoorA");
    NewObject("DoorB");
    NewObject("DoorC");
    CObjectComponent_MessageTrigger* trigger = Trigger(
        *plate, "<c TriggerMode='touch' ReTriggerDelay='2'>"
                "<Target reference_name='DoorA' delay='1' message='CMessage_Activate' target_component='Lamp'/>"
                "<Target reference_name='DoorB' delay='2' message='CMessage_Deactivate'/>"
                "<Target reference_name='DoorC' delay='3' message='CMessage_Activate'/></c>");
    ASSERT_EQ(trigger->GetTargets().size(), 3u);
    EXPECT_EQ(trigger->TriggerMode, ETriggerMode_Touch);
    // The component name given with the target ends up in its message, where a receiver can read
    // it.
    EXPECT_EQ(trigger->GetTargets()[0].Message->TargetComponent, CString("Lamp"));
    const CMessageBase* firstMessage = trigger->GetTargets()[0].Message.Get();

    // One accepted "Target" overwrites only the first; one without reference is skipped; an unregistered class keeps
    // the message.
    CaptureStdoutOf([&] {
        trigger->ReadFromXML(*Parse("<c><Target delay='9' message='CMessage_Deactivate'/>"
                                    "<Target reference_name='DoorC' delay='5' message='CNoSuchMessage'/></c>"));
    });
    // Reading neither shortens nor extends the list here. The skipped element does not use up a
    // place either: otherwise DoorC would have landed in the second entry, which still has its
    // delay of 2.
    ASSERT_EQ(trigger->GetTargets().size(), 3u);
    EXPECT_EQ(trigger->GetTargets()[0].Target.Get()->GetName().GetString(), CString("DoorC"));
    EXPECT_EQ(trigger->GetTargets()[0].Delay, 5.0f);
    EXPECT_EQ(trigger->GetTargets()[0].Message.Get(), firstMessage);
    EXPECT_EQ(trigger->GetTargets()[1].Delay, 2.0f);
    EXPECT_EQ(trigger->GetTargets()[2].Target.Get()->GetName().GetString(), CString("DoorC"));

    // A registered class that is no message gives the target no message.
    std::string log = CaptureStdoutOf(
        [&] { trigger->ReadFromXML(*Parse("<c><Target reference_name='DoorA' message='CWorldObject'/></c>")); });
    // This differs from the unknown class name above: there the old message stays, here it is
    // dropped.
    EXPECT_EQ(trigger->GetTargets()[0].Message.Get(), nullptr);
    EXPECT_NE(log.find("is not a message class"), std::string::npos) << log;

    CXmlElement written(CString("object"));
    trigger->WriteToXML(written, true);
    std::vector<const CXmlElement*> targets;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Target"))
            targets.push_back(child);
    // Three targets are written as four elements: the last is an empty one without a reference.
    // Reading skips such an element, so the copy below has three targets again.
    ASSERT_EQ(targets.size(), 4u);
    // The fallback "x" tells an attribute that is present but empty from one that is absent.
    EXPECT_EQ(targets[3]->getStringAttribute("message", CString("x")), CString(""));
    EXPECT_FALSE(targets[3]->hasAttribute("reference_name") || targets[3]->hasAttribute("reference_id"));

    CWorldObject* copyOwner = NewObject("Copy");
    CObjectComponent_MessageTrigger* copy = Trigger(*copyOwner, ToText(written));
    ASSERT_EQ(copy->GetTargets().size(), 3u);
    EXPECT_EQ(copy->TriggerMode, ETriggerMode_Touch);
    EXPECT_EQ(copy->ReTriggerDelay, 2.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        // The copy resolves its references to the same objects in the world, while its messages
        // are new ones and can only be compared by class.
        EXPECT_EQ(copy->GetTargets()[i].Target.Get(), trigger->GetTargets()[i].Target.Get()) << i;
        EXPECT_EQ(copy->GetTargets()[i].Delay, trigger->GetTargets()[i].Delay) << i;
        const CMessageBase* a = copy->GetTargets()[i].Message.Get();
        const CMessageBase* b = trigger->GetTargets()[i].Message.Get();
        // This has to stop the test: the check below looks only at the copy's message before it
        // uses both.
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (a)
        {
            EXPECT_EQ(a->GetClass().GetName(), b->GetClass().GetName()) << i;
        }
    }
}

namespace
{
// Takes its owner out of the world (which lets go of it) when it hears a message.
class CVanisher : public CObjectComponentBase
{
public:
    // The world is kept as a reference, so it has to outlive this component.
    explicit CVanisher(CWorld& world) : CObjectComponentBase(Named("Vanisher")), World(world) {}
    bool HandleMessage(const CMessageBase&) override
    {
        if (CWorldObjectBase* owner = GetOwner())
            World.RemoveObject(*owner, true, false);
        return true;
    }
    CWorld& World;
};
} // namespace

TEST_F(MessageTriggerTest, ATargetThatTakesTheTriggerAwayEndsTheUpdate)
{
    CWorldObject* plate = NewObject("Plate");
    CObjectComponent_MessageTrigger* trigger = Trigger(*plate, "<c TriggerMode='Manual'/>");
    // A weak pointer lets the test see the trigger being destroyed without keeping it alive.
    CWeakPointer<CObjectComponentBase> held(trigger);
    Attach(*plate, new CVanisher(*TheWorld));
    // The trigger's target is its own owner. The first message therefore destroys the trigger
    // while it is still going through its list, and the second target is there to tempt it to go
    // on.
    AddTarget(*trigger, plate, 0.0f, new CMessage_Activate(Named("first")));
    AddTarget(*trigger, plate, 0.0f, new CMessage_Activate(Named("second")));
    trigger->ManualTrigger();
    CaptureStdoutOf([&] { trigger->Update(0.1f); });
    // The trigger has died inside its own Update, so after sending a message that method may not
    // touch its members without first checking that it still exists. The plate is gone as well and
    // must not be used here.
    EXPECT_EQ(held.Get(), nullptr);
}

TEST_F(MessageTriggerTest, EveryBodyListenedToIsLeftWhenTheTriggerGoes)
{
    CWorldObject* plate = NewObject("Plate");
    auto* first = Attach(*plate, new CObjectComponent_Physics(Named("first")));
    CObjectComponent_MessageTrigger* trigger = Trigger(*plate, "<c TriggerMode='Touch'/>");
    // Activation is called by hand. One body is there before it and one is added after it, and the
    // trigger must listen to both.
    trigger->OnActivate();
    auto* later = Attach(*plate, new CObjectComponent_Physics(Named("later")));
    ASSERT_TRUE(first->HasEventListener(*trigger));
    ASSERT_TRUE(later->HasEventListener(*trigger));

    CWorldObject* walker = NewObject("Walker");
    auto* feet = Attach(*walker, new CObjectComponent_Physics(Named("feet")));
    // Leaving must undo every registration. A trigger that remembered only one body would stay in
    // the other's listener list, and the collision reported there would call a destroyed object.
    CaptureStdoutOf([&] { plate->RemoveObjectComponent(*trigger, true); });
    // Contacts with either body reach no dead listener.
    CaptureStdoutOf([&] {
        // The bodies are asked directly to report a collision, so a forgotten listener would be
        // called at once, without any simulation.
        later->OnCollision(*feet, C3DVector(1, 0, 0));
        first->OnCollision(*feet, C3DVector(1, 0, 0));
    });
    EXPECT_EQ(plate->GetObjectComponent(Class_CObjectComponent_MessageTrigger), nullptr);
}
