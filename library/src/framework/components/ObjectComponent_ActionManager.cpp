#include "framework/components/ObjectComponent_ActionManager.h"

#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

// The class record is built by the central registration unit.

namespace
{
// A listener told while the queue is cleared may hand the manager a new action, whose end may do the same: a start
// clears at most this often before it gives up.
const int MaxClearsPerStart = 4;

bool IsLiveAnimationPlayer(const CObjectComponentBase* component)
{
    return component && !component->IsPendingRemoval() &&
           dynamic_cast<const CInterface_SimpleAnimationPlayer*>(component) != nullptr;
}
} // namespace

CObjectComponent_ActionManager::CObjectComponent_ActionManager(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_ActionManager::~CObjectComponent_ActionManager()
{
    Closing = true;
    ClearQueue();
    // Nothing can arrive while closing; emptied before the members go, so an action's destructor still finds them.
    std::vector<CSmartPointer<CWorldObjectAction>> left;
    left.swap(Queue);
    left.clear();
    AnimationPlayer = nullptr;
}

void CObjectComponent_ActionManager::GetDebugText(std::vector<CString>& lines) const
{
    lines.push_back(CString("ActionManager: "));
}

// [SECTION] The animation player

void CObjectComponent_ActionManager::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
    {
        CObjectComponentBase* component = owner->GetObjectComponent(i, Class_CObjectComponentBase);
        if (IsLiveAnimationPlayer(component))
        {
            if (component != AnimationPlayer.Get())
                AnimationPlayer = component;
            return;
        }
    }
}

void CObjectComponent_ActionManager::OnComponentAddedToOwner(CObjectComponentBase& component)
{
    // The last player added wins.
    if (IsLiveAnimationPlayer(&component) && &component != AnimationPlayer.Get())
        AnimationPlayer = &component;
}

CInterface_SimpleAnimationPlayer* CObjectComponent_ActionManager::GetAnimationPlayer() const
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return nullptr;
    CObjectComponentBase* stored = AnimationPlayer.Get();
    if (IsLiveAnimationPlayer(stored) && stored->GetOwner() == owner)
        return dynamic_cast<CInterface_SimpleAnimationPlayer*>(stored);
    // Asked every frame an animation action runs: walked in place, since a list of the components is a heap block.
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
    {
        CObjectComponentBase* component = owner->GetObjectComponent(i, Class_CObjectComponentBase);
        if (IsLiveAnimationPlayer(component))
            return dynamic_cast<CInterface_SimpleAnimationPlayer*>(component);
    }
    return nullptr;
}

// [SECTION] The queue

unsigned int CObjectComponent_ActionManager::NextActionID()
{
    LastActionID = NextActionIDAfter(LastActionID);
    return LastActionID;
}

void CObjectComponent_ActionManager::ActivateFront()
{
    if (FrontActivated || Queue.empty())
        return;
    FrontActivated = true;
    CSmartPointer<CWorldObjectAction> front(Queue.front().Get());
    front->Activate();
}

unsigned int CObjectComponent_ActionManager::StartAction(CWorldObjectAction& action)
{
    // Owned from here on: a refused action goes with this pointer.
    CSmartPointer<CWorldObjectAction> held(&action);
    if (Closing)
        return 0;
    CWeakPointer<CObjectComponentBase> self(this);
    for (int clears = 0; !Queue.empty(); ++clears)
    {
        if (Queue.front()->GetPriority() >= action.GetPriority())
            return 0;
        if (clears == MaxClearsPerStart)
        {
            CLogOutput::Printf("WARNING: StartAction(): the queue kept refilling while it was cleared; '%s' is "
                               "dropped.\n",
                               action.GetDebugText().c_str());
            return 0;
        }
        // The ended action's listeners may call back in, or end this manager.
        ClearQueue();
        if (!self.Get() || Closing)
            return 0;
    }
    return Append(held);
}

unsigned int CObjectComponent_ActionManager::QueueAction(CWorldObjectAction& action, bool preempt)
{
    CSmartPointer<CWorldObjectAction> held(&action);
    if (Closing)
        return 0;
    CWeakPointer<CObjectComponentBase> self(this);
    if (preempt && !Queue.empty() && Queue.front()->GetPriority() < action.GetPriority())
    {
        ClearQueue();
        if (!self.Get() || Closing)
            return 0;
    }
    return Append(held);
}

unsigned int CObjectComponent_ActionManager::Append(const CSmartPointer<CWorldObjectAction>& held)
{
    CWeakPointer<CObjectComponentBase> self(this);
    Queue.push_back(held);
    if (Queue.size() == 1)
    {
        ActivateFront();
        if (!self.Get())
            return 0;
    }
    // Written after Activate: during its own Activate the action's id still reads 0.
    const unsigned int id = NextActionID();
    held->SetActionID(id);
    return id;
}

void CObjectComponent_ActionManager::ClearQueue()
{
    if (Queue.empty())
        return;
    // Taken out first: the running action's listeners see an empty queue and may fill it.
    std::vector<CSmartPointer<CWorldObjectAction>> cleared;
    cleared.swap(Queue);
    const bool wasActivated = FrontActivated;
    FrontActivated = false;
    if (wasActivated)
    {
        CWorldObjectAction& running = *cleared.front();
        running.Cancel();
        running.Deactivate();
    }
    // The waiting ones go unrun.
}

CWorldObjectAction* CObjectComponent_ActionManager::GetQueuedAction(unsigned int id) const
{
    if (id == 0)
        return nullptr;
    for (const CSmartPointer<CWorldObjectAction>& queued : Queue)
        if (queued && queued->GetActionID() == id)
            return queued.Get();
    return nullptr;
}

void CObjectComponent_ActionManager::Update(float dt)
{
    if (Queue.empty())
        return;
    CWeakPointer<CObjectComponentBase> self(this);
    if (!FrontActivated)
    {
        ActivateFront();
        return;
    }
    // Held across every call into it: the action may clear the queue (a death started from its own update) or end
    // this manager. Whether it still runs is read afresh after each call.
    CSmartPointer<CWorldObjectAction> running(Queue.front().Get());
    const auto stillRunning = [&]() {
        return self.Get() && !Queue.empty() && Queue.front().Get() == running.Get() && FrontActivated;
    };
    running->Update(dt);
    if (!stillRunning())
        return;
    if (CWorldObjectBase* owner = GetOwner())
        if (auto* input = dynamic_cast<CObjectComponent_PlayerInput*>(
                owner->GetObjectComponent(Class_CObjectComponent_PlayerInput)))
            input->SetAllowMovement(!running->HasMovementControl(), static_cast<void*>(this));
    if (!running->IsFinished() || !stillRunning())
        return;
    Queue.erase(Queue.begin());
    FrontActivated = false;
    running->Deactivate();
    if (self.Get())
        ActivateFront();
}
