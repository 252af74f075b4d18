#include "framework/UI/UIWidgetLayout.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetLayout, &Class_CUIWidget, return new CUIWidgetLayout(CString("layout"));)
