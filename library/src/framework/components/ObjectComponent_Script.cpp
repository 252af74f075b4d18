/*
 * Runs a script on behalf of a world object and gives scripts the methods they call on objects.
 * Reading the XML form picks the script text, opens it and records which event handlers it
 * defines; later engine events such as activation, begin of play and messages call into the script
 * when the matching handler is present. In the other direction, static functions listed in one
 * table take the object from argument 0, read the rest of their arguments from the calling script
 * and return what Push gives, or 0 when they have no result. Messages sent by scripts are reused
 * through a list shared between all script components.
 */
#include "framework/components/ObjectComponent_Script.h"

// [SECTION] Construction
// [SECTION] XML form
// [SECTION] Events
// [SECTION] Method registration
// [SECTION] Transform and physics methods
// [SECTION] Lifetime, property and message methods
// [SECTION] Component, template, spawning and XML methods

#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/WorldObjectScriptRegisterer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Interface_Scriptable.h"
#include "framework/core/LogOutput.h"
#include "framework/core/MessageBase.h"
#include "framework/core/PropertyOwner.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_GroupBase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace
{
// Room for a message's name with its number, so handling one grows no string.
const unsigned int MessageNameRoom = 64;
} // namespace

// [SECTION] Construction

CObjectComponent_Script::CObjectComponent_Script(const CIndexedString& name)
    : CObjectComponentBase(name), Script(new CScript())
{
    // The script gets a plain pointer back to this component, and the handler base gets the same
    // script. The destructor has to undo the second link before the script goes.
    Script->Owner = this;
    SetHandlerScript(Script);
}

CObjectComponent_Script::~CObjectComponent_Script()
{
    // The script may own this component: closing it below must not delete it again.
    ReleaseOwners();
    // The physics components hold the handler as a plain pointer.
    for (CWeakPointer<CObjectComponent_Physics>& physics : ListenedPhysics)
        if (CObjectComponent_Physics* listened = physics.Get())
            listened->UnregisterEventListener(*this);
    // Cleared ahead of Destroy, so the handler base is not left pointing at a script that is gone.
    SetHandlerScript(nullptr);
    CScript::Destroy(Script);
    Script = nullptr;
}

void CObjectComponent_Script::ListenTo(CObjectComponent_Physics& physics)
{
    // OnActivate and OnComponentAddedToOwner can both pass the same component, so the list is
    // searched before an entry is added. An entry whose component has died yields null and cannot
    // match. The destructor walks this list to unregister, so a component registered elsewhere
    // without being listed would keep a dangling listener.
    physics.RegisterEventListener(*this);
    for (const CWeakPointer<CObjectComponent_Physics>& known : ListenedPhysics)
        if (known.Get() == &physics)
            return;
    ListenedPhysics.emplace_back(&physics);
}

// [SECTION] XML form

void CObjectComponent_Script::ReadFromXML(const CXmlElement& element)
{
    // Goes straight to CObjectBase, past the component base class, as WriteToXML does; the two
    // have to stay matched for a saved element to read back.
    CObjectBase::ReadFromXML(element);
    const CString scriptName = element.getStringAttribute("ScriptName", CString::EmptyString);
    ScriptTag = element.getStringAttribute("ScriptTag", CString::EmptyString);
    const CString& inlineText = element.getFirstSubText();

    // Inline text wins over ScriptName when an element has both. With neither, the resource set
    // earlier stays and is opened again below.
    if (!inlineText.empty())
    {
        // A file-less resource of our own, never registered with the resource manager.
        CSmartPointer<CResourceObject_Script> resource(
            new CResourceObject_Script(GetName().GetString() + "_Script"));
        resource->SetText(const_cast<char*>(inlineText.c_str()), inlineText.length(), false);
        ScriptResource = resource;
    }
    else if (!scriptName.empty())
    {
        // The class is checked before the cast because the name in the element may lead to a
        // resource of another class. That case and a missing resource both leave ScriptResource
        // null, and the read then ends before Open.
        CResourceObject* found =
            CResourceObject::ResourceManager.GetResource(CFile(scriptName), Class_CResourceObject_Script, true);
        ScriptResource = found && found->GetClass().IsA(Class_CResourceObject_Script)
                             ? static_cast<CResourceObject_Script*>(found)
                             : nullptr;
    }

    CWorldObjectBase* owner = GetOwner();
    // Bound to the present owner before the early returns below, so the script has its instance
    // even when there is no text to open.
    Script->SetInstance(owner, nullptr);
    Script->Owner = this;

    CResourceObject_Script* resource = ScriptResource.Get();
    if (!resource || resource->GetSize() == 0)
        return;
    if (Script->IsRunning())
    {
        // Reopening would close the Lua state that is running the call that got us here.
        CLogOutput::OutputString(CString("WARNING: script '") + GetName().GetString() +
                                 "' is running and is not reopened\n");
        return;
    }
    CWorldObjectScriptRegisterer registerer(owner);
    // A failed open leaves no Lua state, and the table then marks every event absent.
    Script->Open(&registerer, owner, *resource, ScriptTag);
    // Has to follow Open, because the table describes the functions the opened script defines. The
    // event methods trust this table instead of asking the script each time.
    CheckForScriptEventHandlers();
}

void CObjectComponent_Script::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    const CResourceObject_Script* resource = ScriptResource.Get();
    // Without a resource the attribute is still written, as an empty string, which ReadFromXML
    // takes as no script name.
    element.setAttribute("ScriptName",
                         resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    element.setAttribute("ScriptTag", ScriptTag);
    if (!resource)
        return;
    const CString& path = resource->GetFileSource().GetFullPathName();
    // A script that came from a file is saved by its name alone. One whose path equals that of the
    // non-existent file has no name to load it by, so it goes on to have its text written too.
    // Comparing the lengths first settles most cases without comparing characters.
    const CString& none = CFile::NonExistant.GetFullPathName();
    if (path.length() != none.length() || path.compare(none, true) != 0)
        return;
    // Written inline: a script without a file exists only in this element.
    CThreadCriticalSection::CScopedLock hold(resource->GetLock());
    // Text and size are read under one hold of the lock, so they belong together. The size is
    // passed along rather than found by searching for an end, and a null text gives an empty text
    // element.
    const char* text = resource->GetText();
    element.addTextElement(text ? CString(text, resource->GetSize()) : CString());
}

void CObjectComponent_Script::GetDebugText(std::vector<CString>& lines) const
{
    // The script is opened from resources only, so its own file names no file.
    lines.push_back(CString("Script:") + ScriptTag + " '" + CFile::NonExistant.GetDebugLine() + "'");
}

// [SECTION] Events

bool CObjectComponent_Script::IsScriptFunctionPresent(char const* name) const
{
    // A null name has to be turned away before the CString is made from it.
    return name && Script && Script->DoesFunctionExist(CString(name));
}

void CObjectComponent_Script::Update(float dt)
{
    Script->Update(dt);
}

// Returns false whether or not the script ran, so a caller can't learn from the result that a
// handler exists. The script receives the message's name as its one argument, not the message
// object.
bool CObjectComponent_Script::HandleMessage(const CMessageBase& message)
{
    if (!IsScriptEventHandlerPresent(EScriptEventHandler_HandleMessage))
        return false;
    // Normally OnActivate has already made the argument; this covers a message that arrives before
    // activation.
    if (MessageArguments.empty())
        MessageArguments.AddString(CString::EmptyString);
    // The name is written into kept strings: a message handled every frame then takes no block.
    message.GetName().GetString(MessageName);
    MessageArguments[0]->SetValue(MessageName);
    Script->CallVoidFunction("HandleMessage", MessageArguments);
    return false;
}

void CObjectComponent_Script::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    // Covers physics that joins the owner while this component is already there; physics present
    // earlier is found in OnActivate.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        ListenTo(*physics);
}

void CObjectComponent_Script::OnActivate()
{
    // The handler's argument is made before play, so the first message handled in a busy frame takes no block.
    if (IsScriptEventHandlerPresent(EScriptEventHandler_HandleMessage) && MessageArguments.empty())
    {
        // HandleMessage reuses this one argument and this string, overwriting their contents. A
        // name that outgrows the reserved room still works, at the price of an allocation.
        MessageArguments.AddString(CString::EmptyString);
        MessageName.reserve(MessageNameRoom);
    }

    // Set before OnWorldActivate is called, so that handler can already use the global. Without a
    // game, World is set to null.
    CWorld* world = CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
    Script->SetGlobal("World", world);
    if (IsScriptEventHandlerPresent(EScriptEventHandler_OnWorldActivate))
        Script->CallVoidFunction("OnWorldActivate", CManagedPropertyArray());
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // Comes after the script's own handler, so physics which that handler gives the owner can be
    // found here as well. Without an owner the script has still had its call, and just this step
    // is skipped.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics)))
        ListenTo(*physics);
}

void CObjectComponent_Script::OnBeginPlay()
{
    if (IsScriptEventHandlerPresent(EScriptEventHandler_OnBeginPlay))
        Script->CallVoidFunction("OnBeginPlay", CManagedPropertyArray());
}

void CObjectComponent_Script::OnDeactivate()
{
    if (IsScriptEventHandlerPresent(EScriptEventHandler_OnDeactivate))
        Script->CallVoidFunction("OnDeactivate", CManagedPropertyArray());
}

// [SECTION] Method registration

namespace
{
// In the order scripts have always seen them.
const ScriptFuncInfo ScriptObjectMethods[] = {
    {CObjectComponent_Script::scriptGetOwner, "GetOwner"},
    {CObjectComponent_Script::scriptGetObjectName, "GetName"},
    {CObjectComponent_Script::scriptGetPosition, "GetPosition"},
    {CObjectComponent_Script::scriptSetPosition, "SetPosition"},
    {CObjectComponent_Script::scriptMovePosition, "MovePosition"},
    {CObjectComponent_Script::scriptGetVelocity, "GetVelocity"},
    {CObjectComponent_Script::scriptSetVelocity, "SetVelocity"},
    {CObjectComponent_Script::scriptApplyForce, "ApplyForce"},
    {CObjectComponent_Script::scriptGetFacing, "GetFacing"},
    {CObjectComponent_Script::scriptGetWorld, "GetWorld"},
    {CObjectComponent_Script::scriptResetPhysics, "ResetPhysics"},
    {CObjectComponent_Script::scriptDestroy, "Destroy"},
    {CObjectComponent_Script::scriptDestroyScript, "DestroyScript"},
    {CObjectComponent_Script::scriptDistance, "Distance"},
    {CObjectComponent_Script::scriptDistance2, "Distance2"},
    {CObjectComponent_Script::scriptSetAiProperty, "SetAIProperty"},
    {CObjectComponent_Script::scriptGetAIProperty, "GetAIProperty"},
    {CObjectComponent_Script::scriptEnableAiEvaluator, "EnableAIEvaluator"},
    {CObjectComponent_Script::scriptSetObjectProperty, "SetObjectProperty"},
    {CObjectComponent_Script::scriptGetObjectProperty, "GetObjectProperty"},
    {CObjectComponent_Script::scriptSendMessage, "SendMessage"},
    {CObjectComponent_Script::scriptTrigger, "Trigger"},
    {CObjectComponent_Script::scriptGetWeaponAmmo, "GetWeaponAmmo"},
    {CObjectComponent_Script::scriptHasObjectInInventory, "HasObjectInInventory"},
    {CObjectComponent_Script::scriptRemoveObjectFromInventory, "RemoveObjectFromInventory"},
    {CObjectComponent_Script::scriptCountObjectsInInventory, "CountObjectsInInventory"},
    {CObjectComponent_Script::scriptGetInventoryItemInfo, "GetInventoryItemInfo"},
    {CObjectComponent_Script::scriptEquipInventoryItem, "EquipInventoryItem"},
    {CObjectComponent_Script::scriptAddInventoryItem, "AddInventoryItem"},
    {CObjectComponent_Script::scriptIsInventoryItemEquipable, "IsInventoryItemEquipable"},
    {CObjectComponent_Script::scriptIsInventoryObject, "IsInventoryObject"},
    {CObjectComponent_Script::scriptGetAvailableInteractions, "GetAvailableInteractions"},
    {CObjectComponent_Script::scriptGetInteractionInfo, "GetInteractionInfo"},
    {CObjectComponent_Script::scriptSetInteractable, "SetInteractable"},
    {CObjectComponent_Script::scriptGetPerceivedEnemies, "GetPerceivedEnemies"},
    {CObjectComponent_Script::scriptDoInteraction, "DoInteraction"},
    {CObjectComponent_Script::scriptHasObjectComponent, "HasObjectComponent"},
    {CObjectComponent_Script::scriptIsA, "IsA"},
    {CObjectComponent_Script::scriptGetCurrency, "GetCurrency"},
    {CObjectComponent_Script::scriptAddCurrency, "AddCurrency"},
    {CObjectComponent_Script::scriptGetTemplateName, "GetTemplateName"},
    {CObjectComponent_Script::scriptGetHealth, "GetHealth"},
    {CObjectComponent_Script::scriptSetHealth, "SetHealth"},
    {CObjectComponent_Script::scriptPlayAnimation, "PlayAnimation"},
    {CObjectComponent_Script::scriptSetAnimationParameter, "SetAnimationParameter"},
    {CObjectComponent_Script::scriptAddFollower, "AddFollower"},
    {CObjectComponent_Script::scriptRemoveFollower, "RemoveFollower"},
    {CObjectComponent_Script::scriptSetLightParams, "SetLightParams"},
    {CObjectComponent_Script::scriptSetShaderVariable, "SetShaderVariable"},
    {CObjectComponent_Script::scriptAddToGroup, "AddToGroup"},
    {CObjectComponent_Script::scriptGetGroupChild, "GetGroupChild"},
    {CObjectComponent_Script::scriptIsObjectInGroup, "IsObjectInGroup"},
    {CObjectComponent_Script::scriptCleanGroup, "CleanGroup"},
    {CObjectComponent_Script::scriptGetObjectComponent, "GetObjectComponent"},
    {CObjectComponent_Script::scriptGetObjectComponentByName, "GetObjectComponentByName"},
    {CObjectComponent_Script::scriptSpawnObject, "SpawnObject"},
    {CObjectComponent_Script::scriptCallScriptFunction, "CallScriptFunction"},
    {CObjectComponent_Script::scriptRegisterPathingListener, "RegisterPathingListener"},
    {CObjectComponent_Script::scriptUnregisterPathingListener, "UnregisterPathingListener"},
    {CObjectComponent_Script::scriptWriteObjectXmlToString, "WriteXmlToString"},
    {CObjectComponent_Script::scriptReadObjectXmlFromString, "ReadXmlFromString"},
    {nullptr, nullptr}};

// Null while there is no game object, so callers have to test the result.
CWorld* CurrentWorld()
{
    return CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
}

// The world object the method is called on (argument 0), or null.
CWorldObjectBase* SelfObject(CScript* script)
{
    return script->GetWorldObjectArgument(0, false, nullptr);
}

CObjectComponent_Physics* PhysicsOf(CWorldObjectBase* object)
{
    // Passes a null object through as null, which lets callers write PhysicsOf(SelfObject(script))
    // and test once for a missing object, missing physics or a component of another type.
    return object ? dynamic_cast<CObjectComponent_Physics*>(object->GetObjectComponent(Class_CObjectComponent_Physics))
                  : nullptr;
}

// x, y from arguments 1 and 2, z from the optional argument 3.
C3DVector ReadXYZ(CScript* script, const C3DVector& defaults)
{
    // The flag tells a required argument (false) from an optional one (true). For an object at (1,
    // 2, 3), SetPosition(5, 6) gives (5, 6, 3), because z falls back to the default passed in.
    return C3DVector(script->GetFloatArgument(1, false, defaults.X), script->GetFloatArgument(2, false, defaults.Y),
                     script->GetFloatArgument(3, true, defaults.Z));
}

// Null without a class of that name; the class manager reports the name.
const CClass* ClassNamed(CScript* script, int index)
{
    const CString name = script->GetStringArgument(index, false, CString::EmptyString);
    return CClass::GetClassManager()->GetClassFromName(name);
}

} // namespace

// Hands over the whole table at once; its closing null pair marks the end, so new entries have to
// go before it.
void CObjectComponent_Script::RegisterScriptFunctions(CScript* script)
{
    if (script)
        script->RegisterScriptObjectMethods(ScriptObjectMethods);
}

// [SECTION] Transform and physics methods

int CObjectComponent_Script::scriptGetOwner(CScript* script)
{
    // The class passed here limits the argument to components, and the static cast below relies on
    // that.
    auto* component =
        static_cast<CObjectComponentBase*>(script->GetObjectArgument(0, Class_CObjectComponentBase, false, nullptr));
    // The upcast picks the CObjectBase form of Push. A component without an owner still goes
    // through Push, with null.
    return component ? script->Push(static_cast<CObjectBase*>(component->GetOwner())) : 0;
}

int CObjectComponent_Script::scriptGetObjectName(CScript* script)
{
    CObjectBase* object = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    return object ? script->Push(object->GetName().GetBaseString()) : 0;
}

int CObjectComponent_Script::scriptGetPosition(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    if (!object)
        return 0;
    // An optional true asks for the centre of the bounds; without it the script gets the object's
    // position, which may lie elsewhere in the bounds.
    const bool centre = script->GetBoolArgument(1, true, false);
    return script->Push(centre ? object->GetBounds().Centre : object->GetPosition());
}

int CObjectComponent_Script::scriptSetPosition(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    // The current position is the fallback, so a call with x and y alone moves the object sideways
    // and keeps its height.
    if (object)
        object->SetPosition(ReadXYZ(script, object->GetPosition()));
    return 0;
}

int CObjectComponent_Script::scriptMovePosition(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    // Hands the physics a target rather than placing the object, so an object without physics
    // stays where it is, unlike with SetPosition.
    CObjectComponent_Physics* physics = object ? object->GetPhysicsComponent() : nullptr;
    if (physics)
        physics->SetMoveTarget(ReadXYZ(script, object->GetPosition()));
    return 0;
}

int CObjectComponent_Script::scriptGetVelocity(CScript* script)
{
    // Without physics nothing is pushed, which a script sees as nil rather than as a zero
    // velocity.
    CObjectComponent_Physics* physics = PhysicsOf(SelfObject(script));
    return physics ? script->Push(physics->GetCurrentVelocity()) : 0;
}

int CObjectComponent_Script::scriptSetVelocity(CScript* script)
{
    CObjectComponent_Physics* physics = PhysicsOf(SelfObject(script));
    // A velocity's z has no meaning of its own to default to: 0.
    if (physics)
        physics->SetVelocity(ReadXYZ(script, C3DVector::ZeroVector));
    return 0;
}

int CObjectComponent_Script::scriptApplyForce(CScript* script)
{
    // A dynamic cast of null is null, so a missing object, missing physics and physics of another
    // kind all end in the same silent no-op.
    auto* simple = dynamic_cast<CObjectComponent_SimplePhysics*>(PhysicsOf(SelfObject(script)));
    if (simple)
        simple->ApplyInstanateousForce(ReadXYZ(script, C3DVector::ZeroVector));
    return 0;
}

int CObjectComponent_Script::scriptGetFacing(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    if (!object)
        return 0;
    // With an optional true the script asks for the direction the physics wants to move in. An
    // object without physics, or one that wants no movement, falls through to the direction it is
    // turned to.
    if (script->GetBoolArgument(1, true, false))
    {
        CObjectComponent_Physics* physics = PhysicsOf(object);
        if (physics && !physics->GetDesiredVelocity().IsZero())
        {
            const C3DVector& velocity = physics->GetDesiredVelocity();
            const float lengthSquared = velocity.GetMagnitudeSquared();
            // Scales the velocity to length 1: (3, 4, 0) has a squared length of 25 and gives
            // (0.6, 0.8, 0). A squared length under 1e-8, a speed below 0.0001, gives the zero
            // vector instead of a division by almost nothing, so a script has to expect a facing
            // without direction.
            return script->Push(lengthSquared < 1e-8f ? C3DVector::ZeroVector
                                                      : velocity / velocity.GetMagnitude());
        }
    }
    // Forward is the object's own +X axis, so an unrotated object faces (1, 0, 0).
    return script->Push(object->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)));
}

int CObjectComponent_Script::scriptGetWorld(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    return object ? script->Push(static_cast<CObjectBase*>(object->GetWorld())) : 0;
}

int CObjectComponent_Script::scriptResetPhysics(CScript* script)
{
    if (CObjectComponent_Physics* physics = PhysicsOf(SelfObject(script)))
        physics->ResetPhysics();
    return 0;
}

namespace
{
// Distance or squared distance between the positions of the object and another world object.
int PushDistance(CScript* script, bool squared)
{
    CWorldObjectBase* object = SelfObject(script);
    CWorldObjectBase* other = script->GetWorldObjectArgument(1, false, nullptr);
    if (!object || !other)
        return 0;
    // Positions are compared, not bounds. Between (0, 0, 0) and (3, 4, 0) this is 25, which
    // Distance2 pushes as it is and Distance turns into 5. Scripts that just compare ranges can
    // use Distance2 with a squared limit and spare the root.
    const float distanceSquared = (other->GetPosition() - object->GetPosition()).GetMagnitudeSquared();
    return script->Push(squared ? distanceSquared : std::sqrt(distanceSquared));
}
} // namespace

int CObjectComponent_Script::scriptDistance(CScript* script)
{
    return PushDistance(script, false);
}

int CObjectComponent_Script::scriptDistance2(CScript* script)
{
    return PushDistance(script, true);
}

// [SECTION] Lifetime, property and message methods

int CObjectComponent_Script::scriptDestroy(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    CWorld* world = CurrentWorld();
    // Only what the world holds is the world's to destroy: an object elsewhere (a prototype, another world's) is
    // left alone.
    if (object && world && object->GetWorld() == world)
        world->SetObjectToBeDeleted(*object);
    return 0;
}

int CObjectComponent_Script::scriptDestroyScript(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    // The component is looked up on the object in argument 0, which may be another object than the
    // one whose script is calling.
    CObjectComponentBase* component = object ? object->GetObjectComponent(Class_CObjectComponent_Script) : nullptr;
    // Deferred: the script that asks may be the one that goes.
    if (component)
        object->RemoveObjectComponent(*component, false);
    return 0;
}

int CObjectComponent_Script::scriptSetObjectProperty(CScript* script)
{
    // Not every object carries properties; one that doesn't gives null here and the call does
    // nothing.
    auto* owner = dynamic_cast<CPropertyOwner*>(script->GetObjectArgument(0, Class_CObjectBase, false, nullptr));
    if (!owner)
        return 0;
    // scriptGetObjectProperty builds its key in the same way, with NoNumber. Changing one without
    // the other would keep values from being found under the name they were set with.
    const CIndexedString name(script->GetStringArgument(1, false, CString::EmptyString), CIndexedString::NoNumber);
    std::unique_ptr<CProperty> value;
    // The stored type follows the type of the script's value, so setting 3 and then "3" under one
    // name passes an int property first and a string property next. A type without a case of its
    // own is stored as a null object reference.
    switch (script->GetArgumentType(2))
    {
    case PropertyType_String:
        value.reset(new CProperty_String(script->GetStringArgument(2, false, CString::EmptyString)));
        break;
    case PropertyType_Bool:
        value.reset(new CProperty_Bool(script->GetBoolArgument(2, false, false)));
        break;
    case PropertyType_Int:
        value.reset(new CProperty_Int(script->GetIntArgument(2, false, 0)));
        break;
    case PropertyType_Float:
        value.reset(new CProperty_Float(script->GetFloatArgument(2, false, 0.0f)));
        break;
    case PropertyType_Object:
        value.reset(new CProperty_ObjectReference(script->GetObjectArgument(2, Class_CObjectBase, true, nullptr)));
        break;
    default:
        value.reset(new CProperty_ObjectReference(nullptr));
        break;
    }
    // The property is lent: it still belongs to the unique_ptr and is deleted when this method
    // returns.
    owner->GetProperties().SetProperty(name, value.get());
    return 0;
}

int CObjectComponent_Script::scriptGetObjectProperty(CScript* script)
{
    auto* owner = dynamic_cast<CPropertyOwner*>(script->GetObjectArgument(0, Class_CObjectBase, false, nullptr));
    if (!owner)
        return 0;
    const CIndexedString name(script->GetStringArgument(1, false, CString::EmptyString), CIndexedString::NoNumber);
    const CProperty* property = owner->GetProperties().GetProperty(name);
    // A name that was not set pushes nothing, so the script reads nil and can tell it from a
    // stored false or 0.
    return property ? script->Push(*property) : 0;
}

int CObjectComponent_Script::scriptSendMessage(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    if (!object)
        return 0;
    const CString className = script->GetStringArgument(1, false, CString::EmptyString);
    // Optional; left out, it is the empty string.
    const CString target = script->GetStringArgument(2, true, CString::EmptyString);
    // The record decides before anything is made, so a class that is no message is never created.
    const CClass* record = CClass::GetClassManager()->FindClass(className, &Class_CMessageBase);
    if (!record)
    {
        // An unknown name still gets the class manager's own report; a known non-message class is silent.
        if (!CClass::GetClassManager()->FindClass(className, nullptr))
            CClass::GetClassManager()->CreateClassFromName(className);
        return 0;
    }
    // Takes the message out of the shared list for the whole send. A handler that sends the same
    // class again during HandleMessage therefore gets another object, and the outer message isn't
    // changed under its receiver.
    std::unique_ptr<CObjectBase> created = TakeIdleMessage(*record);
    if (!created)
        created.reset(CClass::GetClassManager()->CreateClassFromName(className));
    auto* message = dynamic_cast<CMessageBase*>(created.get());
    if (!message)
        return 0;
    // Written on each send, even when the script names no target, because a reused message still
    // carries the target of its previous send.
    message->TargetComponent = target;
    object->HandleMessage(*message);
    // Given back after HandleMessage has returned, since from this point another thread may take
    // the message. Moving it any earlier would let two sends share one object.
    KeepIdleMessage(std::move(created));
    return 0;
}

namespace
{
// Shared by every script, so the first message of a class that a hundred copies of an object send is made once. A
// level's scripts may run on the loader thread. Never destroyed: a script may send while statics go.
struct SIdleMessages
{
    // Guards Kept; both methods that touch the list hold it while they do.
    std::mutex Lock;
    std::vector<std::unique_ptr<CObjectBase>> Kept;
};
SIdleMessages& IdleMessages()
{
    // The language makes this first initialisation safe when two threads arrive together, so the
    // list needs no set-up call.
    static SIdleMessages* idle = new SIdleMessages();
    return *idle;
}
} // namespace

// Hands ownership to the caller, or null when no message of the class is waiting, in which case
// the caller makes one.
std::unique_ptr<CObjectBase> CObjectComponent_Script::TakeIdleMessage(const CClass& type)
{
    SIdleMessages& idle = IdleMessages();
    std::lock_guard<std::mutex> hold(idle.Lock);
    for (size_t i = 0; i < idle.Kept.size(); ++i)
    {
        // Compares the class records by address, so a message of a derived class is no match for
        // its base.
        if (&idle.Kept[i]->GetClass() != &type)
            continue;
        std::unique_ptr<CObjectBase> message = std::move(idle.Kept[i]);
        // The last entry fills the gap and the emptied tail is dropped, which spares shifting the
        // rest; order has no meaning in a list with one message per class. If the match is itself
        // the last entry, this moves an already empty pointer onto itself and it stays empty.
        idle.Kept[i] = std::move(idle.Kept.back());
        idle.Kept.pop_back();
        return message;
    }
    return nullptr;
}

// The message must not be null, as its class is read below; scriptSendMessage has checked that by
// then. Two nested sends of one class both end here: the inner one finishes first and is kept, the
// outer one finds its class taken and is deleted.
void CObjectComponent_Script::KeepIdleMessage(std::unique_ptr<CObjectBase> message)
{
    // One of each class is enough for the sends of one frame; a send from inside a handler makes its own. A message
    // dropped here is deleted outside the lock: its destructor may run anything.
    SIdleMessages& idle = IdleMessages();
    {
        std::lock_guard<std::mutex> hold(idle.Lock);
        bool kept = false;
        for (const std::unique_ptr<CObjectBase>& other : idle.Kept)
            kept = kept || &other->GetClass() == &message->GetClass();
        if (!kept)
        {
            idle.Kept.push_back(std::move(message));
            return;
        }
    }
}

// [SECTION] Component, template, spawning and XML methods

int CObjectComponent_Script::scriptHasObjectComponent(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    if (!object)
        return 0;
    // An unknown class name answers false, while a missing object answers nothing at all, so a
    // script can tell the two apart.
    const CClass* type = ClassNamed(script, 1);
    return script->Push(type != nullptr && object->HasObjectComponent(*type));
}

int CObjectComponent_Script::scriptIsA(CScript* script)
{
    CObjectBase* object = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    if (!object)
        return 0;
    const CClass* type = ClassNamed(script, 1);
    return script->Push(type != nullptr && object->GetClass().IsA(*type));
}

int CObjectComponent_Script::scriptGetTemplateName(CScript* script)
{
    CObjectBase* object = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    return object ? script->Push(object->GetTemplateName()) : 0;
}

namespace
{
// The group the method is called on: an object of a group class, or null.
CWorldObject_GroupBase* SelfGroup(CScript* script)
{
    // The cast relies on the class given to GetObjectArgument, so that class and the cast type
    // have to change together.
    return static_cast<CWorldObject_GroupBase*>(
        script->GetObjectArgument(0, Class_CWorldObject_GroupBase, false, nullptr));
}
} // namespace

int CObjectComponent_Script::scriptAddToGroup(CScript* script)
{
    CWorldObject_GroupBase* group = SelfGroup(script);
    // Argument 1 is read once the group is known, so a call on something that is no group stops
    // there. The optional argument 2 goes to AddChild as it is, with -1 standing in when it is
    // left out.
    CWorldObjectBase* child = group ? script->GetWorldObjectArgument(1, false, nullptr) : nullptr;
    if (child)
        group->AddChild(*child, script->GetIntArgument(2, true, -1));
    return 0;
}

int CObjectComponent_Script::scriptGetGroupChild(CScript* script)
{
    CWorldObject_GroupBase* group = SelfGroup(script);
    if (!group)
        return 0;
    const int index = script->GetIntArgument(1, false, -1);
    // Negative values are turned away before the conversion, because -1 as a 32-bit unsigned int
    // would be 4294967295. A missing index defaults to -1 and so ends here too.
    CWorldObjectBase* child = index >= 0 ? group->GetChild(static_cast<unsigned int>(index)) : nullptr;
    return child ? script->Push(static_cast<CObjectBase*>(child)) : 0;
}

int CObjectComponent_Script::scriptIsObjectInGroup(CScript* script)
{
    CWorldObject_GroupBase* group = SelfGroup(script);
    CWorldObjectBase* object = group ? script->GetWorldObjectArgument(1, false, nullptr) : nullptr;
    return object ? script->Push(group->IsObjectInGroup(*object)) : 0;
}

int CObjectComponent_Script::scriptCleanGroup(CScript* script)
{
    if (CWorldObject_GroupBase* group = SelfGroup(script))
        group->CleanupChildren();
    return 0;
}

int CObjectComponent_Script::scriptGetObjectComponent(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    // An unknown class gives the script no result, whereas a known class the object has no
    // component of still goes through Push, with null.
    const CClass* type = object ? ClassNamed(script, 1) : nullptr;
    return type ? script->Push(static_cast<CObjectBase*>(object->GetObjectComponent(*type))) : 0;
}

int CObjectComponent_Script::scriptGetObjectComponentByName(CScript* script)
{
    CWorldObjectBase* object = SelfObject(script);
    if (!object)
        return 0;
    const CIndexedString name(script->GetStringArgument(1, false, CString::EmptyString), CIndexedString::NoNumber);
    return script->Push(static_cast<CObjectBase*>(object->GetObjectComponentByName(name)));
}

int CObjectComponent_Script::scriptSpawnObject(CScript* script)
{
    // This method is called on a world, such as the World global that OnActivate sets, and not on
    // a world object. The world takes up argument 0, so the spawn arguments start at 1.
    auto* world = static_cast<CWorld*>(script->GetObjectArgument(0, Class_CWorld, false, nullptr));
    if (!world)
        return 0;
    return SpawnFromScriptArguments(script, 1, *world);
}

int CObjectComponent_Script::scriptCallScriptFunction(CScript* script)
{
    // Any object that implements the scriptable interface will do, so one script can call into
    // another object's script. Objects without the interface and those without a script give no
    // result.
    auto* scriptable =
        dynamic_cast<CInterface_Scriptable*>(script->GetObjectArgument(0, Class_CObjectBase, false, nullptr));
    CScript* target = scriptable ? scriptable->GetScript() : nullptr;
    if (!target)
        return 0;
    const CString function = script->GetStringArgument(1, false, CString::EmptyString);
    CManagedPropertyArray args;
    // Argument 0 is the object and 1 the function name, so what follows from 2 on is passed along:
    // CallScriptFunction("Open", 3, true) calls Open with 3 and true. The answer comes back as a
    // bool, whatever else the function returns.
    script->GetAllArguments(args, 2, 0);
    return script->Push(target->CallBoolFunction(function.c_str(), args));
}

int CObjectComponent_Script::scriptWriteObjectXmlToString(CScript* script)
{
    CObjectBase* object = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    if (!object)
        return 0;
    CString text;
    {
        // The element tree lives just inside this block; the text is all that is left when Push
        // runs. The reading method takes the same default encoder, so text written here can be
        // read back there.
        CXmlElement element(CString("object"));
        object->WriteToXML(element, false);
        element.writeToString(text, CString::EmptyString, CCryptoEncoder(), CString("UTF-8"));
    }
    return script->Push(text);
}

int CObjectComponent_Script::scriptReadObjectXmlFromString(CScript* script)
{
    CObjectBase* object = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    if (!object)
        return 0;
    const CString text = script->GetStringArgument(1, false, CString::EmptyString);
    CXmlDocument document(text, CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    // Text without a readable root leaves the object untouched. The root's tag is not compared
    // with the "object" that the writer uses. The object is changed in place, and when it is a
    // script component its ReadFromXML may run while its own script is making this call, which is
    // what the IsRunning check there is for.
    if (root)
        object->ReadFromXML(*root);
    return 0;
}
