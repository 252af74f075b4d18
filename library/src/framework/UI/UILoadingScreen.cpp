#include "framework/UI/UILoadingScreen.h"

IMPLEMENT_OBJECT_CLASS(CUILoadingScreen, &Class_CUIScreen)
