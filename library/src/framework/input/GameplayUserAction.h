#pragma once
// A gameplay user action: a small command that turns a player's input into something the player's world object
// does. Player-input components make them by class name, bind them to controls and widgets, ask IsValid and then
// Execute. An action without a player object is never valid where it needs a component and does nothing.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectBase.h"

class CObjectComponent_ActionManager;
class CObjectComponent_PlayerInteraction;
class CPlayer;
class CWorldObjectBase;

class CGameplayUserAction : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction(const CIndexedString& name) : CObjectBase(name) {}

    virtual void Execute(CPlayer& player) { (void)player; }
    virtual bool IsValid(CPlayer& player)
    {
        (void)player;
        return true;
    }
    // A short text naming what the action does, for its button.
    virtual CString GetActionDescription(CPlayer& player) const
    {
        (void)player;
        return CString("Action");
    }

protected:
    static CWorldObjectBase* GetPlayerObject(const CPlayer& player);
    static CObjectComponent_ActionManager* GetActionManager(const CPlayer& player);
    // The interaction component of the first interactable object the player object perceives; null when there is
    // none or it has no interaction component. With inReach, also null unless that object was perceived within the
    // last 0.1 s, is nearer than 200 plus three quarters of its bounding radius and is interactable for the player.
    static CObjectComponent_PlayerInteraction* GetInteractionTarget(const CPlayer& player, bool inReach);
    // One step of an interaction with the first perceived target, when it is interactable for the player object.
    static void Interact(const CPlayer& player, void (CObjectComponent_PlayerInteraction::*step)(CWorldObjectBase*));
    static CString DescribeInteraction(const CPlayer& player);
    // The player object has a biped standing on something.
    static bool IsPlayerObjectOnGround(const CPlayer& player);
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction)
