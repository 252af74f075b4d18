#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SendMidiMessage, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SendMidiMessage();)
