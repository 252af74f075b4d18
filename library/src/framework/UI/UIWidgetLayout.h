#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidget.h"

class CUIWidgetLayout : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWidgetLayout(const CString& widgetName) : CUIWidget(widgetName) {}
    explicit CUIWidgetLayout(const CIndexedString& name) : CUIWidget(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetLayout)
