/*
 * An action without a precondition: IsValid is true whatever state the player is in, since the
 * reload concerns resources and not the player.
 */
#pragma once
// Reads again every resource whose file changed.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_ReloadResources : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_ReloadResources(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_ReloadResources)
