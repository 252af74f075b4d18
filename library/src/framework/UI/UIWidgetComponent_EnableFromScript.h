#pragma once
// Keeps its widget's enabled flag in step with a Lua function of the widget's script component, asked every frame;
// anything but a Boolean true disables. Until the widget is first shown, or without a script component or function
// name, the flag is left alone.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_Script;

class CUIWidgetComponent_EnableFromScript : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_EnableFromScript();
    ~CUIWidgetComponent_EnableFromScript() override;

    // "script_func".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // Finds the widget's script component anew.
    void OnShow() override;

    CString FunctionName;

private:
    CWeakPointer<CUIWidgetComponent_Script> ScriptComponent;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_EnableFromScript)
