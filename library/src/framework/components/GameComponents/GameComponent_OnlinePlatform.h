#pragma once
// The online-services game component: user login, high scores and data upload.

#include "framework/game/GameComponent.h"

class CGameComponent_OnlinePlatform : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_OnlinePlatform(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_OnlinePlatform)
