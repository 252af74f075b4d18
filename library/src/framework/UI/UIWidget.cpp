#include "framework/UI/UIWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIWidget, &Class_CObjectBase)
