/*
 * Waits as a joined client until the host starts the game. Each Update reads three server
 * variables, the go flag, the loading screen's path and the level, and once all are there it
 * stores the level in the property tree, builds the screen from its template, shows it and closes
 * this one. Pressing the exit button stops the client instead.
 */
#include "framework/UI/UIMultiplayerLobbyScreen.h"

#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UIManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/network/GameComponent_Network.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIMultiplayerLobbyScreen, &Class_CUIScreen,
                                       return new CUIMultiplayerLobbyScreen(CString("mutiplayerlobby"));)

CUIMultiplayerLobbyScreen::CUIMultiplayerLobbyScreen(const CString& widgetName) : CUIScreen(widgetName)
{
}

CUIMultiplayerLobbyScreen::~CUIMultiplayerLobbyScreen()
{
    if (CScreenTransitionButton* button = ExitButton.Get())
        button->UnregisterButtonListener(*this);
}

void CUIMultiplayerLobbyScreen::OnShow()
{
    CUIScreen::OnShow();
    // On a second show the earlier button is released first, so that the screen does not listen
    // twice.
    if (CScreenTransitionButton* button = ExitButton.Get())
        button->UnregisterButtonListener(*this);
    ExitButton = dynamic_cast<CScreenTransitionButton*>(GetChildByName(CString("ExitButton"), true, false));
    if (ExitButton)
        ExitButton->RegisterButtonListener(*this);
}

void CUIMultiplayerLobbyScreen::OnButtonPress(CUIButton& button)
{
    // With no exit button the pointer is null and matches no press.
    if (&button == static_cast<CUIButton*>(ExitButton.Get()))
        if (CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem())
            network->StopClient();
}

void CUIMultiplayerLobbyScreen::Update(float dt)
{
    CUIScreen::Update(dt);
    // Static, so the three names are built once and not in every frame.
    static const CIndexedString Go(CString("MultiplayerGo"), CIndexedString::NoNumber);
    static const CIndexedString LoadScreen(CString("MultiplayerLoadScreen"), CIndexedString::NoNumber);
    static const CIndexedString LevelName(CString("MultiplayerLevelName"), CIndexedString::NoNumber);
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!network || Started)
        return;
    const CString screenPath = network->GetNetworkServerStringVariable(LoadScreen);
    const CString level = network->GetNetworkServerStringVariable(LevelName);
    // All three values are needed. While one is missing the method just returns and the next frame
    // asks again.
    if (!network->GetNetworkServerBoolVariable(Go) || screenPath.empty() || level.empty())
        return;
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    const CSmartPointer<CResourceObject_ObjectTemplate> found = dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(screenPath), Class_CResourceObject_ObjectTemplate, true));
    // The path comes from the host, so the loaded object is checked to be a screen template before
    // the level property is touched. A failure leaves Started false, and the next Update tries
    // again.
    if (!ui || !found || !found->TemplateObject || !found->TemplateObject->GetClass().IsA(Class_CUIScreen))
        return;
    // Set before the instance is made: the loading screen takes its level while it is built.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("game.ui.selectedlevel"), CProperty_String(level));
    CUIScreen* screen = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen);
    if (!screen)
        return;
    ui->ShowScreen(*screen, CString(), -1, false);
    ui->CloseScreen(*this);
    // Set only after the new screen is shown; from then on later Updates stop at the check above
    // and cannot open a second one.
    Started = true;
}
