#include "framework/UI/UITextInputWidget.h"

IMPLEMENT_OBJECT_CLASS(CUITextInputWidget, &Class_CUIWidget)
