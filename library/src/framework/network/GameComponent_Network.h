#pragma once
// The network game component: the game traffic between a host and its clients.

#include "framework/game/GameComponent.h"

class CGameComponent_Network : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_Network(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Network)
