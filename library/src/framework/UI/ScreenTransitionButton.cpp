#include "framework/UI/ScreenTransitionButton.h"

IMPLEMENT_OBJECT_CLASS(CScreenTransitionButton, &Class_CUIWidget)
