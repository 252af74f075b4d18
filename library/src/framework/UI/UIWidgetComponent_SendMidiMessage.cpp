#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SendMidiMessage, &Class_CUIWidgetComponent)
