#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/game/GameComponent.h"

class CGameComponent_CheckpointManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_CheckpointManager(const CIndexedString& name) : CGameComponent(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_CheckpointManager)
