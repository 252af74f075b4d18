#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_SetPropertyFromTextBox : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWidgetComponent_SetPropertyFromTextBox(const CIndexedString& name) : CUIWidgetComponent(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetPropertyFromTextBox)
