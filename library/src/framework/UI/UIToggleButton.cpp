#include "framework/UI/UIToggleButton.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIToggleButton, &Class_CUIMultiStateButton)
