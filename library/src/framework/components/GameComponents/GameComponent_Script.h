#pragma once
// The script game component: game-wide script functions.

#include "framework/game/GameComponent.h"

class CGameComponent_Script : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_Script(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Script)
