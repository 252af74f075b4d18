#pragma once
// Registered and creatable by name already; its screens come with the UI subsystem.

#include "framework/core/BaseString.h"
#include "framework/game/GameComponent.h"

class CGameComponent_PlayerInformationSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PlayerInformationSystem(const CIndexedString& name) : CGameComponent(name) {}

    // A message box with an OK button for the player; nothing shows until the UI subsystem draws it.
    virtual void ShowPlayerOkBox(const CString& text) { (void)text; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PlayerInformationSystem)
