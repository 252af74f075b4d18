#pragma once
// The base of every object that lives in a level: a named object with a position, a rotation, cached bounds, a
// lifetime, named properties and an ordered list of object components that give it its behaviour. The world calls it
// to update, activate, begin play and leave; it hands each call on to its components.
//
// [SECTION] CWorldObjectBase
// [SECTION] Component list and look-ups

#include "framework/core/BaseString.h"
#include "framework/core/Interface_Scriptable.h"
#include "framework/core/Interface_SizeAndPosition.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/PropertyOwner.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponentBase;
class CObjectComponent_ActionManager;
class CObjectComponent_Health;
class CObjectComponent_Physics;
class CObjectComponent_Script;
class CPhysicsRayBase;
class CRayCastResult;
class CResourceObject_ObjectTemplate;
class CScript;
class CWorld;
class CWorldObjectBase;
class CWorldObjectChangeListener;
class CWorldObjectContainer;

// What made an object and takes it back when its world's deletion pass would destroy it, to use it again.
class CWorldObjectKeeper
{
public:
    virtual ~CWorldObjectKeeper() = default;
    // The object is out of every world. True: the keeper holds it now and it is not destroyed.
    virtual bool TakeBack(CWorldObjectBase& object) = 0;
};

// [SECTION] CWorldObjectBase

class CWorldObjectBase : public CObjectBase,
                         public CInterface_SizeAndPosition,
                         public CInterface_Scriptable,
                         public CPropertyOwner
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObjectBase(const CIndexedString& name);
    // Destroys every attached component first, whoever else holds them.
    ~CWorldObjectBase() override;

    CWorldObjectBase(const CWorldObjectBase&) = delete;
    CWorldObjectBase& operator=(const CWorldObjectBase&) = delete;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void PostSerialize() override;
    void GetDebugText(std::vector<CString>& lines) const override;
    // Offers the message to every component, also after one accepted it; true when any did.
    bool HandleMessage(const CMessageBase& message) override;

    const C3DVector& GetPosition() const override { return Position; }
    // Changes below 0.0001 on every axis are ignored.
    void SetPosition(const C3DVector& position) override;
    const CQuaternion& GetRotation() const override { return Rotation; }
    // Changes of at most 0.000001 in every component are ignored.
    void SetRotation(const CQuaternion& rotation) override;
    // Stores both and notifies the components once when either changed.
    void SetPositionAndRotation(const C3DVector& position, const CQuaternion& rotation) override;
    const C3DBox& GetBounds() const override { return Bounds; }
    // The component update pass, then the lifetime countdown.
    virtual void Update(float dt);
    virtual void NetworkUpdate(float dt);
    virtual void OnRemoveFromWorld();
    // Publishes the object under its property path, then activates every component again.
    virtual void Activate();
    virtual void OnBeginPlay();
    virtual void SetVisible(bool visible);
    CScript* GetScript() const override;
    void SetBounds(const C3DBox& bounds) override { Bounds = bounds; }
    virtual void CalculateBounds();
    virtual void XMLSetPosition(const C3DVector& position) { SetPosition(position); }
    // World objects have no scale of their own.
    const C3DVector& GetScale() const override;
    void SetScale(const C3DVector&) override {}

    // The world sets it when it adds or removes the object.
    void SetOwner(CWorld* world) { World = world; }
    CWorld* GetOwner() const { return World; }
    CWorld* GetWorld() const { return World; }

    // Sets the lifetime and restarts the countdown; zero or less means no limit.
    void SetLifetime(float seconds);
    // What remains of the lifetime.
    float GetLifetime() const { return RemainingLifetime; }

    // Marks the object and takes it out of its world; the world's deletion pass destroys it later.
    void SetToBeDeleted();
    bool IsToBeDeleted() const { return ToBeDeleted; }

    // The keeper (an object that is also a CWorldObjectKeeper) offered the object at its deletion; held weakly, so a
    // keeper that goes first leaves the object to be destroyed as any other. Null: none.
    void SetKeeper(CObjectBase* keeper) { Keeper = keeper; }
    CObjectBase* GetKeeper() const { return Keeper.Get(); }
    // At the deletion pass: true when the keeper took the object back (it is then out of its world and no longer
    // marked for deletion); false when it is to be destroyed. An object still in a world's list is never kept.
    bool GiveBackToKeeper();
    // A kept object made ready to join a world as a fresh copy of its template would: its lifetime restarted and a new
    // unique name, taken as a duplicate takes it.
    void PrepareForReuse();

    bool IsTransient() const { return Transient; }
    void SetTransient(bool transient) { Transient = transient; }
    bool IsBoundsCalculationDisabled() const { return DisableBoundsCalculation; }
    void SetDisableBoundsCalculation(bool disable) { DisableBoundsCalculation = disable; }
    const CString& GetPropertyPath() const { return PropertyPath; }
    void SetPropertyPath(const CString& path) { PropertyPath = path; }
    // The number the level writer gives the object while it saves a world; -1 otherwise.
    int GetId() const { return Id; }
    void SetId(int id) { Id = id; }

    // Whether the world's update pass has anything to do here: an Update of the object's class, a component to update,
    // a lifetime running, or components to sweep or attach.
    bool NeedsUpdateVisit() const;
    // The container slot that hears when the object needs its update pass again; set by the container.
    void SetUpdateSlot(CWorldObjectContainer* container, size_t slot);
    bool IsAtUpdateSlot(const CWorldObjectContainer* container, size_t slot) const
    {
        return UpdateContainer == container && UpdateSlot == slot;
    }
    // Called by a component whose update wish, removal mark or attachment changed.
    void RefreshUpdateList(CObjectComponentBase& component);
    // Called by a component that dies while attached: it leaves the update list and its entry waits for the sweep.
    void LeaveUpdateList(CObjectComponentBase& component);

    // Casts the ray at the object's physics components and keeps the nearest hit in result.
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const;
    bool RayCast(const C3DVector& start, const C3DVector& end, CRayCastResult& result) const;

    // [SECTION] Component list and look-ups

    // Now: attaches, activates when in a world, recomputes bounds and tells the other components and the listeners.
    // Later: queues it for the end of the next update pass.
    void AddObjectComponent(CObjectComponentBase& component, bool now);
    // Deactivates at once; now erases the entry, later leaves it to the next update sweep.
    void RemoveObjectComponent(CObjectComponentBase& component, bool now);
    // Tells the listeners and erases the entry; neither deactivates nor touches anything else.
    void InternalRemoveObjectComponent(CObjectComponentBase& component);

    // The first component of the class or one registered beneath it; components pending removal count.
    CObjectComponentBase* GetObjectComponent(const CClass& objectClass) const;
    bool GetObjectComponent(CObjectComponentBase** out, const CClass& objectClass) const;
    // The component at index when it is of the class; null otherwise and for an index past the end.
    CObjectComponentBase* GetObjectComponent(unsigned int index, const CClass& objectClass) const;
    bool HasObjectComponent(const CClass& objectClass) const { return GetObjectComponent(objectClass) != nullptr; }
    CObjectComponentBase* GetObjectComponentByName(const CIndexedString& name) const;
    bool GetObjectComponentByName(CObjectComponentBase** out, const CIndexedString& name) const;
    // Appends, without clearing out first.
    void GetComponentsOfType(std::vector<CObjectComponentBase*>& out, const CClass& objectClass) const;
    // By the dynamic type; components pending removal are left out.
    template <class T>
    void GetComponentsOfType(std::vector<T*>& out) const;
    // Every component that is not pending removal.
    void GetAllComponents(std::vector<CObjectComponentBase*>& out) const;
    // The most recently attached component of each kind, kept at hand; null when there is none.
    CObjectComponent_Script* GetScriptComponent() const;
    CObjectComponent_Physics* GetPhysicsComponent() const;
    CObjectComponent_ActionManager* GetActionManagerComponent() const;
    CObjectComponent_Health* GetHealthComponent() const;
    unsigned int GetNumComponents() const { return static_cast<unsigned int>(Components.size()); }

    // A new object made from the template's prototype, naming the template as its own; null without a template or
    // when the prototype is no world object. It is in no world yet; the caller owns it.
    static CWorldObjectBase* CreateWorldObjectFromTemplate(const CResourceObject_ObjectTemplate* objectTemplate);

    // The global functions every script gets (the object is not used).
    static void RegisterScriptFunctions(CScript* script, CWorldObjectBase* object);
    // "Self" and "SelfName" (with an instance only), the script-object methods, "MessageType" and
    // "WorldObjectIterator".
    static void RegisterScriptGlobals(CScript* script, CWorldObjectBase* instance);

    static void AddWorldObjectChangeListener(CWorldObjectChangeListener& listener);
    static void RemoveWorldObjectChangeListener(CWorldObjectChangeListener& listener);

    // Class-wide; the list does not own its listeners.
    static std::vector<CWorldObjectChangeListener*> WorldObjectListeners;

protected:
    // The update walk, the sweep of removed components and the deferred attaches.
    void UpdateObjectComponents(float dt);
    // One "object" child of the element: an existing component re-read or a new one attached.
    void ReadObjectComponentFromXML(const CXmlElement& element);
    // Calls fn on every component, by index and re-reading the list after each call, so a component that attaches
    // another at once does not break the walk; null entries (and pending removals unless asked) are passed over.
    template <class F>
    void ForEachComponent(bool includePendingRemoval, F fn);
    // Calls fn on the component, which a removal during the call keeps alive until it returns.
    template <class F>
    void CallHeld(CObjectComponentBase& component, F fn);
    // A removal calls this before the list lets go of the component: one whose call a walk is making is then held
    // until that call has returned.
    void KeepIfCalled(CObjectComponentBase& component);
    // Erases the entry and takes the component off the update list.
    void EraseComponent(std::vector<CSmartPointer<CObjectComponentBase>>::iterator entry);
    // Takes the component off the update list; a hole while a pass runs.
    void DropFromUpdateList(CObjectComponentBase& component);
    // Whether the update pass should call the component now.
    bool BelongsInUpdateList(const CObjectComponentBase& component) const;
    // The update list again from the component list, in attachment order.
    void RebuildUpdateList();
    // Tells the container the object needs its update pass.
    void RequestUpdateVisit();
    bool HasOwnObjectUpdate() const;

    std::vector<CSmartPointer<CObjectComponentBase>> Components;
    std::vector<CSmartPointer<CObjectComponentBase>> PendingComponents;
    C3DVector Position;
    CQuaternion Rotation;
    bool Transient = false;
    bool ToBeDeleted = false;
    bool DisableBoundsCalculation = false;
    C3DBox Bounds;
    CString PropertyPath;
    float RemainingLifetime = -1.0f;
    float Lifetime = -1.0f;
    CWeakPointer<CObjectComponent_Physics> PhysicsComponent;
    CWeakPointer<CObjectComponent_Script> ScriptComponent;
    CWeakPointer<CObjectComponent_ActionManager> ActionManagerComponent;
    CWeakPointer<CObjectComponent_Health> HealthComponent;
    CWorld* World = nullptr;
    CWeakPointer<CObjectBase> Keeper;
    // The calls the component walks are making, innermost first, each with where a removed component is held.
    struct SCalled
    {
        CObjectComponentBase* Component;
        CSmartPointer<CObjectComponentBase>* Hold;
        SCalled* Outer;
    };
    SCalled* Called = nullptr;
    // The components the update pass calls, in attachment order; a component leaving during the pass leaves a hole.
    std::vector<CObjectComponentBase*> UpdateList;
    // The component the update pass is calling, and how many passes are under way.
    const CObjectComponentBase* UpdatingNow = nullptr;
    int UpdateWalks = 0;
    // Holes to close or a component left to join once the pass is done.
    bool UpdateListStale = false;
    // Components flagged for removal or null entries wait for the sweep.
    bool SweepPending = false;
    mutable signed char OwnObjectUpdate = -1;
    CWorldObjectContainer* UpdateContainer = nullptr;
    size_t UpdateSlot = 0;

public:
    // The number the level writer gives the object while it saves a world, -1 otherwise. While it is set, references
    // to the object are written by this number instead of by name.
    int Id = -1;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectBase)

// Set by the update pass and the XML reader for inspection in a debugger; nothing reads them. One set per thread:
// levels are read on the loader thread too.
extern thread_local CObjectComponentBase* GLastUpdatedComponent;
extern thread_local CWorldObjectBase* GLastReadObject;
extern thread_local CObjectComponentBase* GLastReadComponent;

#include "framework/core/ObjectComponentBase.h"

template <class T>
void CWorldObjectBase::GetComponentsOfType(std::vector<T*>& out) const
{
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (!entry || entry->IsPendingRemoval())
            continue;
        if (T* typed = dynamic_cast<T*>(entry.Get()))
            out.push_back(typed);
    }
}

template <class F>
void CWorldObjectBase::CallHeld(CObjectComponentBase& component, F fn)
{
    // No reference is taken for the call (one per component per frame adds up): a component removed from inside a
    // call it is in is held here by the removal, and goes when the call has returned.
    CSmartPointer<CObjectComponentBase> hold;
    struct SScope
    {
        SCalled Entry;
        SCalled*& Top;
        ~SScope() { Top = Entry.Outer; }
    } scope{{&component, &hold, Called}, Called};
    Called = &scope.Entry;
    fn(component);
}

template <class F>
void CWorldObjectBase::ForEachComponent(bool includePendingRemoval, F fn)
{
    for (size_t i = 0; i < Components.size(); ++i)
    {
        CObjectComponentBase* component = Components[i].Get();
        if (!component || (!includePendingRemoval && component->IsPendingRemoval()))
            continue;
        CallHeld(*component, fn);
    }
}
