#pragma once
// Shows the pause screen, unless one is shown already.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_PauseGame : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_PauseGame(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_PauseGame)
