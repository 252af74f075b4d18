#include "framework/UI/UIWidgetComponent_SyncDevices.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SyncDevices, &Class_CUIWidgetComponent)
