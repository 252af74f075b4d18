#pragma once
// Switches on continuous fire, unless a start-fire action is already running or queued.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_StartFire : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_StartFire(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_StartFire)
