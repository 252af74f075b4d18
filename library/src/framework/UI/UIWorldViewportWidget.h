#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIViewportWidget.h"

class CUIWorldViewportWidget : public CUIViewportWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWorldViewportWidget(const CIndexedString& name) : CUIViewportWidget(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIWorldViewportWidget)
