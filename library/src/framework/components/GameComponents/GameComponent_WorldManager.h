#pragma once
// Loads, switches and closes worlds. It always calls itself "WorldMgr".

#include "framework/game/GameComponent.h"

class CWorld;

class CGameComponent_WorldManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_WorldManager(const CIndexedString& name);

    // The world being left is destroyed: its listeners hear of it and every pointer to it reads null afterwards.
    virtual void CloseWorld(CWorld& world);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_WorldManager)
