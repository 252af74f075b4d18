#pragma once
// A screen: the root of a widget tree that the UI manager shows under a tag.

#include "framework/UI/UIWidget.h"

class CUIScreen : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIScreen(const CIndexedString& name) : CUIWidget(name) {}

    CUIWidget* CloneWidget() const override { return new CUIScreen(*this); }
};

DECLARE_OBJECT_CLASS_RECORD(CUIScreen)
