#include "framework/UI/UIMultiStateButton.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMultiStateButton, &Class_CUIWidget)
