#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SendMidiMessage, &Class_CUIWidgetComponent, return new CUIWidgetComponent_SendMidiMessage();)
