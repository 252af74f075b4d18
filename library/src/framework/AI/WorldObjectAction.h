#pragma once
// An action a world object performs through its action manager (play an animation, use a door, ...). The manager
// queues actions, activates the first and lets go of finished or cancelled ones.

#include "framework/core/BaseString.h"
#include "framework/AI/WorldObjectActionEventListener.h"
#include "framework/core/SharedObject.h"

#include <algorithm>
#include <vector>

class CWorldObjectBase;

class CWorldObjectAction : public CSharedObject
{
public:
    explicit CWorldObjectAction(CWorldObjectBase& object, int priority = 0) : Object(&object), Priority(priority) {}
    ~CWorldObjectAction() override = default;

    CWorldObjectAction(const CWorldObjectAction&) = delete;
    CWorldObjectAction& operator=(const CWorldObjectAction&) = delete;

    virtual void Activate() { Active = true; }
    // Ends the action: every end listener is told once, re-reading the list after each call.
    virtual void Deactivate()
    {
        if (!Active)
            return;
        Active = false;
        for (size_t i = 0; i < EndListeners.size(); ++i)
            EndListeners[i]->OnActionEnd(*this);
    }
    // Run by the action manager while the action is the running one.
    virtual void Update(float dt) { (void)dt; }
    virtual bool IsFinished() const { return Cancelled; }
    virtual void Cancel() { Cancelled = true; }
    bool IsActive() const { return Active; }
    bool IsCancelled() const { return Cancelled; }
    // A running action is only replaced by one of a higher priority (CObjectComponent_ActionManager::StartAction).
    virtual int GetPriority() const { return Priority; }
    virtual CString GetDebugText() const { return CString(); }
    // Whether the action steers the object while it runs.
    virtual bool HasMovementControl() const { return true; }
    virtual bool PausesAI() const { return true; }
    CWorldObjectBase* GetObject() const { return Object.Get(); }

    // Once each; not owned.
    void RegisterActionEventListener(CWorldObjectActionEventListener& listener)
    {
        if (std::find(EndListeners.begin(), EndListeners.end(), &listener) == EndListeners.end())
            EndListeners.push_back(&listener);
    }
    void UnregisterActionEventListener(CWorldObjectActionEventListener& listener)
    {
        EndListeners.erase(std::remove(EndListeners.begin(), EndListeners.end(), &listener), EndListeners.end());
    }

protected:
    CWeakPointer<CWorldObjectBase> Object;

private:
    int Priority;
    bool Active = false;
    bool Cancelled = false;
    std::vector<CWorldObjectActionEventListener*> EndListeners;
};
