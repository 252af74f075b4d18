#pragma once
// Advances the animation of every registered skeletal mesh once per frame.

#include "framework/game/GameComponent.h"

class CGameComponent_AnimationSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AnimationSystem(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AnimationSystem)
