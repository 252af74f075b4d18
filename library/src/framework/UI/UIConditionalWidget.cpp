#include "framework/UI/UIConditionalWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIConditionalWidget, &Class_CUIWidget)
