#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIScreen.h"

class CUIMultiplayerBrowseServersScreen : public CUIScreen
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMultiplayerBrowseServersScreen(const CIndexedString& name) : CUIScreen(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIMultiplayerBrowseServersScreen)
