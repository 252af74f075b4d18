#include "framework/UI/UIScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIScreen, &Class_CUIWidget)
