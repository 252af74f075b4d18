#pragma once
// Gives a widget a Lua script of its own: the element's text is the chunk, opened with the globals every unowned
// script gets plus "MyWidgetName", "Self" (the widget) and "Screen" (its screen). The widget's UI events call Lua
// functions by fixed names: show and close, updates, button events, touches on the widget and on widgets the script
// watches, list-box items, drag and drop, the virtual keyboard and a successful login.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/components/ScriptEventHandler.h"

#include <vector>

class CResourceObject_Script;
class CScript;

class CUIWidgetComponent_Script : public CUIWidgetComponent,
                                  public CUIButtonListener,
                                  public COnlinePlatformEventListener,
                                  public CUIEventListener,
                                  public CListBoxEventListener,
                                  public CScriptEventHandler
{
public:
    DECLARE_OBJECT_CLASS()

    // An unopened script over an empty source named "UIScript"; the component owns the script.
    CUIWidgetComponent_Script();
    // Leaves whatever it is still registered with, then closes the script.
    ~CUIWidgetComponent_Script() override;

    // An element with text opens it as a new script; one without text keeps the script as it was.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    void OnShow() override;
    void OnClose() override;
    void OnClosed() override;
    // Sets the three widget globals: the screen may only be known once the widget has joined the tree.
    void OnSceneChanged() override;
    bool OnWidgetDropped(CUIWidget* widget, const C2DVector& position) override;
    bool OnWidgetDragOverEnter(CUIWidget* widget, const C2DVector& position) override;
    bool OnWidgetDragOverExit(CUIWidget* widget, const C2DVector& position) override;
    // Listens to its owner when that is a button, for its whole life.
    void OnAddToWidget() override;

    void OnButtonDown(CUIButton& button) override;
    void OnButtonUp(CUIButton& button) override;
    void OnButtonPress(CUIButton& button) override;
    void OnButtonToggle(CUIToggleButton& button) override;
    void OnUserLoginSuccess(const CString&, const CString&, const CString&) override;
    bool OnUIMouseDown(const CUIMouseEvent& event, CUIWidget* widget) override;
    bool OnUIMouseUp(const CUIMouseEvent& event, CUIWidget* widget) override;
    bool OnUIMouseDrag(const CUIMouseEvent& event, CUIWidget* widget) override;
    void OnUIVirtualKeyboardShown() override;
    void OnUIVirtualKeyboardHidden() override;
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int item, CUIWidget* widget) override;
    void ListBoxItemDragged(CListBoxWidget& list, unsigned int item, CUIWidget* widget,
                            const CUIMouseEvent& event) override;

    // Never null; unopened until an element with text was read.
    CScript* GetScript() const { return Script; }

    // Watching a widget twice keeps one entry; unregistering removes the first entry of the widget.
    void RegisterListenForUIEvents(CUIWidget* widget);
    void UnregisterListenForUIEvents(CUIWidget* widget);
    bool IsListeningTo(const CUIWidget* widget) const;

private:
    enum ETouch
    {
        Touch_Down,
        Touch_Up,
        Touch_Drag
    };
    bool OnTouch(ETouch kind, const CUIMouseEvent& event, CUIWidget* widget);
    void SetWidgetGlobals(bool withScreen);
    void CallVoid(const char* name);
    bool CallWithWidgetName(const char* name, CUIWidget* widget);
    void LeaveOnlineServices();
    void LeaveListBox();

    CSmartPointer<CResourceObject_Script> Source;
    CScript* Script = nullptr;
    std::vector<CWeakPointer<CUIWidget>> WatchedWidgets;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_Script)
