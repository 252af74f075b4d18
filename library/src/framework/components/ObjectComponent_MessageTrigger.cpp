/*
 * Sends configured messages to target objects after a trigger, as a small state machine run by
 * Update. Trigger only sets Triggered and clears the clock and the Sent flags; Update then sends
 * each message as its delay runs out and sets Done after the last. With a re-trigger delay of zero
 * or more, Update later clears both flags, and the next trigger is accepted. The physics callbacks
 * each serve one mode and all end in Trigger.
 */
#include "framework/components/ObjectComponent_MessageTrigger.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ClassManager.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

namespace
{
// Indexed by the ETriggerMode values, so the order must match the enum.
const CString ModeNames[] = {"Manual", "Touch", "UnTouch", "InitialTouch"};
const char SourceFile[] = "library/src/framework/components/ObjectComponent_MessageTrigger";
} // namespace

IMPLEMENT_ENUM_FROM_STRING(ETriggerMode, ModeNames)

const char* CEnumClass_ETriggerMode::GetString(ETriggerMode mode)
{
    // The unsigned cast also catches negative values: -1 becomes a huge number, fails the test and
    // gives the last name.
    return static_cast<unsigned int>(mode) < 4 ? ModeNames[mode].c_str() : ModeNames[ETriggerMode_InitialTouch].c_str();
}

CObjectComponent_MessageTrigger::~CObjectComponent_MessageTrigger()
{
    // A body attached later need not be the owner's current one: every one listened to is left.
    Listening.RemoveAll(*this);
    // The target pointers die with the trigger, so none may stay marked as waiting for its object.
    for (CTriggerTarget& target : Targets)
        target.Target.SetPendingFixup(false);
}

void CObjectComponent_MessageTrigger::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // The present mode's name is the default, so a missing attribute changes nothing.
    TriggerMode = CEnumClass_ETriggerMode::GetEnumFromString(
        element.getStringAttribute("TriggerMode", CString(CEnumClass_ETriggerMode::GetString(TriggerMode))));
    ReTriggerDelay = element.getFloatAttribute("ReTriggerDelay", ReTriggerDelay);
    // Counts the targets taken, not the elements seen: with a set, an empty and another set
    // "Target", the last one lands at index 1.
    size_t accepted = 0;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Target"))
            continue;
        CSerializableSmartPointer<CWorldObjectBase> reference;
        CXmlUtil::ReadObjectReference(*child, reference);
        if (!reference.IsSet())
            continue;
        // Existing entries are overwritten by position, and the list only ever grows here.
        if (Targets.size() < accepted + 1)
            Targets.resize(accepted + 1);
        CTriggerTarget& target = Targets[accepted];
        // The mark is cleared on the old reference before it is replaced, and on the local one
        // before it goes out of scope.
        target.Target.SetPendingFixup(false);
        target.Target = reference;
        reference.SetPendingFixup(false);
        ReadTarget(*child, accepted);
        ++accepted;
    }
}

void CObjectComponent_MessageTrigger::ReadTarget(const CXmlElement& element, size_t index)
{
    CTriggerTarget& target = Targets[index];
    target.Delay = element.getFloatAttribute("delay", 0.0f);
    const CString className = element.getStringAttribute("message", CString::EmptyString);
    // An empty or unknown class name leaves the entry's message as it was; a class of the wrong
    // kind or without a factory clears it.
    if (className.empty())
        return;
    const CClass* record = CClass::GetClassManager()->GetClassFromName(className);
    if (!record)
        return;
    // Checked on the record, so a class of another kind is never made at all.
    if (!record->IsA(Class_CMessageBase))
    {
        CLogOutput::Printf("WARNING: CObjectComponent_MessageTrigger: '%s' is not a message class; the target gets no message.\n", className.c_str());
        target.Message = nullptr;
        return;
    }
    if (!record->GetFactory())
    {
        RQWarning(false, "StaticCreateClassFunc", SourceFile, __LINE__, "Assert!");
        target.Message = nullptr;
        return;
    }
    // The cast relies on the IsA check above.
    CMessageBase* message = static_cast<CMessageBase*>(record->GetFactory()());
    // The target takes hold of the message before it reads its own settings, which sit in the same
    // element as the delay and class name.
    target.Message = message;
    if (message)
        message->ReadFromXML(element);
}

void CObjectComponent_MessageTrigger::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("TriggerMode"), CString(CEnumClass_ETriggerMode::GetString(TriggerMode)));
    element.setAttribute(CString("ReTriggerDelay"), ReTriggerDelay);
    for (const CTriggerTarget& target : Targets)
    {
        auto* child = new CXmlElement(CString("Target"));
        element.addChildElement(child);
        if (CWorldObjectBase* object = target.Target.Get())
            CXmlUtil::WriteObjectReference(*child, object, false, CString::EmptyString);
        child->setAttribute(CString("delay"), target.Delay);
        child->setAttribute(CString("message"),
                            target.Message ? target.Message->GetClass().GetName() : CString::EmptyString);
        // Written into the target's own element, where ReadTarget lets the message read it back.
        if (target.Message)
            target.Message->WriteToXML(*child, full);
    }
    auto* last = new CXmlElement(CString("Target"));
    last->setAttribute(CString("delay"), 0.0f);
    last->setAttribute(CString("message"), CString::EmptyString);
    element.addChildElement(last);
}

void CObjectComponent_MessageTrigger::Trigger()
{
    if (Triggered)
        return;
    Triggered = true;
    Elapsed = 0.0f;
    // One flag per target, so each message goes out once per firing.
    Sent.assign(Targets.size(), false);
}

void CObjectComponent_MessageTrigger::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    if (Triggered && !Done)
    {
        // With nothing to send the firing is over at once, and the re-trigger wait can begin.
        if (Targets.empty())
        {
            Done = true;
            return;
        }
        // A message handler may add targets, re-fire or take the trigger away: walk by index and stop when it goes.
        Sent.resize(Targets.size(), false);
        CWeakPointer<CObjectComponentBase> self(this);
        bool all = true;
        for (size_t i = 0; i < Targets.size() && i < Sent.size(); ++i)
        {
            if (Sent[i])
                continue;
            // Elapsed is advanced only after the loop, so a delay of 0 goes out in the first
            // update. With a delay of 1 and steps of 0.5, the updates see 0, 0.5 and 1, and the
            // third one sends.
            if (Elapsed < Targets[i].Delay)
            {
                all = false;
                continue;
            }
            // Set before the call, so a handler that leads back here does not send it twice. A
            // target without object or message counts as sent too and does not hold up the end.
            Sent[i] = true;
            {
                // Held only for the call: letting go of the target may be what destroys the trigger.
                CSmartPointer<CMessageBase> message = Targets[i].Message;
                CSmartPointer<CWorldObjectBase> object(Targets[i].Target.Get());
                if (object && message)
                {
                    // Set at every sending, since copies of a target share one message object.
                    message->Sender = GetOwner();
                    object->HandleMessage(*message);
                }
            }
            if (!self.Get())
                return;
        }
        if (all)
            Done = true;
        else
            Elapsed += dt;
        return;
    }
    if (Done && ReTriggerDelay >= 0.0f)
    {
        ReTriggerTimer += dt;
        // The wait starts in the update after the one that set Done, and the test is strict: with
        // a delay of 2 and steps of 0.5, the fifth update re-arms.
        if (ReTriggerTimer > ReTriggerDelay)
        {
            // This only re-arms; nothing is sent until Trigger is called again.
            Triggered = false;
            Done = false;
            ReTriggerTimer = 0.0f;
        }
    }
}

void CObjectComponent_MessageTrigger::OnComponentAddedToOwner(CObjectComponentBase& component)
{
    // Catches a body attached after activation; OnActivate takes the one already there.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&component))
        Listening.Add(*physics, *this);
}

void CObjectComponent_MessageTrigger::OnActivate()
{
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

void CObjectComponent_MessageTrigger::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics&)
{
    // Repeated collisions do not restart a running firing, because Trigger returns while Triggered
    // is set.
    if (TriggerMode == ETriggerMode_Touch)
        Trigger();
}

void CObjectComponent_MessageTrigger::OnTouch(CObjectComponent_Physics&, CObjectComponent_Physics&)
{
    if (TriggerMode == ETriggerMode_InitialTouch)
        Trigger();
}

void CObjectComponent_MessageTrigger::OnTouchEnd(CObjectComponent_Physics&, CObjectComponent_Physics&)
{
    if (TriggerMode == ETriggerMode_UnTouch)
        Trigger();
}
