#pragma once
// Registered and creatable by name already; action updates and the action AI come with their subsystem. The queue
// of actions and the way to the object's animation player are here.

#include "framework/AI/WorldObjectAction.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CInterface_SimpleAnimationPlayer;

class CObjectComponent_ActionManager : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ActionManager(const CIndexedString& name);
    ~CObjectComponent_ActionManager() override;

    // Runs the running action; a finished or cancelled one ends (its end listeners are told) and the next starts.
    void Update(float dt) override;

    // The first of the owner's components that plays animations, or null.
    CInterface_SimpleAnimationPlayer* GetAnimationPlayer() const;
    // Takes the action over and appends it; the first queued action is activated at once. Cancelled actions leave
    // the queue first; then, with clearLowerPriority, a queue whose first action has a lower priority than the new
    // one is emptied.
    void QueueAction(CWorldObjectAction& action, bool clearLowerPriority);
    // Starts the action at once in place of the running one (cancelled and ended), unless the running one's priority is at least the new
    // one's: the new action is then let go of. Whether it started.
    bool StartAction(CWorldObjectAction& action);
    // The held actions, the running one first.
    const std::vector<CSmartPointer<CWorldObjectAction>>& GetQueue() const { return Queue; }

private:
    std::vector<CSmartPointer<CWorldObjectAction>> Queue;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ActionManager)
