#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/game/GameComponent.h"

class CGameComponent_DialogueTreeManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // Always called "DialogueTree", whatever name it is given.
    explicit CGameComponent_DialogueTreeManager(const CIndexedString&) : CGameComponent(CIndexedString("DialogueTree", CIndexedString::NoNumber)) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_DialogueTreeManager)
