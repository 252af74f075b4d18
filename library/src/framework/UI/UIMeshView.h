#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidget.h"

class CUIMeshView : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMeshView(const CIndexedString& name) : CUIWidget(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIMeshView)
