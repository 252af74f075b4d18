#pragma once
// Base of the widget components that do one thing (DoAction) when a chosen UI event happens to their widget: a press,
// show or close, a timer, the virtual keyboard, a login, or a Lua condition of the widget's script.

#include "framework/UI/UIEventType.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

class CUIWidgetComponent_Script;

class CUIWidgetComponent_EventAction : public CUIWidgetComponent,
                                       public CUIButtonListener,
                                       public COnlinePlatformEventListener,
                                       public CUIEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_EventAction();
    // Leaves whatever it is still registered with.
    ~CUIWidgetComponent_EventAction() override;

    // "event", "timer", "script_func"; derived classes call these first.
    void ReadFromXML(const CXmlElement& element) override;
    // "script_func" only for the script condition.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    void OnShow() override;
    void OnClose() override;
    void OnClosed() override;
    // Listens to its owner when that is a button, for its whole life.
    void OnAddToWidget() override;

    void OnButtonPress(CUIButton& button) override;
    void OnButtonToggle(CUIToggleButton& button) override;
    void OnButtonDown(CUIButton& button) override;
    void OnButtonUp(CUIButton& button) override;
    void OnUserLoginSuccess(const CString&, const CString&, const CString&) override;
    void OnUIVirtualKeyboardShown() override;
    void OnUIVirtualKeyboardHidden() override;

    virtual void DoAction() {}

    EUIEventType GetEvent() const { return Event; }
    float GetTimer() const { return Timer; }
    const CString& GetScriptFunction() const { return ScriptFunction; }

private:
    void RunOn(EUIEventType event);

    EUIEventType Event = EUIEventType_OnShow;
    float Timer = -1.0f;
    float Elapsed = 0.0f;
    CWeakPointer<CUIWidgetComponent_Script> ScriptComponent;
    CString ScriptFunction;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_EventAction)
