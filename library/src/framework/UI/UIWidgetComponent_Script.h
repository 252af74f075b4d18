#pragma once
// Carries a widget's script: the element's text is Lua, opened with the globals every unowned script gets plus
// "MyWidgetName", "Self" (the widget) and "Screen" (its screen). The script may also listen to other widgets' UI
// events. On a button it hears the button's presses and calls "OnButtonPress".

#include "framework/UI/UIWidgetComponent.h"

#include <vector>

class CScript;

class CUIWidgetComponent_Script : public CUIWidgetComponent, public CUIEventListener, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_Script() = default;
    ~CUIWidgetComponent_Script() override;

    // Opens the element's text as the script; an element without text leaves no script.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The screen may only be known once the widget has joined the tree.
    void OnSceneChanged() override;
    // Listens to its owner when that is a button. The button dies with its components, so nothing unregisters.
    void OnAddToWidget() override;
    void OnButtonPress(CUIButton& button) override;

    CScript* GetScript() const { return Script; }

    // Watching a widget twice keeps one entry.
    void RegisterListenForUIEvents(CUIWidget* widget);
    void UnregisterListenForUIEvents(CUIWidget* widget);
    bool IsListeningTo(const CUIWidget* widget) const;

private:
    void SetWidgetGlobals();

    CScript* Script = nullptr;
    CString Text;
    std::vector<CWeakPointer<CUIWidget>> WatchedWidgets;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_Script)
