/*
 * Supplies the text names of the UI event types, used to convert between value and name. The array
 * index is the enumeration value, so index 8, "OnTimer", belongs to EUIEventType_OnTimer.
 */
#include "framework/UI/UIEventType.h"

namespace
{
const CString EventTypeNames[] = {"OnShow",          "OnClose",
                                  "OnPress",         "OnButtonDown",
                                  "OnButtonUp",      "OnButtonToggleOn",
                                  "OnButtonToggleOff", "OnUserLogin",
                                  "OnTimer",         "OnVirtualKeyboardShown",
                                  "OnVirtualKeyboardHidden", "OnScriptCondition"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(EventTypeNames) / sizeof(EventTypeNames[0]) == CEnumClass_EUIEventType::NumValues,
              "one name per event type");
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EUIEventType, EventTypeNames)
