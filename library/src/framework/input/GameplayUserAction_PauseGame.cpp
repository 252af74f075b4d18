/*
 * Puts the pause screen up under PauseScreenTag, the tag IsValid looks for. ShowPauseScreen does
 * not check whether one is up already, so its callers must ask first.
 */
#include "framework/input/GameplayUserAction_PauseGame.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_PauseGame, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_PauseGame(Class_CObjectBase.GetUniqueObjectName());)

const char* const CGameplayUserAction_PauseGame::PauseScreenTag = "PauseScreen";

bool CGameplayUserAction_PauseGame::IsValid(CPlayer&)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // Without a UI manager the action still counts as valid; Execute then shows nothing.
    return !ui || !ui->IsScreenActive(PauseScreenTag);
}

void CGameplayUserAction_PauseGame::Execute(CPlayer&)
{
    ShowPauseScreen();
}

CUIScreen* CGameplayUserAction_PauseGame::ShowPauseScreen(const CIndexedString& transition)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return nullptr;
    // A resource of another class becomes null through the cast, just like one that is not found.
    auto* screenTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
        CFile("~/UI/pausescreen.obx"), Class_CResourceObject_ObjectTemplate, true));
    CUIScreen* screen = CUIManager::NewScreenFromTemplate(screenTemplate, Class_CUIScreen);
    if (!screen)
        return nullptr;
    // An empty name leaves the transition the new screen already has.
    if (!transition.GetString().empty())
        screen->TransitionType = transition;
    ui->ShowScreen(*screen, PauseScreenTag, -1, false);
    return screen;
}
