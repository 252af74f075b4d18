#pragma once
// A chest or the like: interacting plays the object's "open" animation, and when it ends the items of the object's
// own inventory spill out in a ring around it, thrown outward and upward.

#include "framework/AI/WorldObjectActionEventListener.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"

class CWorldObjectAction;

class CObjectComponent_InventoryContainer : public CObjectComponent_PlayerInteraction,
                                            public CWorldObjectActionEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_InventoryContainer(const CIndexedString& name)
        : CObjectComponent_PlayerInteraction(name)
    {
    }
    // Stops listening to an open action that is still running.
    ~CObjectComponent_InventoryContainer() override;

    // The interaction's step, then the "open" action when the object has an action manager.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;
    // The end of the open action spills the inventory; other actions are ignored.
    void OnActionEnd(CWorldObjectAction& action) override;

    // Every listed item into the world, in a ring from a random start angle, then out of the inventory.
    void DropInventory();

private:
    CWeakPointer<CWorldObjectAction> OpenAction;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_InventoryContainer)
