/*
 * Valid even when no fire is on: IsValid does not look at the action queue, unlike the start-fire
 * action.
 */
#pragma once
// Switches continuous fire off.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_StopFire : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_StopFire(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_StopFire)
