#include "framework/components/ObjectComponent_ActionManager.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

#include <algorithm>

// The class record is built by the central registration unit.

CObjectComponent_ActionManager::CObjectComponent_ActionManager(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_ActionManager::~CObjectComponent_ActionManager()
{
    // Emptied before the members go, so an action's destructor can still reach the manager.
    std::vector<CSmartPointer<CWorldObjectAction>> queue;
    queue.swap(Queue);
    queue.clear();
}

CInterface_SimpleAnimationPlayer* CObjectComponent_ActionManager::GetAnimationPlayer() const
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return nullptr;
    // Asked every frame an animation action runs: walked in place, since a list of the components is a heap block.
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
    {
        CObjectComponentBase* component = owner->GetObjectComponent(i, Class_CObjectComponentBase);
        if (component && !component->IsPendingRemoval())
            if (auto* player = dynamic_cast<CInterface_SimpleAnimationPlayer*>(component))
                return player;
    }
    return nullptr;
}

void CObjectComponent_ActionManager::QueueAction(CWorldObjectAction& action, bool clearLowerPriority)
{
    CSmartPointer<CWorldObjectAction> held(&action);
    // Cancelled actions are let go of first, so they neither block nor outrank the new one.
    std::vector<CSmartPointer<CWorldObjectAction>> kept;
    for (const CSmartPointer<CWorldObjectAction>& queued : Queue)
        if (queued && !queued->IsCancelled())
            kept.push_back(queued);
    kept.swap(Queue);
    kept.clear();
    if (clearLowerPriority && !Queue.empty() && Queue.front() && Queue.front()->GetPriority() < action.GetPriority())
    {
        std::vector<CSmartPointer<CWorldObjectAction>> dropped;
        dropped.swap(Queue);
    }
    Queue.push_back(held);
    if (Queue.size() == 1)
        action.Activate();
}

bool CObjectComponent_ActionManager::StartAction(CWorldObjectAction& action)
{
    CSmartPointer<CWorldObjectAction> held(&action);
    CSmartPointer<CWorldObjectAction> running(Queue.empty() ? nullptr : Queue.front().Get());
    if (running && !running->IsCancelled() && running->GetPriority() >= action.GetPriority())
        return false;
    if (running)
    {
        Queue.erase(Queue.begin());
        running->Cancel();
        running->Deactivate();
    }
    Queue.insert(Queue.begin(), held);
    action.Activate();
    return true;
}

void CObjectComponent_ActionManager::Update(float dt)
{
    if (Queue.empty() || !Queue.front())
        return;
    // Held: the action's own update or its end listeners may start another action or remove this component.
    CSmartPointer<CWorldObjectAction> running(Queue.front().Get());
    CWeakPointer<CObjectComponentBase> self(this);
    if (running->IsActive() && !running->IsFinished())
        running->Update(dt);
    if (!self.Get() || !running->IsFinished())
        return;
    running->Deactivate();
    if (!self.Get())
        return;
    const auto found = std::find_if(Queue.begin(), Queue.end(), [&](const CSmartPointer<CWorldObjectAction>& queued) {
        return queued.Get() == running.Get();
    });
    if (found != Queue.end())
        Queue.erase(found);
    if (!Queue.empty() && Queue.front() && !Queue.front()->IsActive())
        Queue.front()->Activate();
}
