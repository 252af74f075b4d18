#include "framework/UI/UIConditionalWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIConditionalWidget, &Class_CUIWidget)
