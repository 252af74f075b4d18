#pragma once
// The host's screen of a network race: it starts the server, makes the game known (LAN announcements, or the
// match-maker for internet play), publishes the level and the loading screen as server variables, enables its start
// button once a client has joined, and signals the start.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/network/MultiCastServer.h"

class CScreenTransitionButton;

class CUIMultiplayerServerScreen : public CUIScreen, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMultiplayerServerScreen(const CString& widgetName);
    explicit CUIMultiplayerServerScreen(const CIndexedString& widgetName)
        : CUIMultiplayerServerScreen(widgetName.GetString())
    {
    }
    ~CUIMultiplayerServerScreen() override;

    void Update(float dt) override;
    void OnShow() override;
    void OnClose() override;
    void OnButtonPress(CUIButton& button) override;

    // The LAN announcement: game, ip, port, name, level and version lines.
    static CString BuildAnnouncement(const CString& game, const CString& address, unsigned int port,
                                     const CString& name, const CString& level, unsigned int version);
    // Manufacturer, " ", model, " - ", OS name.
    static CString DeviceInfo();
    const CMultiCastServer& GetAnnouncer() const { return Announcer; }
    bool IsLanMode() const { return LanMode; }

private:
    void ForgetButtons();

    CWeakPointer<CScreenTransitionButton> ExitButton;
    CWeakPointer<CScreenTransitionButton> StartButton;
    bool Warned = false;
    CMultiCastServer Announcer;
    bool LanMode = true;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMultiplayerServerScreen)
