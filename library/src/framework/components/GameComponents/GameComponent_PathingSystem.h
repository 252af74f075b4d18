#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/game/GameComponent.h"

class CGameComponent_PathingSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // Always called "Pathing", whatever name it is given.
    explicit CGameComponent_PathingSystem(const CIndexedString&) : CGameComponent(CIndexedString("Pathing", CIndexedString::NoNumber)) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PathingSystem)
