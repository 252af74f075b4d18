#pragma once
// The client's screen after joining: it waits for the host's start signal, then shows the host's loading screen with
// the host's level and closes, once.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"

class CScreenTransitionButton;

class CUIMultiplayerLobbyScreen : public CUIScreen, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMultiplayerLobbyScreen(const CString& widgetName);
    explicit CUIMultiplayerLobbyScreen(const CIndexedString& widgetName)
        : CUIMultiplayerLobbyScreen(widgetName.GetString())
    {
    }
    ~CUIMultiplayerLobbyScreen() override;

    void Update(float dt) override;
    void OnShow() override;
    void OnButtonPress(CUIButton& button) override;

    bool HasStarted() const { return Started; }

private:
    CWeakPointer<CScreenTransitionButton> ExitButton;
    bool Started = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMultiplayerLobbyScreen)
