#include "framework/UI/UIManager.h"

#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIScreen.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIManager, &Class_CGameComponent)

CUIManager::CUIManager(const CIndexedString& name)
    : CGameComponent(name), UISceneGraph(new CSceneGraph()), DebugSceneGraph(new CSceneGraph())
{
    UISceneGraph->SetName("UI");
    DebugSceneGraph->SetName("Debug");
    // Each scene graph is its own handle: game descriptions find them by name.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(UISceneGraph.get(), *UISceneGraph);
    CGameFramework::SceneGraphManager.RegisterSceneGraph(DebugSceneGraph.get(), *DebugSceneGraph);

    CGameInput::InputManager.AddInputEventListener(this);
    CUIInputDevice* device = new CUIInputDevice(Class_CUIInputDevice.GetUniqueObjectName());
    if (!CGameInput::InputManager.AddInputDevice(device))
        delete device;
}

CUIManager::~CUIManager()
{
    // Freeing one removed widget may free others below it: each is looked at only while its pointer still holds it.
    for (size_t i = 0; i < RemovedWidgets.size(); ++i)
    {
        CUIWidget* widget = RemovedWidgets[i].Get();
        if (!widget || widget->IsListedByParent())
            continue;
        RemovedWidgets[i] = nullptr;
        widget->ReleaseOwners();
        delete widget;
    }
    CGameInput::InputManager.RemoveInputEventListener(this);
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(UISceneGraph.get());
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(DebugSceneGraph.get());
}

void CUIManager::ShowScreen(CUIScreen& screen, const CString& tag, int order, bool)
{
    if (order < 0)
        order = 100;
    if (!tag.empty())
    {
        for (CScreenEntry& entry : Screens)
        {
            if (entry.Tag != tag)
                continue;
            if (entry.Screen.Get() != &screen)
                entry.Pending = &screen;
            return;
        }
    }
    size_t at = 0;
    for (size_t i = 0; i < Screens.size(); ++i)
        if (Screens[i].Order <= order)
            at = i + 1;
    CScreenEntry entry;
    entry.Screen = &screen;
    entry.Tag = tag;
    entry.Order = order;
    Screens.insert(Screens.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

void CUIManager::KeepRemovedWidget(CUIWidget& widget)
{
    for (const CWeakPointer<CUIWidget>& kept : RemovedWidgets)
        if (kept.Get() == &widget)
            return;
    RemovedWidgets.emplace_back(&widget);
}

CUIScreen* CUIManager::GetScreen(const CString& tag) const
{
    if (tag.empty())
        return nullptr;
    for (const CScreenEntry& entry : Screens)
        if (entry.Tag == tag)
            return entry.Screen.Get();
    return nullptr;
}

CUIScreen* CUIManager::GetTopScreen() const
{
    for (size_t i = Screens.size(); i-- > 0;)
        if (Screens[i].Screen)
            return Screens[i].Screen.Get();
    return nullptr;
}
