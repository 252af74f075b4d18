#include "framework/UI/UIWidgetComponent_DisconnectMultiplayer.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_DisconnectMultiplayer, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_DisconnectMultiplayer();)
