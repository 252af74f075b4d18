#include "framework/input/GameplayUserAction_PauseGame.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_PauseGame, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_PauseGame(Class_CObjectBase.GetUniqueObjectName());)

namespace
{
const char* const PauseTag = "PauseScreen";
}

bool CGameplayUserAction_PauseGame::IsValid(CPlayer&)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    return !ui || !ui->IsScreenActive(PauseTag);
}

void CGameplayUserAction_PauseGame::Execute(CPlayer&)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    auto* screenTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
        CFile("~/UI/pausescreen.obx"), Class_CResourceObject_ObjectTemplate, true));
    if (CUIScreen* screen = CUIManager::NewScreenFromTemplate(screenTemplate, Class_CUIScreen))
        ui->ShowScreen(*screen, PauseTag, -1, false);
}
