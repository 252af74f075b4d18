/*
 * Connects a widget to a script: calls from the widget, its button or list box, the UI manager and
 * the online platform are forwarded to script functions of fixed names. The constructor creates
 * the script object, ReadFromXML opens it with the element's text, and SetWidgetGlobals tells it
 * about its owner. OnShow joins the UI, online and list box listeners, and OnClose, OnClosed and
 * the destructor leave them. Touches on the owner, and on other widgets the component has been
 * told to watch, all pass through OnTouch.
 */
#include "framework/UI/UIWidgetComponent_Script.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_Script, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_Script();)

namespace
{
// Looked up at each use and possibly null, so callers test the result.
CGameComponent_OnlinePlatform* OnlineComponent()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
        Class_CGameComponent_OnlinePlatform);
}

// Pointer, x, y, cursor x, cursor y.
void AddPointerArguments(CManagedPropertyArray& args, const CUIMouseEvent& event)
{
    // Script functions receive these by position, so changing the order changes what the handlers
    // read.
    args.AddInt(event.PointerIndex);
    args.push_back(new CProperty_Float(event.Position.X));
    args.push_back(new CProperty_Float(event.Position.Y));
    args.push_back(new CProperty_Float(event.CursorPosition.X));
    args.push_back(new CProperty_Float(event.CursorPosition.Y));
}

// Both tables are indexed by ETouch, so their order must match the values of Touch_Down, Touch_Up
// and Touch_Drag.
const char* const TouchFunctions[] = {"OnTouchDown", "OnTouchUp", "OnDrag"};
const char* const WatchedTouchFunctions[] = {"OnWidgetTouchDown", "OnWidgetTouchUp", "OnWidgetDrag"};
} // namespace

// The script object exists from here until the destructor, which is why the forwarding methods use
// Script without a null test.
CUIWidgetComponent_Script::CUIWidgetComponent_Script()
    : Source(new CResourceObject_Script(CString("UIScript"))), Script(new CScript())
{
    SetHandlerScript(Script);
    Script->Owner = this;
}

CUIWidgetComponent_Script::~CUIWidgetComponent_Script()
{
    // Every listener registration is given up before the script is destroyed, because a later
    // callback would call into it.
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->UnregisterUIEventListener(*this);
    LeaveOnlineServices();
    LeaveListBox();
    // A widget being destroyed has unlinked its components already.
    if (auto* button = dynamic_cast<CUIButton*>(GetOwner()))
        button->UnregisterButtonListener(*this);
    // The base class must let go of the script before it is destroyed.
    SetHandlerScript(nullptr);
    CScript::Destroy(Script);
    Script = nullptr;
    WatchedWidgets.clear();
    Source = nullptr;
}

void CUIWidgetComponent_Script::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    const CString& text = element.getFirstSubText();
    // An element without text leaves the present source and script untouched.
    if (text.empty())
        return;
    {
        // The lock covers only the change of text; the scope ends before Open is given the source.
        CThreadCriticalSection::CScopedLock lock(Source->GetLock());
        Source->SetText(const_cast<char*>(text.c_str()), text.length(), false);
    }
    // Shared by all components of this class, created on first use and alive until the program
    // ends.
    static CBasicScriptRegisterer registerer;
    Script->Open(&registerer, this, *Source, GetName().GetString());
    // XML can be read before the component has an owner. The globals then wait for OnSceneChanged,
    // which is also the only place that sets "Screen".
    if (GetOwner())
        SetWidgetGlobals(false);
}

void CUIWidgetComponent_Script::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    CString text;
    {
        CThreadCriticalSection::CScopedLock lock(Source->GetLock());
        // The size is passed along with the text, so the copy does not depend on a terminator.
        if (Source->GetSize() > 0 && Source->GetText())
            text = CString(Source->GetText(), Source->GetSize());
    }
    if (!text.empty())
        element.addTextElement(text);
}

void CUIWidgetComponent_Script::Update(float dt)
{
    CUIWidgetComponent::Update(dt);
    Script->Update(dt);
}

void CUIWidgetComponent_Script::OnShow()
{
    CUIWidgetComponent::OnShow();
    // Registered at each show to match the removal at each close, so a hidden widget's script gets
    // no online or UI events.
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->RegisterEventListener(*this);
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->RegisterUIEventListener(*this);
    CUIWidget* owner = GetOwner();
    CManagedPropertyArray args;
    args.AddString(owner ? owner->GetWidgetName() : CString::EmptyString);
    Script->CallVoidFunction("OnShow", args);
    // The handler may have closed or destroyed the widget: look the owner up again.
    if (auto* list = dynamic_cast<CListBoxWidget*>(GetOwner()))
        list->RegisterListBoxListener(*this);
}

void CUIWidgetComponent_Script::OnClose()
{
    CUIWidgetComponent::OnClose();
    // The list box listener stays until OnClosed, so item presses can still reach the script while
    // the widget is closing.
    LeaveOnlineServices();
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->UnregisterUIEventListener(*this);
    // The script hears of the close after the listeners are gone.
    CallVoid("OnClose");
}

void CUIWidgetComponent_Script::OnClosed()
{
    CUIWidgetComponent::OnClosed();
    LeaveOnlineServices();
    LeaveListBox();
    CallVoid("OnClosed");
}

void CUIWidgetComponent_Script::OnSceneChanged()
{
    CUIWidgetComponent::OnSceneChanged();
    // The owner and screen may differ after a scene change, so all three globals are set again.
    SetWidgetGlobals(true);
}

bool CUIWidgetComponent_Script::CallWithWidgetName(const char* name, CUIWidget* widget)
{
    CManagedPropertyArray args;
    // The script gets the widget's name, not the object, and an empty name when there is no
    // widget. The drop and drag-over callers discard the position.
    args.AddString(widget ? widget->GetWidgetName() : CString::EmptyString);
    return Script->CallBoolFunction(name, args);
}

bool CUIWidgetComponent_Script::OnWidgetDropped(CUIWidget* widget, const C2DVector&)
{
    return CallWithWidgetName("OnWidgetDropped", widget);
}

bool CUIWidgetComponent_Script::OnWidgetDragOverEnter(CUIWidget* widget, const C2DVector&)
{
    return CallWithWidgetName("OnWidgetDragOverEnter", widget);
}

bool CUIWidgetComponent_Script::OnWidgetDragOverExit(CUIWidget* widget, const C2DVector&)
{
    return CallWithWidgetName("OnWidgetDragOverExit", widget);
}

void CUIWidgetComponent_Script::OnAddToWidget()
{
    CUIWidgetComponent::OnAddToWidget();
    auto* button = dynamic_cast<CUIButton*>(GetOwner());
    // The test prevents a second registration, and with it double button calls, if the component
    // is added again.
    if (button && !button->IsButtonListener(*this))
        button->RegisterButtonListener(*this);
    CallVoid("OnAddToWidget");
}

void CUIWidgetComponent_Script::OnButtonDown(CUIButton&)
{
    CallVoid("OnButtonDown");
}

void CUIWidgetComponent_Script::OnButtonUp(CUIButton&)
{
    CallVoid("OnButtonUp");
}

void CUIWidgetComponent_Script::OnButtonPress(CUIButton&)
{
    CallVoid("OnButtonPress");
}

void CUIWidgetComponent_Script::OnButtonToggle(CUIToggleButton&)
{
    CallVoid("OnButtonToggle");
}

void CUIWidgetComponent_Script::OnUserLoginSuccess(const CString&, const CString&, const CString&)
{
    // The login details are not passed on; the script learns only that a login succeeded.
    CallVoid("OnUserLoginSuccess");
}

bool CUIWidgetComponent_Script::OnUIMouseDown(const CUIMouseEvent& event, CUIWidget* widget)
{
    return OnTouch(Touch_Down, event, widget);
}

bool CUIWidgetComponent_Script::OnUIMouseUp(const CUIMouseEvent& event, CUIWidget* widget)
{
    return OnTouch(Touch_Up, event, widget);
}

bool CUIWidgetComponent_Script::OnUIMouseDrag(const CUIMouseEvent& event, CUIWidget* widget)
{
    return OnTouch(Touch_Drag, event, widget);
}

// Tries three cases in order: a touch on the owner, a drag on a plain list box, and a touch on a
// watched widget. Only the first two can return true; watched widgets are merely notified.
bool CUIWidgetComponent_Script::OnTouch(ETouch kind, const CUIMouseEvent& event, CUIWidget* widget)
{
    CUIWidget* owner = GetOwner();
    // The null test keeps a touch on no widget from matching a component without an owner.
    if (widget && widget == owner)
    {
        CManagedPropertyArray args;
        AddPointerArguments(args, event);
        return Script->CallBoolFunction(TouchFunctions[kind], args);
    }
    // A plain list box answers drags of its own items without asking the script.
    if (kind == Touch_Drag && owner && &owner->GetClass() == &Class_CListBoxWidget)
        return static_cast<int>(static_cast<CListBoxWidget*>(owner)->GetItemIDFromWidget(widget)) >= 0;
    if (!widget)
        return false;
    // By index, re-reading the list: the handler may watch or unwatch widgets.
    for (size_t i = 0; i < WatchedWidgets.size(); ++i)
    {
        // An entry whose widget has been destroyed yields null and cannot match, since widget is
        // not null here.
        if (WatchedWidgets[i].Get() != widget)
            continue;
        CManagedPropertyArray args;
        // Watched handlers get the widget as an extra first argument, as one script may watch
        // several.
        args.AddObject(widget);
        AddPointerArguments(args, event);
        Script->CallVoidFunction(WatchedTouchFunctions[kind], args);
    }
    return false;
}

void CUIWidgetComponent_Script::OnUIVirtualKeyboardShown()
{
    CallVoid("OnUIVirtualKeyboardShown");
}

void CUIWidgetComponent_Script::OnUIVirtualKeyboardHidden()
{
    CallVoid("OnUIVirtualKeyboardHidden");
}

void CUIWidgetComponent_Script::ListBoxItemPressed(CListBoxWidget&, unsigned int item, CUIWidget* widget)
{
    CManagedPropertyArray args;
    args.AddInt(static_cast<int>(item));
    args.AddObject(widget);
    Script->CallVoidFunction("ListBoxItemPressed", args);
}

void CUIWidgetComponent_Script::ListBoxItemDragged(CListBoxWidget&, unsigned int item, CUIWidget* widget,
                                                   const CUIMouseEvent& event)
{
    CManagedPropertyArray args;
    args.AddInt(static_cast<int>(item));
    args.AddObject(widget);
    AddPointerArguments(args, event);
    // The script's answer is dropped because this callback returns nothing.
    Script->CallBoolFunction("ListBoxItemDragged", args);
}

void CUIWidgetComponent_Script::CallVoid(const char* name)
{
    Script->CallVoidFunction(name, CManagedPropertyArray());
}

void CUIWidgetComponent_Script::SetWidgetGlobals(bool withScreen)
{
    CUIWidget* owner = GetOwner();
    Script->SetGlobal(CString("MyWidgetName"), owner ? owner->GetWidgetName() : CString::EmptyString);
    // Without an owner "Self" becomes null and the name empty, so no earlier widget remains in the
    // script.
    Script->SetGlobal("Self", owner);
    if (withScreen)
        Script->SetGlobal("Screen", owner ? owner->GetScreen() : nullptr);
}

void CUIWidgetComponent_Script::LeaveOnlineServices()
{
    // Runs from OnClose, OnClosed and the destructor, so it can be called when the component has
    // already left.
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->UnregisterEventListener(*this);
}

void CUIWidgetComponent_Script::LeaveListBox()
{
    if (auto* list = dynamic_cast<CListBoxWidget*>(GetOwner()))
        list->UnregisterListBoxListener(*this);
}

void CUIWidgetComponent_Script::RegisterListenForUIEvents(CUIWidget* widget)
{
    // Null and repeated widgets are ignored, so one touch calls the handler for one entry. The
    // entry is a weak pointer and does not keep the widget alive.
    if (widget && !IsListeningTo(widget))
        WatchedWidgets.emplace_back(widget);
}

void CUIWidgetComponent_Script::UnregisterListenForUIEvents(CUIWidget* widget)
{
    // Testing widget itself matters: a null argument would otherwise match an entry whose widget
    // is gone.
    for (auto it = WatchedWidgets.begin(); it != WatchedWidgets.end(); ++it)
        if (it->Get() == widget && widget)
        {
            WatchedWidgets.erase(it);
            // Erasing invalidates the iterator, and no second entry for the widget can exist.
            return;
        }
}

bool CUIWidgetComponent_Script::IsListeningTo(const CUIWidget* widget) const
{
    // Expired entries are skipped, so a null argument is reported as not watched.
    for (const CWeakPointer<CUIWidget>& watched : WatchedWidgets)
        if (watched && watched.Get() == widget)
            return true;
    return false;
}
