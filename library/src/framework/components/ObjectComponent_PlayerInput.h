#pragma once
// Steers its owner for player 0: while active it listens to the input manager, and its owner becomes player 0's
// world object when that player has none.

#include "framework/core/ObjectComponentBase.h"
#include "framework/input/InputEventListener.h"

class CObjectComponent_PlayerInput : public CObjectComponentBase, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PlayerInput(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_PlayerInput() override;

    void OnActivate() override;
    void OnDeactivate() override;
    // Tells the player manager that the player's object has left the world.
    void OnOwnerRemovedFromWorld() override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInput)
