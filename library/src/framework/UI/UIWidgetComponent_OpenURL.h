/*
 * Declares an event action with a single Url field, which keeps its earlier text when the XML has
 * no address and disables the action while empty.
 */
#pragma once
// Opens its web address in the system browser, unchanged.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_OpenURL : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OpenURL() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString Url;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OpenURL)
