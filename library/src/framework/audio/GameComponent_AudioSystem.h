#pragma once
// The audio game component: named channels, sounds and music. It always calls itself "AudioSystem".

#include "framework/game/GameComponent.h"

class CGameComponent_AudioSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AudioSystem(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem)
