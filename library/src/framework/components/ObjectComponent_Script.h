#pragma once
// Gives one world object its own Lua script. The script comes from a .lua resource named in the element or from Lua
// source written inside the element; it is opened with the world-object registerer, so it sees its owner as "Self".
// The component turns world activation, begin play, deactivation, messages and (through the event handler) physics,
// pathing and interaction events into calls of Lua functions by name, and advances the script's clock every frame.
//
// The static script* functions are the methods every script object answers ("GetPosition", "SendMessage", ...);
// RegisterScriptFunctions stores them in the script-object metatable of a Lua state.

#include "framework/components/ScriptEventHandler.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/Property.h"
#include "framework/core/SharedObject.h"

#include <memory>
#include <vector>

class CObjectComponent_Physics;
class CResourceObject_Script;
class CScript;

class CObjectComponent_Script : public CObjectComponentBase, public CScriptEventHandler
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Script(const CIndexedString& name);
    // Withdraws the handler from the physics components it registered with, then closes the script.
    ~CObjectComponent_Script() override;

    CObjectComponent_Script(const CObjectComponent_Script&) = delete;
    CObjectComponent_Script& operator=(const CObjectComponent_Script&) = delete;

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Reads "ScriptName", "ScriptTag" and inline source (which wins), then opens the script.
    void ReadFromXML(const CXmlElement& element) override;
    void PostSerialize() override {}
    void GetDebugText(std::vector<CString>& lines) const override;
    // Passes the message's name to the script's "HandleMessage"; never reports the message handled.
    bool HandleMessage(const CMessageBase& message) override;
    void Update(float dt) override;
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Sets "World", calls "OnWorldActivate" and listens to the owner's physics component.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBeginPlay() override;
    // The owner attaches the component first, so GetOwner is valid while the element is read.
    bool AttachBeforeReadFromXML() override { return true; }

    bool IsScriptFunctionPresent(char const* name) const;
    CScript* GetScript() const { return Script; }
    const CString& GetScriptTag() const { return ScriptTag; }
    void SetScriptTag(const CString& tag) { ScriptTag = tag; }
    CResourceObject_Script* GetScriptResource() const { return ScriptResource.Get(); }

    // The script-object methods, into the metatable of the script's Lua state.
    static void RegisterScriptFunctions(CScript* script);

    // Messages scripts sent, one of each class kept idle for the next send of that class by any script: scripts that
    // send every frame create nothing after the first. Receivers only see messages as const, so a kept one is as new.
    static std::unique_ptr<CObjectBase> TakeIdleMessage(const CClass& type);
    static void KeepIdleMessage(std::unique_ptr<CObjectBase> message);

    // [SECTION] Script-object methods (argument 0 is the object the method is called on)
    static int scriptGetOwner(CScript* script);
    static int scriptGetObjectName(CScript* script);
    static int scriptGetPosition(CScript* script);
    static int scriptSetPosition(CScript* script);
    static int scriptMovePosition(CScript* script);
    static int scriptGetVelocity(CScript* script);
    static int scriptSetVelocity(CScript* script);
    static int scriptApplyForce(CScript* script);
    static int scriptGetFacing(CScript* script);
    static int scriptGetWorld(CScript* script);
    static int scriptResetPhysics(CScript* script);
    static int scriptDestroy(CScript* script);
    static int scriptDestroyScript(CScript* script);
    static int scriptDistance(CScript* script);
    static int scriptDistance2(CScript* script);
    static int scriptSetObjectProperty(CScript* script);
    static int scriptGetObjectProperty(CScript* script);
    static int scriptSendMessage(CScript* script);
    static int scriptHasObjectComponent(CScript* script);
    static int scriptIsA(CScript* script);
    static int scriptGetTemplateName(CScript* script);
    static int scriptAddToGroup(CScript* script);
    static int scriptGetGroupChild(CScript* script);
    static int scriptIsObjectInGroup(CScript* script);
    static int scriptCleanGroup(CScript* script);
    static int scriptGetObjectComponent(CScript* script);
    static int scriptGetObjectComponentByName(CScript* script);
    static int scriptSpawnObject(CScript* script);
    static int scriptCallScriptFunction(CScript* script);
    static int scriptWriteObjectXmlToString(CScript* script);
    static int scriptReadObjectXmlFromString(CScript* script);

    // World-object methods that reach gameplay components (AI brains, triggers, inventory, weapons, health,
    // interaction, perception, followers, path planners, animation, lights, shaders). Argument 0 is the object the
    // method is called on; a missing object or component does nothing and returns no value.
    static int scriptSetAiProperty(CScript* script);
    static int scriptGetAIProperty(CScript* script);
    static int scriptEnableAiEvaluator(CScript* script);
    static int scriptTrigger(CScript* script);
    static int scriptGetWeaponAmmo(CScript* script);
    static int scriptHasObjectInInventory(CScript* script);
    static int scriptRemoveObjectFromInventory(CScript* script);
    static int scriptCountObjectsInInventory(CScript* script);
    static int scriptGetInventoryItemInfo(CScript* script);
    static int scriptEquipInventoryItem(CScript* script);
    static int scriptAddInventoryItem(CScript* script);
    static int scriptIsInventoryItemEquipable(CScript* script);
    static int scriptIsInventoryObject(CScript* script);
    static int scriptGetAvailableInteractions(CScript* script);
    static int scriptGetInteractionInfo(CScript* script);
    static int scriptSetInteractable(CScript* script);
    static int scriptGetPerceivedEnemies(CScript* script);
    static int scriptDoInteraction(CScript* script);
    static int scriptGetCurrency(CScript* script);
    static int scriptAddCurrency(CScript* script);
    static int scriptGetHealth(CScript* script);
    static int scriptSetHealth(CScript* script);
    static int scriptPlayAnimation(CScript* script);
    static int scriptSetAnimationParameter(CScript* script);
    static int scriptAddFollower(CScript* script);
    static int scriptRemoveFollower(CScript* script);
    static int scriptSetLightParams(CScript* script);
    static int scriptSetShaderVariable(CScript* script);
    static int scriptRegisterPathingListener(CScript* script);
    static int scriptUnregisterPathingListener(CScript* script);

private:
    // Registers the handler with the physics component once and remembers it for the destructor.
    void ListenTo(CObjectComponent_Physics& physics);

    CScript* Script;
    CString ScriptTag;
    CSmartPointer<CResourceObject_Script> ScriptResource;
    // Where the handler is registered; a physics component that dies first simply drops out.
    std::vector<CWeakPointer<CObjectComponent_Physics>> ListenedPhysics;
    // The message name's argument, kept for the component's life: a message costs no allocation. A message sent
    // from inside the script's handler refills it, which the outer call, already passed to Lua, no longer reads.
    CManagedPropertyArray MessageArguments;
    CString MessageName;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Script)
