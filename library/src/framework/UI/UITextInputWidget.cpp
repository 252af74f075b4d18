#include "framework/UI/UITextInputWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUITextInputWidget, &Class_CUIWidget)
