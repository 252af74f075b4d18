#pragma once
// Runs a world object's actions one at a time: the front of the queue is the running action, the others wait in
// order of arrival. A more urgent action pushes the others aside. The manager keeps the owner's player movement input
// blocked while the running action controls movement and tells actions which component plays animations.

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
    // Ends the running action (its listeners are told); the waiting ones are dropped silently.
    ~CObjectComponent_ActionManager() override;

    void GetDebugText(std::vector<CString>& lines) const override;
    // Runs the running action; a finished one ends and the next is activated (first updated on the next frame).
    void Update(float dt) override;
    void OnActivate() override;
    void OnComponentAddedToOwner(CObjectComponentBase& component) override;

    // The owner's component that plays animations, or null.
    CInterface_SimpleAnimationPlayer* GetAnimationPlayer() const;
    // Takes the action over and runs it now, unless the running action's priority is at least as high: the new one
    // is then let go of and 0 returned. Else the action's id.
    unsigned int StartAction(CWorldObjectAction& action);
    // Takes the action over and appends it; with preempt, a running action of a lower priority and everything
    // waiting behind it go first. An action arriving at an empty queue is activated at once. The action's id.
    unsigned int QueueAction(CWorldObjectAction& action, bool preempt);
    // Cancels and ends the running action and lets go of every waiting one unrun.
    void ClearQueue();
    // The queued action of that id, or null; 0 is no action's id.
    CWorldObjectAction* GetQueuedAction(unsigned int id) const;
    // The id handed out after last: 0 is skipped, it stands for a refused action.
    static unsigned int NextActionIDAfter(unsigned int last) { return last == 0xFFFFFFFFu ? 1u : last + 1u; }
    // The held actions, the running one first.
    const std::vector<CSmartPointer<CWorldObjectAction>>& GetQueue() const { return Queue; }

private:
    unsigned int NextActionID();
    // Activates the front action when it has not been yet.
    void ActivateFront();
    // Appends a taken action, activates it when it is alone and gives it its id; 0 when the manager went meanwhile.
    unsigned int Append(const CSmartPointer<CWorldObjectAction>& held);

    std::vector<CSmartPointer<CWorldObjectAction>> Queue;
    // Whether the front action has been activated: between one action's end and the next one's activation a
    // listener may call back in.
    bool FrontActivated = false;
    // Set while the manager is destroyed: listeners told then cannot hand it new actions.
    bool Closing = false;
    unsigned int LastActionID = 0;
    CWeakPointer<CObjectComponentBase> AnimationPlayer;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ActionManager)
