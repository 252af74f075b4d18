#include "framework/UI/UIWidgetComponent_SetAudioChannelVolume.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetAudioChannelVolume, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SetAudioChannelVolume();)
