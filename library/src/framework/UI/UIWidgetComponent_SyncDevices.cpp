#include "framework/UI/UIWidgetComponent_SyncDevices.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SyncDevices, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SyncDevices();)
