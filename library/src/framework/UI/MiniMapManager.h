#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/game/GameComponent.h"

class CMiniMapManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMiniMapManager(const CIndexedString& name) : CGameComponent(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMiniMapManager)
