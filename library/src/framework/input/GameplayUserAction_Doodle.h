/*
 * Overrides the action so that it is valid for any player, even one without a world object, and
 * executes without effect.
 */
#pragma once
// Does nothing.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_Doodle : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_Doodle(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer&) override {}
    bool IsValid(CPlayer&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_Doodle)
