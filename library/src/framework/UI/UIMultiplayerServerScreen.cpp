/*
 * Hosts a multiplayer game while players gather. OnShow starts the server, publishes the variables
 * that the clients' lobby screen waits for, and makes the game known, by multicast in LAN mode or
 * by registration otherwise. Update enables the start button according to the number of players.
 * Start raises the go flag for the clients, exit stops the server, and OnClose ends only the
 * advertising.
 */
#include "framework/UI/UIMultiplayerServerScreen.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/UI/ScreenTransitionButton.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/io/IPRequest.h"
#include "framework/network/GameComponent_Network.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIMultiplayerServerScreen, &Class_CUIScreen,
                                       return new CUIMultiplayerServerScreen(CString("mutiplayerserver"));)

namespace
{
// The string property at the path, made empty when missing; null when the path holds another kind.
CProperty_String* StringProperty(const char* path)
{
    // Without a game there is no property tree, so callers must be ready for null in that case
    // too.
    return CGameFramework::Game ? CGameFramework::Game->GetGameProperties().GetProperty<CProperty_String>(CString(path), true)
                                : nullptr;
}

CIndexedString Variable(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}
} // namespace

CString CUIMultiplayerServerScreen::DeviceInfo()
{
    // Gives "maker model - system". The server browser sends the same text after joining, so host
    // and clients describe themselves alike.
    return CPlatform::GetDeviceManufacturer() + " " + CPlatform::GetDeviceModel() + " - " + CPlatform::GetOSName();
}

CUIMultiplayerServerScreen::CUIMultiplayerServerScreen(const CString& widgetName)
    : CUIScreen(widgetName), Announcer(CGameComponent_Network::StaticGetDiscoveryMultiCastGroup())
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // The same rule as in the server browser, so that host and client pick the same way of finding
    // each other.
    LanMode = !network || network->GetNetworkType() == 1;
}

CUIMultiplayerServerScreen::~CUIMultiplayerServerScreen()
{
    ForgetButtons();
    // Needed here as well, for a screen destroyed without OnClose.
    Announcer.Stop();
}

void CUIMultiplayerServerScreen::ForgetButtons()
{
    if (CScreenTransitionButton* button = ExitButton.Get())
        button->UnregisterButtonListener(*this);
    if (CScreenTransitionButton* button = StartButton.Get())
        button->UnregisterButtonListener(*this);
    // Emptied so that a later call does not unregister from the same button again.
    ExitButton = nullptr;
    StartButton = nullptr;
}

CString CUIMultiplayerServerScreen::BuildAnnouncement(const CString& game, const CString& address, unsigned int port,
                                                      const CString& name, const CString& level, unsigned int version)
{
    // One "key:value" per line, for example "port:7000" and "version:3". The keys must match those
    // ParseAnnouncement looks up in the server browser, which also takes the last line without a
    // line end.
    return CString("game:") + game + "\nip:" + address + "\nport:" + CString::Printf("%u", port) + "\nname:" + name +
           "\nlevel:" + level + "\nversion:" + CString::Printf("%u", version);
}

void CUIMultiplayerServerScreen::OnShow()
{
    CUIScreen::OnShow();
    ForgetButtons();
    // The cast gives null for a missing child or one of another kind; the screen then works
    // without that button.
    ExitButton = dynamic_cast<CScreenTransitionButton*>(GetChildByName(CString("ExitButton"), true, false));
    StartButton = dynamic_cast<CScreenTransitionButton*>(GetChildByName(CString("StartButton"), true, false));
    if (ExitButton)
        ExitButton->RegisterButtonListener(*this);
    if (StartButton)
        StartButton->RegisterButtonListener(*this);

    // Two level values with different uses: this one goes to the clients, which load the level
    // from it, while the key below goes into the registration and the announcement.
    CProperty_String* levelFile = StringProperty("game.ui.selectedlevel");
    CProperty_String* levelKey = StringProperty("game.ui.selectedlevelname");
    CProperty_String* serverName = StringProperty("settings.multiplayer.servername");
    // The default is written back, so the setting itself holds the name that players will see.
    if (serverName && serverName->GetValue().empty())
        serverName->SetValue(CString("TestServer"));
    const CString name = serverName ? serverName->GetValue() : CString("TestServer");
    const CString level = levelFile ? levelFile->GetValue() : CString();
    const CString key = levelKey ? levelKey->GetValue() : CString();

    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!network)
        return;
    // Must come before the variables and the announcement. It hands back no result here, so
    // success is read from the network mode.
    network->StartServer(name);
    // A game port that cannot be opened ends hosting: nothing to register or announce.
    if (network->GetNetworkMode() != CGameComponent_Network::NetworkMode_Host)
        return;
    if (!LanMode)
        network->RegisterServer(key);
    // Lowered before the other two are set: a flag left raised from an earlier game would send
    // waiting clients off at once.
    network->SetNetworkVariable(Variable("MultiplayerGo"), false);
    // Taken from the start button's destination, so the clients open the screen that the button
    // names for the host.
    network->SetNetworkVariable(Variable("MultiplayerLoadScreen"),
                                StartButton ? StartButton->GetDestinationScreenName() : CString());
    network->SetNetworkVariable(Variable("MultiplayerLevelName"), level);
    network->SetNetworkClientVariable(Variable("deviceinfo"), DeviceInfo());
    // Announced last, when the variables a joining client reads are in place. The port is the one
    // the network component reports after starting.
    if (LanMode)
        Announcer.Broadcast(BuildAnnouncement(CGameFramework::Game ? CGameFramework::Game->GameName : CString(),
                                              CIPRequest::GetLocalIPAddress(), network->GetLocalGamePort(), name, key,
                                              network->GetProtocolVersion()));
}

void CUIMultiplayerServerScreen::OnButtonPress(CUIButton& button)
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!network)
        return;
    // Raising the flag is all that Start does here; each client's lobby screen finds it in its own
    // Update.
    if (&button == static_cast<CUIButton*>(ExitButton.Get()))
        network->StopServer();
    else if (&button == static_cast<CUIButton*>(StartButton.Get()))
        network->SetNetworkVariable(Variable("MultiplayerGo"), true);
}

void CUIMultiplayerServerScreen::Update(float dt)
{
    CUIScreen::Update(dt);
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // Asked in each frame until the server is first found not to be visible, then never again for
    // this screen.
    if (!LanMode && !Warned && network && !network->IsExternallyVisible())
    {
        if (auto* info = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
                Class_CGameComponent_PlayerInformationSystem))
        {
            CProperty* text = CGameFramework::Game->GetGameProperties().GetProperty(
                CString("game.ui.strings.nonattraversal"), PropertyType_Null);
            // A text in the property tree wins over the built-in English one.
            info->ShowPlayerOkBox(text ? text->ToString()
                                       : CString("This network does not allow incoming connections. This server will "
                                                 "not be visible on the internet"));
        }
        // Set even when there is no component to show the message.
        Warned = true;
    }
    if (CScreenTransitionButton* start = StartButton.Get())
    {
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        // Worked out afresh in each frame, so the button is disabled again when the count falls
        // from 2 to 1.
        const bool enable = players && players->GetNumPlayers() >= 2;
        // The widget is told only about a change, not in every frame.
        if (start->IsEnabled() != enable)
        {
            start->SetEnabled(enable);
            start->OnSetEnabled(enable);
        }
    }
}

void CUIMultiplayerServerScreen::OnClose()
{
    CUIScreen::OnClose();
    // No new players are invited after this, but the server keeps running: only the exit button
    // stops it, so a started game outlives this screen.
    Announcer.Stop();
    if (CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem())
        network->UnregisterServer();
}
