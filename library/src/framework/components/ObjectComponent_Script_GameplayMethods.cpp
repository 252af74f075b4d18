// The world-object script methods that reach gameplay components rather than the framework: AI brains, message
// triggers, inventories and cash, weapons, health, interactions, perception, followers, path planners, animation,
// lights and shader variables. Each finds the component it needs on the object it is called on and forwards.
//
// [SECTION] Helpers
// [SECTION] AI brains and triggers
// [SECTION] Inventory, currency, weapons and health
// [SECTION] Interaction, perception, followers and path planning
// [SECTION] Animation and graphics

#include "framework/components/ObjectComponent_Script.h"

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/UI/UIWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Followers.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/components/ObjectComponent_MessageTrigger.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ScriptEventHandler.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <climits>
#include <cstdio>
#include <memory>

// [SECTION] Helpers

namespace
{
// The first component of the class on the object, as its C++ type; null for no object or no such component.
template <class T>
T* FirstComponent(CWorldObjectBase* object, const CClass& type)
{
    // The lookup goes by the framework's class object and the result is then checked as a C++
    // type, so a T that does not fit the class given comes out as null instead of a wrongly typed
    // pointer. Both arguments must name the same class for a hit.
    return object ? dynamic_cast<T*>(object->GetObjectComponent(type)) : nullptr;
}

// Argument 0 is the object a script method is called on. It may come back null, which
// FirstComponent turns into a null component, so callers need a single test for both "no object"
// and "no component".
template <class T>
T* FirstComponentOfSelf(CScript* script, const CClass& type)
{
    return FirstComponent<T>(script->GetWorldObjectArgument(0, false, nullptr), type);
}

// The object argument as its C++ type when its class is the one named.
template <class T>
T* ObjectArgument(CScript* script, int index, const CClass& type, bool optional)
{
    // A missing argument arrives as null, and dynamic_cast keeps null as null, so callers test
    // only the returned pointer. T and type have to name the same class here too.
    return dynamic_cast<T*>(script->GetObjectArgument(index, type, optional, nullptr));
}

// An optional text argument that is read only when it is text (or a number, whose text it takes); any other value
// counts as absent. A brain name in last place shares its slot with values of every type, and those are no error.
CString OptionalName(CScript* script, int index)
{
    const EPropertyType type = script->GetArgumentType(index);
    if (type != PropertyType_String && type != PropertyType_Int && type != PropertyType_Float)
        return CString::EmptyString;
    return script->GetStringArgument(index, true, CString::EmptyString);
}

// The brain of that name when it is a brain; with an empty name the object's first brain.
CObjectComponent_AIBrain* ChooseBrain(CWorldObjectBase& object, const CString& brainName)
{
    // Only an empty name falls back to the first brain. A name that matches nothing, or matches a
    // component that is no brain, gives null, so a misspelt name never changes some other brain.
    if (brainName.empty())
        return FirstComponent<CObjectComponent_AIBrain>(&object, Class_CObjectComponent_AIBrain);
    CObjectComponentBase* named = object.GetObjectComponentByName(CIndexedString(brainName, CIndexedString::NoNumber));
    // Names are looked up among all the object's components, so the class is tested before the
    // cast: a health component that happens to carry the name is refused.
    return named && named->GetClass().IsA(Class_CObjectComponent_AIBrain)
               ? dynamic_cast<CObjectComponent_AIBrain*>(named)
               : nullptr;
}

// Takes a null object and answers null, which lets the inventory methods below nest the argument
// read inside this call and test one pointer afterwards.
CObjectComponent_Inventory* InventoryOf(CWorldObjectBase* object)
{
    return FirstComponent<CObjectComponent_Inventory>(object, Class_CObjectComponent_Inventory);
}

// Finds the component that sits on the item itself, not on the object carrying it. It accepts null
// in the same way as InventoryOf.
CObjectComponent_InventoryItem* ItemOf(CWorldObjectBase* object)
{
    return FirstComponent<CObjectComponent_InventoryItem>(object, Class_CObjectComponent_InventoryItem);
}

// The player is reached through the object's action manager, so an object without a manager has no
// player for the script methods either, and both cases return null.
CInterface_SimpleAnimationPlayer* AnimationPlayerOf(CWorldObjectBase* object)
{
    CObjectComponent_ActionManager* manager = object ? object->GetActionManagerComponent() : nullptr;
    return manager ? manager->GetAnimationPlayer() : nullptr;
}

// A perception entry is fresh when it was perceived within this many seconds.
const float FreshPerceptionAge = 0.1f;
} // namespace

// [SECTION] AI brains and triggers

int CObjectComponent_Script::scriptSetAiProperty(CScript* script)
{
    // The value to set starts at argument 2, but it is not read until the property is found,
    // because the property's own type decides how many arguments to read and as what.
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    const CString brainName = OptionalName(script, script->GetNumArguments() - 1);
    if (!object)
        return 0;
    CObjectComponent_AIBrain* brain = ChooseBrain(*object, brainName);
    // An unknown brain is reported in the log and the script goes on with no result. An unknown
    // property, tested further down, is dropped without a message.
    if (!brain)
    {
        CLogOutput::Printf("Can't set ai property '%s' on unrecognised brain: %s\n", name.c_str(), brainName.c_str());
        return 0;
    }
    // Only properties the brain has are set; a script never adds one.
    CProperty* property = brain->GetProperties().GetProperty(CIndexedString(name, CIndexedString::NoNumber));
    if (!property)
        return 0;
    // The type held by the brain's property picks the reader, not the type the script passed. The
    // static casts rely on GetType agreeing with the C++ class, so a new case must pair the type
    // value with its matching CProperty class.
    switch (property->GetType())
    {
    case PropertyType_String:
        property->SetValue(script->GetStringArgument(2, false, CString::EmptyString));
        break;
    case PropertyType_Bool:
        static_cast<CProperty_Bool*>(property)->Set(script->GetBoolArgument(2, false, false));
        break;
    case PropertyType_Int:
        static_cast<CProperty_Int*>(property)->Set(script->GetIntArgument(2, false, 0));
        break;
    case PropertyType_Float:
        static_cast<CProperty_Float*>(property)->Set(script->GetFloatArgument(2, false, 0.0f));
        break;
    // A vector is spread over three arguments, 2 to 4, where the other cases read argument 2
    // alone.
    case PropertyType_Vector:
        static_cast<CProperty_Vector*>(property)->Set(C3DVector(script->GetFloatArgument(2, false, 0.0f),
                                                                script->GetFloatArgument(3, false, 0.0f),
                                                                script->GetFloatArgument(4, true, 0.0f)));
        break;
    // The object is read as optional with null as its default, so a script can pass nil to hand
    // the reference a null object.
    case PropertyType_Object:
        static_cast<CProperty_ObjectReference*>(property)->SetObject(script->GetWorldObjectArgument(2, true, nullptr));
        break;
    // A property of another type keeps its value, and the script is not told.
    default:
        break;
    }
    return 0;
}

// The brain name has the fixed place 2 here, since no value of varying length comes before it. The
// property is pushed in its own type; without an object, a brain or a property the script gets no
// result at all.
int CObjectComponent_Script::scriptGetAIProperty(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    const CString brainName = script->GetStringArgument(2, true, CString::EmptyString);
    if (!object)
        return 0;
    CObjectComponent_AIBrain* brain = ChooseBrain(*object, brainName);
    if (!brain)
    {
        CLogOutput::Printf("Can't get ai property '%s' on unrecognised brain: %s\n", name.c_str(), brainName.c_str());
        return 0;
    }
    CProperty* property = brain->GetProperties().GetProperty(CIndexedString(name, CIndexedString::NoNumber));
    return property ? script->Push(*property) : 0;
}

int CObjectComponent_Script::scriptEnableAiEvaluator(CScript* script)
{
    // The evaluator is chosen by its index within the brain, and the brain by an optional name in
    // last place. For example, the arguments (object, 2, false, "Combat") switch off evaluator 2
    // of the brain named Combat.
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const int index = script->GetIntArgument(1, false, 0);
    const bool enable = script->GetBoolArgument(2, false, false);
    // With three arguments the last one is the bool, which names no brain: the first brain is meant.
    const CString brainName = OptionalName(script, script->GetNumArguments() - 1);
    CObjectComponent_AIBrain* brain = object ? ChooseBrain(*object, brainName) : nullptr;
    // An unknown brain is passed over without the log line that the two property methods write.
    if (brain)
        brain->EnableEvaluator(static_cast<unsigned int>(index), enable);
    return 0;
}

// Fires a message trigger by hand. The component name is argument 2, and argument 1 is not read;
// without a name the object's first trigger is used.
int CObjectComponent_Script::scriptTrigger(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString componentName = script->GetStringArgument(2, true, CString::EmptyString);
    if (!object)
        return 0;
    CObjectComponent_MessageTrigger* trigger = nullptr;
    if (componentName.empty())
        trigger = FirstComponent<CObjectComponent_MessageTrigger>(object, Class_CObjectComponent_MessageTrigger);
    else
    {
        CObjectComponentBase* named =
            object->GetObjectComponentByName(CIndexedString(componentName, CIndexedString::NoNumber));
        // As with brains, a given name must hit a component of the right class. There is no
        // fallback to the first trigger, so a wrong name fires nothing.
        if (named && named->GetClass().IsA(Class_CObjectComponent_MessageTrigger))
            trigger = dynamic_cast<CObjectComponent_MessageTrigger*>(named);
    }
    if (trigger)
        trigger->ManualTrigger();
    return 0;
}

// [SECTION] Inventory, currency, weapons and health

int CObjectComponent_Script::scriptGetWeaponAmmo(CScript* script)
{
    // Three results come back in a fixed order that scripts unpack by position: current ammo,
    // maximum ammo, and whether the initial ammo is negative. With values 5, 30 and -1 the script
    // receives 5, 30, true. An object without a projectile weapon gives no results.
    auto* weapon =
        FirstComponentOfSelf<CObjectComponent_ProjectileWeapon>(script, Class_CObjectComponent_ProjectileWeapon);
    if (!weapon)
        return 0;
    int count = script->Push(weapon->CurrentAmmo);
    count += script->Push(weapon->MaxAmmo);
    count += script->Push(weapon->InitialAmmo < 0);
    return count;
}

// An object without an inventory gives no result instead of false, so a script can tell "cannot
// hold items" from "does not hold this one".
int CObjectComponent_Script::scriptHasObjectInInventory(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    return inventory ? script->Push(inventory->IsNamedItemInInventory(name)) : 0;
}

// Zero means that the inventory holds no item of that name; no result means that there is no
// inventory.
int CObjectComponent_Script::scriptCountObjectsInInventory(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    return inventory ? script->Push(static_cast<int>(inventory->CountNamedItemsInInventory(name))) : 0;
}

int CObjectComponent_Script::scriptRemoveObjectFromInventory(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    if (!inventory)
        return 0;
    // The item may be given as an object or by name. Its argument type is tested before it is
    // read, because each form needs its own reader; anything but an object is read as text and
    // looked up in this inventory.
    CWorldObjectBase* item = script->GetArgumentType(1) == PropertyType_Object
                                 ? script->GetWorldObjectArgument(1, false, nullptr)
                                 : inventory->GetNamedItem(script->GetStringArgument(1, false, CString::EmptyString));
    inventory->RemoveItem(item);
    return 0;
}

int CObjectComponent_Script::scriptAddInventoryItem(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    CWorldObjectBase* item = script->GetWorldObjectArgument(1, true, nullptr);
    // PickupItem takes the item by reference, so a null item has to be stopped here. The item
    // argument is optional, and leaving it out makes the call do nothing.
    if (inventory && item)
        inventory->PickupItem(*item);
    return 0;
}

int CObjectComponent_Script::scriptEquipInventoryItem(CScript* script)
{
    // Works in two stages: find the item, then find the slot. With the arguments (object, 3) the
    // item is the one at index 3 and the slot comes from the item's own EquipSlot; with (object,
    // 3, 1) it goes to slot 1 whatever its EquipSlot says.
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    if (!inventory)
        return 0;
    CWorldObjectBase* item = nullptr;
    if (script->GetArgumentType(1) == PropertyType_Object)
        item = script->GetWorldObjectArgument(1, true, nullptr);
    else
    {
        // The index defaults to -1, and any negative index is turned into "no item" before the
        // cast, since as an unsigned number it would be a huge index.
        const int index = script->GetIntArgument(1, true, -1);
        item = index < 0 ? nullptr : inventory->GetItem(static_cast<unsigned int>(index));
    }
    int slot = script->GetIntArgument(2, true, -1);
    if (!item)
        return 0;
    // The value -1 stands for "slot not given". The lookup by name also answers -1 when it finds
    // nothing, which is why the same value is tested twice. An item without an inventory
    // component, or with an EquipSlot this inventory lacks, ends the call with no result.
    if (slot == -1)
    {
        CObjectComponent_InventoryItem* itemComponent = ItemOf(item);
        slot = itemComponent ? inventory->GetEquipSlotByName(itemComponent->EquipSlot) : -1;
        if (slot == -1)
            return 0;
    }
    // A slot below -1 names no slot; passed on unsigned it would name one far past the end.
    if (slot < 0)
        return script->Push(false);
    // A script sees three outcomes: true or false from the attempt itself, and no result when the
    // inventory, item or slot could not be worked out.
    return script->Push(inventory->EquipItem(static_cast<unsigned int>(slot), *item, false));
}

// Called on the item, not on its holder. An object that is no inventory item gives no result
// instead of false.
int CObjectComponent_Script::scriptIsInventoryItemEquipable(CScript* script)
{
    CObjectComponent_InventoryItem* item = ItemOf(script->GetWorldObjectArgument(0, false, nullptr));
    return item ? script->Push(item->IsEquipable()) : 0;
}

int CObjectComponent_Script::scriptIsInventoryObject(CScript* script)
{
    // Compares one item with a name, whereas scriptHasObjectInInventory searches a whole
    // inventory. The name compared is the item component's InventoryName.
    CObjectComponent_InventoryItem* item = ItemOf(script->GetWorldObjectArgument(0, false, nullptr));
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    return item ? script->Push(item->InventoryName == name) : 0;
}

int CObjectComponent_Script::scriptGetInventoryItemInfo(CScript* script)
{
    // Serves two kinds of object. If it has an inventory, the index picks one of its items, the
    // first by default; otherwise the object itself is taken as the item and the index is ignored.
    // An object with both components counts as an inventory.
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const int index = script->GetIntArgument(1, true, 0);
    CObjectComponent_Inventory* inventory = InventoryOf(object);
    CObjectComponent_InventoryItem* item = nullptr;
    if (inventory)
        item = index < 0 ? nullptr : inventory->GetItemInventoryComponent(static_cast<unsigned int>(index));
    else
        item = ItemOf(object);
    if (!item)
        return 0;
    CWorldObjectBase* owner = item->GetOwner();
    CResourceObject_Material* icon = item->InventoryIcon.Get();
    int count = script->Push(item->InventoryName);
    count += script->Push(item->Description);
    // An item without an icon still pushes a text, the empty one, so the owner and slot that
    // follow keep their positions in the result list.
    count += script->Push(icon ? icon->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    count += script->Push(static_cast<CObjectBase*>(owner));
    count += script->Push(item->EquipSlot.GetBaseString());
    // The equipped flag makes sense only relative to an inventory, so it comes last and is left
    // out for a lone item: six results with an inventory, five without.
    if (inventory)
        count += script->Push(owner ? inventory->IsItemEquipped(*owner) : false);
    return count;
}

int CObjectComponent_Script::scriptGetCurrency(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    // No inventory gives no result, which a script can tell apart from a balance of 0.
    return inventory ? script->Push(inventory->Currency) : 0;
}

int CObjectComponent_Script::scriptAddCurrency(CScript* script)
{
    CObjectComponent_Inventory* inventory = InventoryOf(script->GetWorldObjectArgument(0, false, nullptr));
    const int amount = script->GetIntArgument(1, false, 0);
    if (!inventory)
        return 0;
    // Summed wide and clamped: cash never goes below 0 and saturates instead of wrapping.
    const long long sum = static_cast<long long>(inventory->Currency) + amount;
    // With 30 in cash, an amount of -50 sums to -20 and 0 is stored. INT_MAX plus 1 still fits the
    // wide sum and is stored as INT_MAX.
    inventory->Currency = sum < 0 ? 0 : (sum > INT_MAX ? INT_MAX : static_cast<int>(sum));
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent* component = nullptr;
    // The message is an extra: the cash has already changed, and it stays changed when there is no
    // game or no player information component to show the box.
    if (game && game->GetGameComponent(&component, Class_CGameComponent_PlayerInformationSystem))
        if (auto* information = dynamic_cast<CGameComponent_PlayerInformationSystem*>(component))
        {
            // The longest text is 13 characters, an 11-character number such as -2147483648, 5
            // more characters and the terminator, 30 bytes in all, so 64 leaves room. A longer
            // message would be cut short by snprintf, not overrun the buffer.
            char text[64];
            snprintf(text, sizeof(text), "You received %d cash", amount);
            information->ShowPlayerOkBox(text);
        }
    return 0;
}

int CObjectComponent_Script::scriptGetHealth(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    // Health is reached through the object's own accessor instead of a class lookup. An object
    // without health gives no result, which differs from a health of 0.
    CObjectComponent_Health* health = object ? object->GetHealthComponent() : nullptr;
    return health ? script->Push(health->GetHealth()) : 0;
}

int CObjectComponent_Script::scriptSetHealth(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const float value = script->GetFloatArgument(1, false, 0.0f);
    // The value is handed on as the script gave it; no range is applied at this level.
    if (CObjectComponent_Health* health = object ? object->GetHealthComponent() : nullptr)
        health->SetHealth(value);
    return 0;
}

// [SECTION] Interaction, perception, followers and path planning

int CObjectComponent_Script::scriptGetAvailableInteractions(CScript* script)
{
    // Pushes the interaction components themselves, not the objects they belong to, so that a
    // script can pass each one on to scriptGetInteractionInfo or scriptDoInteraction.
    auto* perception = FirstComponentOfSelf<CObjectComponent_Perception>(script, Class_CObjectComponent_Perception);
    const bool firstOnly = script->GetBoolArgument(1, true, true);
    if (!perception)
        return 0;
    // Copied first: pushing cannot change the list, but the components' own calls might one day.
    const std::vector<CObjectComponent_Perception::CPerceivedObject> entries = perception->Interactables;
    int count = 0;
    for (const CObjectComponent_Perception::CPerceivedObject& entry : entries)
    {
        CWorldObjectBase* object = entry.Object.Get();
        // The object is held by a pointer that can come back null, and the entry may be old; both
        // are checked, so an entry last perceived 0.1 seconds ago or earlier gives nothing.
        if (entry.Age < FreshPerceptionAge && object)
        {
            std::vector<CObjectComponent_PlayerInteraction*> interactions;
            object->GetComponentsOfType(interactions);
            for (CObjectComponent_PlayerInteraction* interaction : interactions)
                if (interaction->IsInteractable())
                    count += script->Push(static_cast<CObjectBase*>(interaction));
        }
        // The flag is true when left out and limits entries, not results: one object with two
        // interactable components still pushes both.
        if (firstOnly)
            break;
    }
    return count;
}

int CObjectComponent_Script::scriptGetInteractionInfo(CScript* script)
{
    auto* interaction = ObjectArgument<CObjectComponent_PlayerInteraction>(
        script, 0, Class_CObjectComponent_PlayerInteraction, false);
    CWorldObjectBase* interactor = script->GetWorldObjectArgument(1, true, nullptr);
    if (!interaction)
        return 0;
    // Gives two results, the component name and the description, and a third only when there is a
    // widget. The widget must stay last, because its absence would shift whatever came after it.
    // The interactor is optional and reaches the description call as null when left out.
    int count = script->Push(interaction->GetName().GetBaseString());
    count += script->Push(interaction->GetInteractionDescription(interactor));
    if (CUIWidget* widget = interaction->GetUIWidget())
        count += script->Push(static_cast<CObjectBase*>(widget));
    return count;
}

int CObjectComponent_Script::scriptSetInteractable(CScript* script)
{
    // The target may be an interaction component or a whole world object, so it is read as the
    // common base class and sorted out below. For a world object only the first interaction
    // component is changed; to reach another one, a script has to pass that component.
    CObjectBase* target = script->GetObjectArgument(0, Class_CObjectBase, false, nullptr);
    // Left out, the flag is true, so a call with the target alone switches the interaction on.
    const bool interactable = script->GetBoolArgument(1, true, true);
    CObjectComponent_PlayerInteraction* interaction = nullptr;
    if (target && target->GetClass().IsA(Class_CObjectComponent_PlayerInteraction))
        interaction = dynamic_cast<CObjectComponent_PlayerInteraction*>(target);
    else if (target && target->GetClass().IsA(Class_CWorldObjectBase))
        interaction = FirstComponent<CObjectComponent_PlayerInteraction>(dynamic_cast<CWorldObjectBase*>(target),
                                                                         Class_CObjectComponent_PlayerInteraction);
    if (interaction)
        interaction->SetInteractable(interactable);
    return 0;
}

int CObjectComponent_Script::scriptDoInteraction(CScript* script)
{
    // The interactor comes first and the interaction second, the reverse of
    // scriptGetInteractionInfo. Both are required, and if either is null nothing happens.
    CWorldObjectBase* interactor = script->GetWorldObjectArgument(0, false, nullptr);
    auto* interaction = ObjectArgument<CObjectComponent_PlayerInteraction>(
        script, 1, Class_CObjectComponent_PlayerInteraction, false);
    if (interactor && interaction)
        interaction->DoInteraction(interactor);
    return 0;
}

int CObjectComponent_Script::scriptGetPerceivedEnemies(CScript* script)
{
    auto* perception = FirstComponentOfSelf<CObjectComponent_Perception>(script, Class_CObjectComponent_Perception);
    const bool firstOnly = script->GetBoolArgument(1, true, true);
    if (!perception)
        return 0;
    int count = 0;
    // Age is not looked at here, unlike in scriptGetAvailableInteractions. Entries whose object is
    // gone are skipped and do not use up the single result: for a list of (gone, A, B) the script
    // gets A with the flag set, and A and B without it.
    for (const CObjectComponent_Perception::CPerceivedObject& entry : perception->Enemies)
    {
        CWorldObjectBase* enemy = entry.Object.Get();
        if (!enemy)
            continue;
        count += script->Push(static_cast<CObjectBase*>(enemy));
        if (firstOnly)
            break;
    }
    return count;
}

namespace
{
// The member function is a template argument, so adding and removing share one body and differ
// only in the call they make. A new operation fits if it takes a single world object pointer.
template <void (CObjectComponent_Followers::*Change)(CWorldObjectBase*)>
int ChangeFollower(CScript* script)
{
    auto* followers = FirstComponentOfSelf<CObjectComponent_Followers>(script, Class_CObjectComponent_Followers);
    CWorldObjectBase* follower = script->GetWorldObjectArgument(1, false, nullptr);
    if (followers)
        (followers->*Change)(follower);
    return 0;
}

// Shared by registering and unregistering, so both apply the same test to the owner and one undoes
// exactly what the other can do.
template <void (CObjectComponent_PathPlanner::*Change)(CObjectBase&)>
int ChangePathingListener(CScript* script)
{
    auto* planner = FirstComponentOfSelf<CObjectComponent_PathPlanner>(script, Class_CObjectComponent_PathPlanner);
    // Only a script whose owner handles script events can hear of failed searches.
    CObjectBase* owner = script->Owner.Get();
    // The listener is the owner of the calling script, while argument 0 only says whose planner to
    // listen to. The owner is looked up anew on each call, so a listener is removed only by a
    // script with the same owner. The methods take a reference, hence the null test.
    if (planner && owner && dynamic_cast<CScriptEventHandler*>(owner))
        (planner->*Change)(*owner);
    return 0;
}
} // namespace

int CObjectComponent_Script::scriptAddFollower(CScript* script)
{
    return ChangeFollower<&CObjectComponent_Followers::AddFollower>(script);
}

int CObjectComponent_Script::scriptRemoveFollower(CScript* script)
{
    return ChangeFollower<&CObjectComponent_Followers::RemoveFollower>(script);
}

// The script passes no listener: ChangePathingListener works it out from the script itself.
int CObjectComponent_Script::scriptRegisterPathingListener(CScript* script)
{
    return ChangePathingListener<&CObjectComponent_PathPlanner::RegisterPathingEventListener>(script);
}

int CObjectComponent_Script::scriptUnregisterPathingListener(CScript* script)
{
    return ChangePathingListener<&CObjectComponent_PathPlanner::UnregisterPathingEventListener>(script);
}

// [SECTION] Animation and graphics

int CObjectComponent_Script::scriptPlayAnimation(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString animation = script->GetStringArgument(1, false, CString::EmptyString);
    CObjectComponent_ActionManager* manager = object ? object->GetActionManagerComponent() : nullptr;
    // The manager is checked before the action is created, so no action is allocated without a
    // queue to hand it to.
    if (!manager)
        return 0;
    // Half a second of blending; the negative offset puts the custom event at the length minus the blend.
    auto* action = new CWorldObjectAction_PlayAnimation(*object, animation, false, 0.5f, -1.0f, true, true);
    manager->QueueAction(*action, true);
    return 0;
}

int CObjectComponent_Script::scriptSetAnimationParameter(CScript* script)
{
    CInterface_SimpleAnimationPlayer* player = AnimationPlayerOf(script->GetWorldObjectArgument(0, false, nullptr));
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    if (!player)
        return 0;
    // Text, bool, whole number, number or script object; nil, a table or nothing set nothing.
    std::unique_ptr<CProperty> value(script->GetArgumentAsProperty(2));
    // The property belongs to this function and is destroyed when it returns, so the player gets
    // only a borrowed reference and must copy whatever it wants to keep.
    if (value)
        player->SetPlaybackProperty(name, *value);
    return 0;
}

int CObjectComponent_Script::scriptSetLightParams(CScript* script)
{
    auto* light = FirstComponentOfSelf<CObjectComponent_LightSource>(script, Class_CObjectComponent_LightSource);
    const float red = script->GetFloatArgument(1, true, 0.0f);
    const float green = script->GetFloatArgument(2, true, 0.0f);
    const float blue = script->GetFloatArgument(3, true, 0.0f);
    // The default of -1 marks a range that was not given, and the test below lets only positive
    // values through, so 0 also leaves the light's range alone.
    const float range = script->GetFloatArgument(4, true, -1.0f);
    if (!light)
        return 0;
    // Colour has no such marker: a component left out counts as 0. The arguments (object, 1, 0.5)
    // set red 1, green 0.5, blue 0 and keep the range, while a call without numbers turns the
    // light black.
    light->SetColor(CColor(red, green, blue, 1.0f));
    if (range > 0.0f)
        light->Range = range;
    return 0;
}

int CObjectComponent_Script::scriptSetShaderVariable(CScript* script)
{
    // Argument 0 is the graphic shape component itself, not the world object that owns it, so an
    // object with several shapes can have one of them changed.
    auto* shape =
        ObjectArgument<CObjectComponent_GraphicShape>(script, 0, Class_CObjectComponent_GraphicShape, false);
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    // A shader variable is set as four numbers at once. Those left out become 0 and do not keep
    // their former value: one number 2 gives (2, 0, 0, 0).
    const C4DVector value(script->GetFloatArgument(2, true, 0.0f), script->GetFloatArgument(3, true, 0.0f),
                          script->GetFloatArgument(4, true, 0.0f), script->GetFloatArgument(5, true, 0.0f));
    if (shape)
        shape->SetShaderVariable(CIndexedString(name, CIndexedString::NoNumber), value, 0);
    return 0;
}
