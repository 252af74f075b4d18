#include "framework/UI/UIManager.h"

#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"

#include <algorithm>
#include <cmath>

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
            TellListeners([&](CUIEventListener& listener) { listener.OnUIScreenShown(&screen, tag); });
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
    // A listener may close or release the screen: it is held until all have heard.
    CSmartPointer<CUIScreen> held(&screen);
    screen.Show(UISceneGraph.get());
    TellListeners([&](CUIEventListener& listener) { listener.OnUIScreenShown(&screen, tag); });
}

template <typename F>
void CUIManager::TellListeners(F fn)
{
    // A listener may register or unregister listeners (itself too): each one is looked for in the live list before
    // it is called, so none removed meanwhile is reached.
    if (Listeners.empty())
        return;
    const std::vector<CUIEventListener*> walk = Listeners;
    for (CUIEventListener* listener : walk)
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            fn(*listener);
}

void CUIManager::RegisterUIEventListener(CUIEventListener& listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

void CUIManager::UnregisterUIEventListener(CUIEventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

CUIWidget* CUIManager::GetWidget(const CString& name) const
{
    for (size_t i = Screens.size(); i-- > 0;)
    {
        CUIScreen* screen = Screens[i].Screen.Get();
        if (!screen || screen->GetTransitionState() == EWidgetTransitionState_Closed)
            continue;
        if (CUIWidget* widget = screen->GetChildByName(name, true, false))
            return widget;
    }
    return nullptr;
}

void CUIManager::CloseScreen(CUIScreen& screen)
{
    for (const CScreenEntry& entry : Screens)
        if (entry.Screen.Get() == &screen)
        {
            screen.Close();
            return;
        }
}

bool CUIManager::IsScreenActive(const CString& tag) const
{
    for (const CScreenEntry& entry : Screens)
        if (entry.Tag == tag)
            return true;
    return false;
}

void CUIManager::Update(float dt)
{
    DragCapturedWidgets();
    // Screens may show, close or release screens from their updates: the pass walks a copy that holds them. The
    // scratch lists are borrowed (a nested walk finds them empty and makes its own).
    std::vector<CSmartPointer<CUIScreen>> screens;
    screens.swap(WalkScratch);
    HoldScreens(screens);
    std::vector<CUIScreen*> closed;
    closed.swap(ClosedScratch);
    closed.clear();
    for (size_t s = screens.size(); s-- > 0;)
    {
        const CSmartPointer<CUIScreen>& screen = screens[s];
        if (!screen)
            continue;
        screen->UpdateTransitionState(dt);
        if (screen->GetTransitionState() == EWidgetTransitionState_Closed)
        {
            closed.push_back(screen.Get());
            screen->OnClosed();
        }
        else
        {
            screen->Update(dt);
        }
    }
    // Retired from the last entry to the first; a pending screen takes its entry's place.
    for (size_t i = Screens.size(); i-- > 0;)
    {
        if (i >= Screens.size())
            continue;
        CUIScreen* screen = Screens[i].Screen.Get();
        if (std::find(closed.begin(), closed.end(), screen) == closed.end() ||
            screen->GetTransitionState() != EWidgetTransitionState_Closed)
            continue;
        if (Screens[i].Pending)
        {
            Screens[i].Screen = Screens[i].Pending;
            Screens[i].Pending = nullptr;
            Screens[i].Screen->Show(UISceneGraph.get());
        }
        else
        {
            Screens.erase(Screens.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    closed.clear();
    closed.swap(ClosedScratch);
    screens.clear();
    screens.swap(WalkScratch);
}

void CUIManager::HoldScreens(std::vector<CSmartPointer<CUIScreen>>& out) const
{
    out.clear();
    for (size_t i = Screens.size(); i-- > 0;)
        if (Screens[i].Screen)
            out.push_back(Screens[i].Screen);
}

CUIScreen* CUIManager::NewScreenFromTemplate(const CResourceObject_ObjectTemplate* screenTemplate,
                                             const CClass& screenClass)
{
    if (!screenTemplate || !screenTemplate->TemplateObject ||
        !screenTemplate->TemplateObject->GetClass().IsA(screenClass))
        return nullptr;
    CObjectBase* instance = screenTemplate->CreateObjectInstance(nullptr);
    auto* screen = dynamic_cast<CUIScreen*>(instance);
    if (!screen)
        delete instance;
    return screen;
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

// [SECTION] Pointer routing

namespace
{
C2DVector CursorOf(int pointer)
{
    CGameFramework* game = CGameFramework::Game.Get();
    return game ? game->GetCursorPos(static_cast<unsigned int>(pointer)) : C2DVector();
}
} // namespace

CUIWidget* CUIManager::GetCapturedWidget(int pointer) const
{
    return pointer >= 0 && pointer < NumPointers ? Captured[pointer].Get() : nullptr;
}

bool CUIManager::OnInputEvent(const CInputEvent& event)
{
    if (Screens.empty() || !event.Control)
        return false;
    const int first = EGameInputControl_Key_Mouse1_Left;
    const int value = static_cast<int>(event.Value);
    if (value < first || value >= first + 3 * NumPointers)
        return false;
    return RoutePointer(event, (value - first) % NumPointers);
}

bool CUIManager::RoutePointer(const CInputEvent& event, int pointer)
{
    const bool pressed = event.Control->GetKeyPressed();
    const bool released = event.Control->GetKeyReleased();
    const C2DVector cursor = CursorOf(pointer);
    // Widgets may show or close screens as they take the event: the walk holds the screens it visits.
    std::vector<CSmartPointer<CUIScreen>> screens;
    screens.swap(WalkScratch);
    HoldScreens(screens);
    bool consumed = false;
    for (const CSmartPointer<CUIScreen>& screen : screens)
    {
        const CUIMouseEvent mouse(screen->TransformPointToUICordinates(cursor), cursor, event, pointer);
        CWeakPointer<CUIWidget> hit(screen->GetWidgetAtPosition(mouse.Position, true));
        if (pressed)
        {
            for (CWeakPointer<CUIWidget> widget = hit; widget && !consumed;)
            {
                if (widget->GetTransitionState() == EWidgetTransitionState_Shown && widget->IsEnabled() &&
                    widget->WantsInput() && widget->OnMouseDown(mouse))
                {
                    Captured[pointer] = widget.Get();
                    consumed = true;
                    CUIWidget* pressed = widget.Get();
                    TellListeners([&](CUIEventListener& listener) { listener.OnUIMouseDown(mouse, pressed); });
                }
                else if (widget)
                {
                    CUIWidget* parent = widget->GetParent();
                    widget = parent != widget.Get() ? parent : nullptr;
                }
            }
            PressPosition[pointer] = mouse.Position;
        }
        else if (released)
        {
            CUIWidget* taker = hit.Get();
            while (taker && !taker->WantsInput() && taker->GetParent() != taker)
                taker = taker->GetParent();
            CWeakPointer<CUIWidget> captured(Captured[pointer].Get());
            if (captured && (captured.Get() == taker || captured->DraggedSinceDown))
            {
                Captured[pointer] = nullptr;
                captured->OnMouseUp(mouse);
                consumed = true;
            }
            else if (taker)
            {
                Captured[pointer] = nullptr;
                if (captured)
                    captured->OnMouseExit(mouse);
                consumed = true;
            }
        }
        if (consumed || screen->BlocksInput)
            break;
    }
    screens.clear();
    screens.swap(WalkScratch);
    if (consumed)
        return true;
    if (released && Captured[pointer])
    {
        CWeakPointer<CUIWidget> captured(Captured[pointer].Get());
        Captured[pointer] = nullptr;
        captured->OnMouseExit(CUIMouseEvent(cursor, cursor, event, pointer));
    }
    return false;
}

void CUIManager::DragCapturedWidgets()
{
    for (int pointer = 0; pointer < NumPointers; ++pointer)
    {
        CWeakPointer<CUIWidget> widget(Captured[pointer].Get());
        CUIScreen* screen = widget ? widget->GetScreen() : nullptr;
        if (!widget || !widget->Draggable || !screen)
            continue;
        const C2DVector cursor = CursorOf(pointer);
        const C2DVector position = screen->TransformPointToUICordinates(cursor);
        // A drag starts once the pointer moved past the widget's threshold in pixels, then follows every pixel.
        C2DVector threshold = screen->GetUIUnitsPerRenderPixel();
        if (!widget->DraggedSinceDown)
            threshold = threshold * widget->DragThreshold();
        const C2DVector moved = position - PressPosition[pointer];
        if (!(std::fabs(moved.X) > threshold.X || std::fabs(moved.Y) > threshold.Y))
            continue;
        PressPosition[pointer] = position;
        const CInputEvent none(nullptr, static_cast<EGameInputControl>(EGameInputControl_Key_Mouse1_Left + pointer));
        widget->OnMouseDrag(CUIMouseEvent(position, cursor, none, pointer));
    }
}
