#pragma once
// Shows the pause screen, unless one is shown already.

#include "framework/core/IndexedString.h"
#include "framework/input/GameplayUserAction.h"

class CUIScreen;

class CGameplayUserAction_PauseGame : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_PauseGame(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;

    // The tag the pause screen is shown under.
    static const char* const PauseScreenTag;
    // Shows a new screen of "~/UI/pausescreen.obx" under the tag, with the transition when one is named; null, showing
    // nothing, without a UI manager or when the template does not load or holds no screen. Other pause controls (a
    // car's P key) show the same screen through it.
    static CUIScreen* ShowPauseScreen(const CIndexedString& transition = CIndexedString());
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_PauseGame)
