#include "framework/UI/UIManager.h"

#include "framework/UI/UIScreen.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"

IMPLEMENT_OBJECT_CLASS(CUIManager, &Class_CGameComponent)

CUIManager::CUIManager(const CIndexedString& name)
    : CGameComponent(name), UISceneGraph(new CSceneGraph()), DebugSceneGraph(new CSceneGraph())
{
    UISceneGraph->SetName("UI");
    DebugSceneGraph->SetName("Debug");
    // Each scene graph is its own handle: game descriptions find them by name.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(UISceneGraph.get(), *UISceneGraph);
    CGameFramework::SceneGraphManager.RegisterSceneGraph(DebugSceneGraph.get(), *DebugSceneGraph);
}

CUIManager::~CUIManager()
{
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(UISceneGraph.get());
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(DebugSceneGraph.get());
}

void CUIManager::ShowScreen(CUIScreen& screen, const CString&, int, bool)
{
    Screens.emplace_back(&screen);
}

CUIScreen* CUIManager::GetTopScreen() const
{
    for (size_t i = Screens.size(); i-- > 0;)
        if (Screens[i])
            return Screens[i].Get();
    return nullptr;
}
