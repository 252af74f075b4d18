#include "framework/UI/UIWidgetComponent_ShowOnOnlineRequestSuccess.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShowOnOnlineRequestSuccess, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ShowOnOnlineRequestSuccess();)
