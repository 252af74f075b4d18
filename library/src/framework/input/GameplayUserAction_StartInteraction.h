#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_StartInteraction : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_StartInteraction(const CIndexedString& name) : CGameplayUserAction(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_StartInteraction)
