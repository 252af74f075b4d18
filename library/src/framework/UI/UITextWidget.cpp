#include "framework/UI/UITextWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUITextWidget, &Class_CUIWidget)
