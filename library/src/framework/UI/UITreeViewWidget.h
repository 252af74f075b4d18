#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidget.h"

class CUITreeViewWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITreeViewWidget(const CIndexedString& name) : CUIWidget(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUITreeViewWidget)
