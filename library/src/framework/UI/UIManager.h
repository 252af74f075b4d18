#pragma once
// The UI manager game component: the screen stack and the UI input device.

#include "framework/game/GameComponent.h"

class CUIManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIManager(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CUIManager)
