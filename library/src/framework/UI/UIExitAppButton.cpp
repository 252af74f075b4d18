#include "framework/UI/UIExitAppButton.h"

IMPLEMENT_OBJECT_CLASS(CUIExitAppButton, &Class_CUIWidget)
