#pragma once
// An action a world object performs through its action manager (play an animation, jump, take a hit, ...). The
// manager owns it, runs it while it is the front of its queue and lets go of it when it ends. While it runs it may
// block the owner's player movement input and pause the owner's AI brain; when it ends it tells its listeners.

#include "framework/AI/WorldObjectActionEventListener.h"
#include "framework/core/BaseString.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

#include <cstddef>
#include <vector>

class CWorldObjectBase;

class CWorldObjectAction : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Named from the plain object counter, whatever the action's own class.
    explicit CWorldObjectAction(CWorldObjectBase& owner);
    // Made by class name: no owner.
    CWorldObjectAction();
    // Tells no one.
    ~CWorldObjectAction() override;

    CWorldObjectAction(const CWorldObjectAction&) = delete;
    CWorldObjectAction& operator=(const CWorldObjectAction&) = delete;

    // Actions come and go with every shot, hit and step: their blocks are kept for the next ones.
    static void* operator new(size_t size);
    static void operator delete(void* action, size_t size);

    using CObjectBase::GetDebugText;
    // The action's short name.
    virtual CString GetDebugText() const = 0;
    // Blocks the owner's movement input and pauses its brain, as the action's answers say.
    virtual void Activate();
    // Releases what Activate took, then tells the listeners.
    virtual void Deactivate();
    virtual void Update(float dt) { (void)dt; }
    // An action that says nothing else is done after its first update.
    virtual bool IsFinished() const { return true; }
    virtual void Cancel() { Finished = true; }
    // A running action is only replaced by one of a higher priority (CObjectComponent_ActionManager::StartAction).
    virtual unsigned int GetPriority() const { return 100; }
    // Whether the owner's player movement input is blocked while the action runs.
    virtual bool HasMovementControl() const { return true; }
    virtual bool PausesAI() const { return true; }

    CWorldObjectBase* GetObject() const { return Object.Get(); }
    // For an action made by class name or duplicated, which starts without one.
    void SetObject(CWorldObjectBase* object);
    // Given by the manager when the action is started or queued; 0 before.
    unsigned int GetActionID() const { return ActionID; }
    void SetActionID(unsigned int id) { ActionID = id; }
    // Set by Cancel and by the subclasses once their work is done.
    bool GetFinishedFlag() const { return Finished; }

    // Not owned; a listener registered twice is told twice.
    void RegisterActionEventListener(CWorldObjectActionEventListener& listener) { Listeners.push_back(&listener); }
    // Removes the first registration of the listener.
    void UnregisterActionEventListener(CWorldObjectActionEventListener& listener);
    // In registration order; a listener registered during the walk is told as well.
    void NotifyActionEnd();

protected:
    void SetFinished() { Finished = true; }

    CWeakPointer<CWorldObjectBase> Object;

private:
    bool Finished = false;
    unsigned int ActionID = 0;
    // The manager that blocked movement on Activate, so Deactivate releases the same key even when the owner no
    // longer lists that manager.
    void* MovementKey = nullptr;
    std::vector<CWorldObjectActionEventListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction)
