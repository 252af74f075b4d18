#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidget.h"

class CMiniMapWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMiniMapWidget(const CIndexedString& name) : CUIWidget(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMiniMapWidget)
