/*
 * Gives actions their shared start and end. Activate takes the owner's movement input and pauses
 * its brain, and Deactivate hands both back and then tells the listeners. Both ask
 * HasMovementControl and PausesAI, so a subclass must give the same answers at both moments or a
 * block is left behind. The owner is held weakly and looked up on each call, as it may go before
 * the action does.
 */
#include "framework/AI/WorldObjectAction.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/KeptBlocks.h"
#include "framework/core/WorldObjectBase.h"

#include <algorithm>

IMPLEMENT_ABSTRACT_OBJECT_CLASS(CWorldObjectAction, &Class_CObjectBase)

namespace
{
CObjectComponent_PlayerInput* PlayerInputOf(const CWorldObjectBase& owner)
{
    return dynamic_cast<CObjectComponent_PlayerInput*>(owner.GetObjectComponent(Class_CObjectComponent_PlayerInput));
}

CObjectComponent_AIBrain* BrainOf(const CWorldObjectBase& owner)
{
    return dynamic_cast<CObjectComponent_AIBrain*>(owner.GetObjectComponent(Class_CObjectComponent_AIBrain));
}

// Never destroyed: an action may be freed while statics go.
CKeptBlocks& ActionBlocks()
{
    static CKeptBlocks* blocks = new CKeptBlocks();
    return *blocks;
}
} // namespace

// Pairs with operator delete below: a block must go back to the same store with the size it was
// taken with. The virtual destructor makes that the size of the actual subclass.
void* CWorldObjectAction::operator new(size_t size)
{
    return ActionBlocks().Take(size);
}

void CWorldObjectAction::operator delete(void* action, size_t size)
{
    ActionBlocks().Give(action, size);
}

CWorldObjectAction::CWorldObjectAction(CWorldObjectBase& owner)
    : CObjectBase(Class_CObjectBase.GetUniqueObjectName()), Object(&owner)
{
}

CWorldObjectAction::CWorldObjectAction() : CObjectBase(Class_CObjectBase.GetUniqueObjectName()) {}

CWorldObjectAction::~CWorldObjectAction() = default;

void CWorldObjectAction::SetObject(CWorldObjectBase* object)
{
    Object = object;
}

void CWorldObjectAction::Activate()
{
    CWorldObjectBase* owner = Object.Get();
    if (!owner)
        return;
    if (HasMovementControl())
        if (CObjectComponent_PlayerInput* input = PlayerInputOf(*owner))
        {
            // The action manager serves as the key for the block, and the key is remembered for
            // the release in Deactivate.
            MovementKey = static_cast<void*>(owner->GetActionManagerComponent());
            input->SetAllowMovement(false, MovementKey);
        }
    if (PausesAI())
        if (CObjectComponent_AIBrain* brain = BrainOf(*owner))
            brain->RequestPause(static_cast<void*>(this));
}

void CWorldObjectAction::Deactivate()
{
    if (CWorldObjectBase* owner = Object.Get())
    {
        if (HasMovementControl())
            if (CObjectComponent_PlayerInput* input = PlayerInputOf(*owner))
            {
                CObjectComponent_ActionManager* manager = owner->GetActionManagerComponent();
                // Falls back to the current manager when no key was stored, as when Activate found
                // no player input.
                input->SetAllowMovement(true, MovementKey ? MovementKey : static_cast<void*>(manager));
            }
        if (PausesAI())
            if (CObjectComponent_AIBrain* brain = BrainOf(*owner))
                brain->ReleasePause(static_cast<void*>(this));
    }
    // Outside the owner test, so listeners hear of the end even when the owner is gone.
    NotifyActionEnd();
}

void CWorldObjectAction::UnregisterActionEventListener(CWorldObjectActionEventListener& listener)
{
    const auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

void CWorldObjectAction::NotifyActionEnd()
{
    // A listener may let go of the action's last owner.
    CWeakPointer<CWorldObjectAction> alive(this);
    // Walks by index because a listener may register another one, which can move the vector's
    // storage. The alive test comes first, so Listeners is not read once the action is freed.
    for (size_t i = 0; alive.Get() && i < Listeners.size(); ++i)
        Listeners[i]->OnActionEnd(*this);
}
