#include "framework/UI/UITextWidget.h"

IMPLEMENT_OBJECT_CLASS(CUITextWidget, &Class_CUIWidget)
