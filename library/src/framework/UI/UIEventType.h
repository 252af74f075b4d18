#pragma once
// The kinds of UI event that widget components react to, with their name table: names compare without regard to
// letter case over their whole length, and a name that matches none of the others reads as "OnScriptCondition".

#include "framework/UI/UIEnumClass.h"

enum EUIEventType
{
    EUIEventType_OnShow = 0,
    EUIEventType_OnClose = 1,
    EUIEventType_OnPress = 2,
    EUIEventType_OnButtonDown = 3,
    EUIEventType_OnButtonUp = 4,
    EUIEventType_OnButtonToggleOn = 5,
    EUIEventType_OnButtonToggleOff = 6,
    EUIEventType_OnUserLogin = 7,
    EUIEventType_OnTimer = 8,
    EUIEventType_OnVirtualKeyboardShown = 9,
    EUIEventType_OnVirtualKeyboardHidden = 10,
    EUIEventType_OnScriptCondition = 11
};

DECLARE_UI_ENUM_CLASS(EUIEventType, 12)
