#pragma once
// The UI manager game component: the screen stack and the UI input device.

#include "framework/game/GameComponent.h"

#include <vector>

class CUIScreen;

class CUIManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIManager(const CIndexedString& name);

    // Puts the screen on top of the stack; the manager keeps it from then on.
    virtual void ShowScreen(CUIScreen& screen, const CString& transition, int layer, bool modal);
    // Null when no screen is shown.
    CUIScreen* GetTopScreen() const;

private:
    std::vector<CSmartPointer<CUIScreen> > Screens;
};

DECLARE_OBJECT_CLASS_RECORD(CUIManager)
