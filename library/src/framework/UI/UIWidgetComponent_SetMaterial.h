#pragma once
// The event action that gives its widget another material; a material that cannot be had clears the widget's.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_SetMaterial : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SetMaterial() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The path's macros are expanded when the action runs.
    void DoAction() override;

    CString Resource;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetMaterial)
