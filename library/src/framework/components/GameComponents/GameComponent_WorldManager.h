#pragma once
// Loads, switches and closes worlds. It always calls itself "WorldMgr".

#include "framework/game/GameComponent.h"

class CGameComponent_WorldManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_WorldManager(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_WorldManager)
