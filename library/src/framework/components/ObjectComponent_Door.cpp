// [SECTION] Names
// [SECTION] Life and XML
// [SECTION] Opening and closing
// [SECTION] Events and sounds
// [SECTION] Interaction, touches and animation ends
// [SECTION] State and motion

#include "framework/components/ObjectComponent_Door.h"

#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsElementBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// The class record is built by the central registration unit.

// [SECTION] Names

namespace
{
// GetDoorType returns the index of the matching name as the enum value, so this order must follow
// EDoorType: "Animated" at index 3 gives DoorType_Animated. DoorStateNames has to follow
// EDoorState in the same way.
const CString DoorTypeNames[] = {"InstantOpen", "SimpleSwing", "SimpleSlide", "Animated", "FollowPath"};
const CString DoorStateNames[] = {"Open", "Closed", "Opening", "Closing"};

// Half of pi, in radians. Swing covers this angle per OpenTime at its full rate, whatever
// TargetSwingAngle is.
const float QuarterTurn = 1.5707964f;
// Levels hold the swing angle in degrees, the member holds radians: 90 in the file becomes about
// 1.5708 here.
const float DegreesToRadians = 3.1415927f / 180.0f;
const float RadiansToDegrees = 57.295776f;

// Compares only as many characters as the prefix has, case included, so numbered or suffixed shape
// names still match.
bool BeginsWith(const CString& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A play time or angle from level data that no motion can use is reported and left as it was.
bool UsableValue(float value, bool mustBePositive, const char* what)
{
    // NaN and infinity are refused for every value. OpenTime must also be above zero because Swing
    // and Slide divide by it, while an angle or offset may be zero or negative.
    if (std::isfinite(value) && (!mustBePositive || value > 0.0f))
        return true;
    char text[128];
    std::snprintf(text, sizeof(text), "WARNING: door %s %g is not usable; the previous value stays\n", what,
                  static_cast<double>(value));
    CLogOutput::OutputString(CString(text));
    return false;
}
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EDoorType, DoorTypeNames)
IMPLEMENT_UI_ENUM_CLASS(EDoorState, DoorStateNames)

EDoorType CObjectComponent_Door::GetDoorType(const CString& name)
{
    for (unsigned int i = 0; i < CEnumClass_EDoorType::NumValues; ++i)
        if (DoorTypeNames[i] == name)
            return static_cast<EDoorType>(i);
    return DoorType_InstantOpen;
}

// [SECTION] Life and XML

CObjectComponent_Door::CObjectComponent_Door(const CIndexedString& name) : CObjectComponent_PlayerInteraction(name) {}

// The listeners hold a reference to this door, so both kinds of registration must end before its
// members go. ListenedPlayer is weak: a player that died first gives null, the cast keeps it null,
// and nothing is called.
CObjectComponent_Door::~CObjectComponent_Door()
{
    Listening.RemoveAll(*this);
    if (auto* player = dynamic_cast<CInterface_SimpleAnimationPlayer*>(ListenedPlayer.Get()))
        player->UnRegisterAnimationEventListener(*this);
    AudioEffect = nullptr;
}

void CObjectComponent_Door::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_PlayerInteraction::ReadFromXML(element);
    // Each attribute falls back to the member's present value, so one that is absent changes
    // nothing.
    UserInteractable = element.getBoolAttribute("UserInteractable", UserInteractable);
    InteractOnTouch = element.getBoolAttribute("InteractOnTouch", InteractOnTouch);
    RequiredActivates = element.getIntAttribute("RequiredActivates", RequiredActivates);
    // Stored directly and not through SetDoorState, so blocking flag, shapes and animation do not
    // follow until OnBeginPlay.
    State = CEnumClass_EDoorState::GetEnumFromString(
        element.getStringAttribute("InitialState", CEnumClass_EDoorState::GetString(State)));
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Unlike the attributes above, a "Scripting" element without "openable" clears the
        // condition. With no such element the old one stays.
        if (child->hasTagName("Scripting"))
            Openable = child->getStringAttribute("openable", CString::EmptyString);
        else if (child->hasTagName("Key"))
        {
            // The element replaces both key settings. A missing type leaves an empty name, which
            // CanBeOpened takes as a door that needs no key.
            Key = CIndexedString(child->getStringAttribute("InventoryType", CString::EmptyString),
                                 CIndexedString::NoNumber);
            ConsumeKeyOnOpen = child->getBoolAttribute("ConsumeKeyOnOpen", false);
        }
        else if (child->hasTagName("Motion"))
        {
            Type = CEnumClass_EDoorType::GetEnumFromString(
                child->getStringAttribute("DoorType", CEnumClass_EDoorType::GetString(Type)));
            const float openTime = child->getFloatAttribute("OpenTime", OpenTime);
            if (UsableValue(openTime, true, "OpenTime"))
                OpenTime = openTime;
            // The fallback is turned into degrees first because the whole result is turned back
            // into radians. An absent attribute therefore keeps the angle, apart from rounding.
            const float angle =
                child->getFloatAttribute("TargetSwingAngle", TargetSwingAngle * RadiansToDegrees) * DegreesToRadians;
            if (UsableValue(angle, false, "TargetSwingAngle"))
                TargetSwingAngle = angle;
            if (const CXmlElement* slide = child->getChildByName("TargetSlideOffset"))
            {
                C3DVector offset;
                CXmlUtil::ReadXML3DVector(offset, *slide);
                // One test covers all three parts: a NaN or infinity in any of them makes the sum
                // NaN or infinite too.
                if (UsableValue(offset.X + offset.Y + offset.Z, false, "TargetSlideOffset"))
                    TargetSlideOffset = offset;
            }
        }
        else if (child->hasTagName("AudioEffect"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            // An empty path never reaches the resource manager. The cast below also turns a
            // resource of another class into null, and PlayNote stays silent without an effect.
            CResourceObject* resource =
                path.empty() ? nullptr
                             : CResourceObject::ResourceManager.GetResource(
                                   CFile(path), Class_CResourceObject_AudioSamplePlayer, false);
            AudioEffect = dynamic_cast<CResourceObject_AudioSamplePlayer*>(resource);
        }
    }
    // A door placed open stands at the end of its motion, so closing it swings or slides all the way back.
    const bool open = State == DoorState_Open;
    // Set after the loop because a "Motion" child may have changed the targets. Only the progress
    // values are set, the owner is not moved. With a 90 degree target an Open door starts at about
    // 1.5708, and any other state starts at 0.
    CurrentSwingAngle = open ? TargetSwingAngle : 0.0f;
    CurrentSlideOffset = open ? TargetSlideOffset : C3DVector();
}

void CObjectComponent_Door::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_PlayerInteraction::WriteToXML(element, full);
    element.setAttribute(CString("UserInteractable"), UserInteractable);
    element.setAttribute(CString("InteractOnTouch"), InteractOnTouch);
    element.setAttribute(CString("RequiredActivates"), RequiredActivates);
    // Writes the state of the moment, not the one first read, so a door saved while open is read
    // back as open.
    element.setAttribute(CString("InitialState"), CEnumClass_EDoorState::GetString(State));
    auto* scripting = new CXmlElement(CString("Scripting"));
    scripting->setAttribute(CString("openable"), Openable);
    element.addChildElement(scripting);
    auto* key = new CXmlElement(CString("Key"));
    key->setAttribute(CString("InventoryType"), Key.GetString());
    key->setAttribute(CString("ConsumeKeyOnOpen"), ConsumeKeyOnOpen);
    element.addChildElement(key);
    auto* motion = new CXmlElement(CString("Motion"));
    motion->setAttribute(CString("DoorType"), CEnumClass_EDoorType::GetString(Type));
    motion->setAttribute(CString("OpenTime"), OpenTime);
    // Each target is written only for the door type that uses it. For other types the reader finds
    // none and keeps the value it already has.
    if (Type == DoorType_SimpleSwing)
        motion->setAttribute(CString("TargetSwingAngle"), TargetSwingAngle * RadiansToDegrees);
    if (Type == DoorType_SimpleSlide)
        CXmlUtil::WriteXML3DVector(*motion, TargetSlideOffset, true, CString("TargetSlideOffset"));
    element.addChildElement(motion);
    auto* audio = new CXmlElement(CString("AudioEffect"));
    audio->setAttribute(CString("resource"),
                        AudioEffect ? AudioEffect->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    element.addChildElement(audio);
}

// Registers with the body the owner already has. One that joins later is caught by
// OnComponentAddedToOwner.
void CObjectComponent_Door::OnActivate()
{
    CObjectComponent_PlayerInteraction::OnActivate();
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

void CObjectComponent_Door::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

// Passes the stored state back in for its side effects only. Swing, slide and path doors have
// none, so for them this changes nothing.
void CObjectComponent_Door::OnBeginPlay()
{
    SetDoorState(State);
}

// [SECTION] Opening and closing

bool CObjectComponent_Door::CanBeOpened(CWorldObjectBase* interactor)
{
    // Also turns away a door that is open or moving, so OpenDoor cannot restart a motion halfway
    // when its callers ask here first.
    if (State != DoorState_Closed)
        return false;
    if (!Openable.empty())
    {
        CWorld* world = GetWorld();
        // The game of the door's own world comes first, the global one is the fallback.
        CGameFramework* game = world && world->GetGame() ? world->GetGame() : CGameFramework::Game.Get();
        const auto* flag =
            game ? static_cast<const CProperty_Bool*>(game->GetGameProperties().GetProperty(Openable, PropertyType_Bool))
                 : nullptr;
        // No game, no such property and a false value all refuse. The cast above relies on having
        // asked for a bool property.
        if (!flag || !flag->GetValue())
            return false;
    }
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_Script* script = owner ? owner->GetScriptComponent() : nullptr;
    // A script without this function sets no condition, and the checks go on to the key.
    if (script && script->GetScript() && script->IsScriptFunctionPresent("IsDoorOpenable"))
    {
        // The script may end this door or the interactor.
        CWeakPointer<CObjectComponentBase> self(this);
        CWeakPointer<CWorldObjectBase> held(interactor);
        const bool allowed = script->GetScript()->CallBoolFunction("IsDoorOpenable", CManagedPropertyArray());
        // The order matters: State is a member and may only be read once the door is known to
        // live. It is read again because the script may have opened the door itself.
        if (!allowed || !self.Get() || State != DoorState_Closed)
            return false;
        // Null when the script ended the interactor. A door without a key may still open, one with
        // a key is refused below.
        interactor = held.Get();
    }
    if (Key.GetString().empty())
        return true;
    // With no interactor there is no inventory to search, so activate messages, which pass null,
    // cannot open a door that needs a key.
    auto* inventory = interactor ? dynamic_cast<CObjectComponent_Inventory*>(
                                       interactor->GetObjectComponent(Class_CObjectComponent_Inventory))
                                 : nullptr;
    return inventory && inventory->IsNamedItemInInventory(Key.GetString());
}

// Does not ask CanBeOpened; both callers in this class do so first. The state becomes Opening
// before the script hears of it, and a new animation starts last, when the door is known to have
// survived the script.
void CObjectComponent_Door::OpenDoor(CWorldObjectBase* interactor)
{
    // Progress starts from the closed pose, so the owner is taken to stand there now.
    CurrentSwingAngle = 0.0f;
    CurrentSlideOffset = C3DVector();
    SetDoorState(DoorState_Opening);
    CWeakPointer<CObjectComponentBase> self(this);
    OnDoorOpened(interactor);
    // The weak pointer is tested before Type, a member, is read. Doors of other types need nothing
    // more here, as Update carries them on.
    if (!self.Get() || Type != DoorType_Animated)
        return;
    if (CInterface_SimpleAnimationPlayer* player = AnimationPlayer())
    {
        // Registered before playing, so that an end reported at once is not missed.
        ListenToAnimationPlayer(*player);
        player->PlayAnimSequence(CString("open"), false, 0.0f, 0.0f);
    }
}

// Keeps the current angle and offset, since Swing and Slide run back from them to zero. It does
// not test the state itself; HandleMessage only calls it for an Open door.
void CObjectComponent_Door::CloseDoor()
{
    SetDoorState(DoorState_Closing);
    CWeakPointer<CObjectComponentBase> self(this);
    OnDoorClose(nullptr);
    if (!self.Get() || Type != DoorType_Animated)
        return;
    if (CInterface_SimpleAnimationPlayer* player = AnimationPlayer())
    {
        ListenToAnimationPlayer(*player);
        player->PlayAnimSequence(CString("close"), false, 0.0f, 0.0f);
    }
}

bool CObjectComponent_Door::HandleMessage(const CMessageBase& message)
{
    const bool activate = message.GetClass().IsA(Class_CMessage_Activate);
    if (!activate && !message.GetClass().IsA(Class_CMessage_Deactivate))
        return false;
    // A message that names another component is not counted. One without a name counts for this
    // door.
    if (!message.TargetComponent.empty() && message.TargetComponent != GetName().GetBaseString())
        return true;
    if (activate)
    {
        // Counted before the test, so the message that reaches the requirement opens the door.
        // With RequiredActivates 2 the first message is refused at 1, without running the openable
        // script, and the second gets to CanBeOpened.
        ++ActivationCount;
        CWeakPointer<CObjectComponentBase> self(this);
        const bool open = ActivationCount >= RequiredActivates && CanBeOpened(nullptr);
        // The script run by CanBeOpened may have ended this door, and both branches below use it.
        if (!self.Get())
            return true;
        if (open)
            OpenDoor(nullptr);
        else
            OnDoorOpenRefused(nullptr);
        return true;
    }
    --ActivationCount;
    // With RequiredActivates 1 and two activates counted, the first deactivate leaves 1 and the
    // door stays open. The second leaves 0 and closes it.
    if (ActivationCount < RequiredActivates && State == DoorState_Open)
        CloseDoor();
    return true;
}

// [SECTION] Events and sounds

bool CObjectComponent_Door::RaiseEvent(const char* function, CWorldObjectBase* interactor, int note)
{
    // The script may end this door, its owner or the interactor.
    CWeakPointer<CObjectComponentBase> self(this);
    CWeakPointer<CWorldObjectBase> held(interactor);
    CWorldObjectBase* owner = GetOwner();
    if (CObjectComponent_Script* script = owner ? owner->GetScriptComponent() : nullptr)
        if (CScript* lua = script->GetScript())
        {
            CManagedPropertyArray args;
            args.AddObject(interactor);
            lua->CallVoidFunction(function, args);
            if (!self.Get())
                return false;
        }
    // Note 1 marks the opening, the only event that takes the key. The keeper comes from the weak
    // pointer because the script has just run and may have ended the interactor.
    if (note == 1 && ConsumeKeyOnOpen && !Key.GetString().empty())
        if (CWorldObjectBase* keeper = held.Get())
            if (auto* inventory = dynamic_cast<CObjectComponent_Inventory*>(
                    keeper->GetObjectComponent(Class_CObjectComponent_Inventory)))
            {
                inventory->RemoveItem(inventory->GetNamedItem(Key.GetString()));
                // Taking the item calls out of this class, so the door is checked again before
                // PlayNote reads its members.
                if (!self.Get())
                    return false;
            }
    PlayNote(note);
    return self.Get() != nullptr;
}

void CObjectComponent_Door::PlayNote(int note) const
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || !AudioEffect)
        return;
    const CManagedPropertyMap<CIndexedString> noProperties;
    CObjectComponent_WeaponBase::PlaySample(AudioEffect.Get(), note, 128, noProperties, *owner, owner->GetPosition(),
                                            false);
}

void CObjectComponent_Door::OnDoorOpened(CWorldObjectBase* interactor)
{
    RaiseEvent("OnDoorOpened", interactor, 1);
}

void CObjectComponent_Door::OnDoorClose(CWorldObjectBase* interactor)
{
    RaiseEvent("OnDoorClose", interactor, 3);
}

void CObjectComponent_Door::OnDoorClosed(CWorldObjectBase* interactor)
{
    RaiseEvent("OnDoorClosed", interactor, 4);
}

void CObjectComponent_Door::OnDoorOpenRefused(CWorldObjectBase* interactor)
{
    // BeginInteraction also ends up here for a door that is open or moving, because CanBeOpened
    // turns it away. This test keeps such a use silent.
    if (State == DoorState_Closed)
        RaiseEvent("OnDoorOpenRefused", interactor, 0);
}

// [SECTION] Interaction, touches and animation ends

void CObjectComponent_Door::BeginInteraction(CWorldObjectBase* interactor)
{
    // Both the base's interaction and the script behind CanBeOpened can end the door or the
    // interactor. The door is checked after each, and the interactor is fetched anew before it is
    // handed on.
    CWeakPointer<CObjectComponentBase> self(this);
    CWeakPointer<CWorldObjectBase> held(interactor);
    CObjectComponent_PlayerInteraction::BeginInteraction(interactor);
    if (!self.Get())
        return;
    // An interactor that went during the base's calls opens as nobody.
    interactor = held.Get();
    const bool open = CanBeOpened(interactor);
    if (!self.Get())
        return;
    if (open)
        OpenDoor(held.Get());
    else
        OnDoorOpenRefused(held.Get());
}

bool CObjectComponent_Door::IsInteractable(CWorldObjectBase*) const
{
    return UserInteractable && (State == DoorState_Open || State == DoorState_Closed);
}

CString CObjectComponent_Door::GetInteractionDescription(CWorldObjectBase*) const
{
    return CString(State == DoorState_Closed ? "Open door" : "Close door");
}

void CObjectComponent_Door::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics&) {}

void CObjectComponent_Door::OnTouch(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    // Goes through the base's DoInteraction rather than straight to BeginInteraction, with the
    // owner of the touching body as interactor.
    if (InteractOnTouch)
        DoInteraction(other.GetOwner());
}

void CObjectComponent_Door::OnAnimationSequenceBegin(CAnimationSequenceBase*) {}

// Name and state must agree, so an "open" that ends after closing has begun is ignored. The
// resting sequences "opened" and "closed" match neither name. SetDoorState then starts the resting
// sequence for the new state.
void CObjectComponent_Door::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    if (Type != DoorType_Animated || !sequence)
        return;
    const CString name = sequence->GetSequenceName().GetString();
    if (State == DoorState_Opening && name == "open")
        SetDoorState(DoorState_Open);
    else if (State == DoorState_Closing && name == "close")
        SetDoorState(DoorState_Closed);
}

// Null when there is no owner, no action manager or no player. Callers then skip the animation.
CInterface_SimpleAnimationPlayer* CObjectComponent_Door::AnimationPlayer() const
{
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_ActionManager* manager = owner ? owner->GetActionManagerComponent() : nullptr;
    return manager ? manager->GetAnimationPlayer() : nullptr;
}

void CObjectComponent_Door::ListenToAnimationPlayer(CInterface_SimpleAnimationPlayer& player)
{
    // Casts across from the player interface to the component behind it, because the weak pointer
    // tracks components. This is how the door can later tell whether the player still lives.
    auto* component = dynamic_cast<CObjectComponentBase*>(&player);
    CObjectComponentBase* listened = ListenedPlayer.Get();
    // OpenDoor and CloseDoor both come through here each time, and this keeps the door from
    // registering twice with the same player.
    if (listened && listened == component)
        return;
    // Another player took over: the old one, if alive, is left so it holds no pointer to this door.
    if (auto* old = dynamic_cast<CInterface_SimpleAnimationPlayer*>(listened))
        old->UnRegisterAnimationEventListener(*this);
    player.RegisterAnimationEventListener(*this);
    ListenedPlayer = component;
}

// [SECTION] State and motion

void CObjectComponent_Door::SetBlocking(bool blocking) const
{
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_Physics* physics = owner ? owner->GetPhysicsComponent() : nullptr;
    if (CPhysicsElementBase* element = physics ? physics->GetPhysicsElement() : nullptr)
        element->SetFlag(CPhysicsElementBase::Flag_Blocking, blocking);
}

// Shapes are chosen by the start of their name, so a door may have several of each kind. Shapes
// with neither prefix keep their visibility.
void CObjectComponent_Door::ShowShapes(bool open) const
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    std::vector<CObjectComponent_GraphicShapeBase*> shapes;
    owner->GetComponentsOfType(shapes);
    for (CObjectComponent_GraphicShapeBase* shape : shapes)
    {
        const CString& name = shape->GetName().GetBaseString();
        if (BeginsWith(name, "DoorClosedGFX"))
            shape->SetVisible(!open);
        else if (BeginsWith(name, "DoorOpenGFX"))
            shape->SetVisible(open);
    }
}

bool CObjectComponent_Door::IsTouched() const
{
    // Without a body nothing can touch the door.
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_Physics* physics = owner ? owner->GetPhysicsComponent() : nullptr;
    // Asked before a door turns solid, so that it does not close around a body standing in it.
    return physics && physics->GetNumTouchingComponents() != 0;
}

// Opening and Closing have no look of their own: for them, and for swing, slide and path doors in
// every state, only the last line acts. The motion itself is left to Update or to the animation
// player.
void CObjectComponent_Door::SetDoorState(EDoorState state)
{
    if (Type == DoorType_InstantOpen)
    {
        if (state == DoorState_Open)
        {
            SetBlocking(false);
            ShowShapes(true);
        }
        else if (state == DoorState_Closed && !IsTouched())
        {
            SetBlocking(true);
            ShowShapes(false);
        }
    }
    else if (Type == DoorType_Animated && (state == DoorState_Open || state == DoorState_Closed))
    {
        const bool open = state == DoorState_Open;
        // Opening always clears the blocking flag, but closing sets it only when no body touches
        // the door.
        if (open || !IsTouched())
            SetBlocking(!open);
        if (CInterface_SimpleAnimationPlayer* player = AnimationPlayer())
        {
            // Stored first: the player may report at once, and this door may not outlive it.
            State = state;
            CWeakPointer<CObjectComponentBase> self(this);
            player->PlayAnimSequence(CString(open ? "opened" : "closed"), true, 0.0f, 0.0f);
            // Leaves before the last line, which would write to a door that is gone. The state was
            // already stored above.
            if (!self.Get())
                return;
        }
    }
    State = state;
}

// The angle runs between 0 and the target, which may be negative. For a target of -1.57 opening
// goes down (sign -1) and closing goes up (sign +1).
void CObjectComponent_Door::Swing(float dt, bool opening)
{
    const float target = TargetSwingAngle;
    const float before = CurrentSwingAngle;
    const float goal = opening ? target : 0.0f;
    // Along the way toward the goal: +1 when it lies at a larger angle.
    const float sign = (opening ? target >= 0.0f : target < 0.0f) ? 1.0f : -1.0f;
    // The share still to go, slowing toward the goal down to a tenth of the full rate. A door already at (or past)
    // its goal, a zero angle among them, arrives on this update instead of waiting there for ever.
    const float remaining = target != 0.0f ? (opening ? 1.0f - before / target : before / target) : 0.0f;
    // For a quarter turn with OpenTime 1 and dt 0.1, the step is 0.157 at the start, 0.079 halfway
    // and 0.016 over the last tenth. In small frames the whole swing thus takes about 3.3 times
    // OpenTime.
    float angle = before + QuarterTurn / OpenTime * dt * sign * std::max(remaining, 0.1f);
    // A step that reaches or passes the goal is cut to it exactly, so errors do not add up over
    // many swings. State is set directly because a swing door has nothing for SetDoorState to
    // show.
    if (sign > 0.0f ? angle >= goal : angle <= goal)
    {
        angle = goal;
        State = opening ? DoorState_Open : DoorState_Closed;
    }
    CurrentSwingAngle = angle;
    CWorldObjectBase* owner = GetOwner();
    if (!owner || angle == before)
        return;
    // Only the change of this update is applied, which keeps the rotation the owner was placed
    // with. Yaw runs against the swing angle: 0.157 more swing means 0.157 less yaw.
    const CEulerRotation euler = owner->GetRotation().ToEuler();
    owner->SetRotation(CQuaternion(CEulerRotation(euler.Yaw - (angle - before), euler.Pitch, euler.Roll)));
}

void CObjectComponent_Door::Slide(float dt, bool opening)
{
    const C3DVector goal = opening ? TargetSlideOffset : C3DVector();
    // Measured from the current offset on every update, so opening and closing share the same
    // code.
    const C3DVector toGo = goal - CurrentSlideOffset;
    const float remaining = toGo.GetMagnitude();
    if (remaining <= 1.0f)
    {
        // The last unit is not moved.
        CurrentSlideOffset = goal;
        State = opening ? DoorState_Open : DoorState_Closed;
        return;
    }
    const float full = TargetSlideOffset.GetMagnitude();
    // The pace falls with the distance left but not below half. With a 400 unit slide, OpenTime 1
    // and dt 0.1, the first step is 40 units; with 100 left it is 100 * 0.1 * 0.5 = 5. The test on
    // full avoids dividing by zero when the target is no offset at all.
    const float pace = full > 0.0f ? std::max(remaining / full, 0.5f) : 1.0f;
    // Never past the goal, however long the frame: an overshoot would swing back and forth for ever.
    const float share = std::min(dt / OpenTime * pace, 1.0f);
    const C3DVector step = toGo * share;
    // The same step goes into the stored offset and the owner's position, so the two stay
    // together. It is added as it is, without the owner's rotation, so the target offset lies
    // along world axes.
    CurrentSlideOffset = CurrentSlideOffset + step;
    if (CWorldObjectBase* owner = GetOwner())
        owner->SetPosition(owner->GetPosition() + step);
}

// Carries on what OpenDoor and CloseDoor began, while a resting door costs only the first test.
// The direction is taken once, before any call below can change State.
void CObjectComponent_Door::Update(float dt)
{
    if (State != DoorState_Opening && State != DoorState_Closing)
        return;
    const bool opening = State == DoorState_Opening;
    switch (Type)
    {
    case DoorType_SimpleSwing:
        Swing(dt, opening);
        break;
    case DoorType_SimpleSlide:
        Slide(dt, opening);
        break;
    case DoorType_InstantOpen:
        // An instant door opens on the first update after OpenDoor. Closing waits as long as
        // something touches it, asks again on each update, and only then turns solid and raises
        // OnDoorClosed.
        if (opening)
            SetDoorState(DoorState_Open);
        else if (!IsTouched())
        {
            SetDoorState(DoorState_Closed);
            OnDoorClosed(nullptr);
        }
        break;
    case DoorType_FollowPath:
        // No motion of its own: it arrives on the next update.
        State = opening ? DoorState_Open : DoorState_Closed;
        break;
    // Nothing to move here: OnAnimationSequenceEnd finishes the motion when the player reports the
    // end.
    case DoorType_Animated:
        break;
    }
}
