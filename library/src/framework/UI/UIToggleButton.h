#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIMultiStateButton.h"

class CUIToggleButton : public CUIMultiStateButton
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIToggleButton(const CIndexedString& name) : CUIMultiStateButton(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIToggleButton)
