#include "framework/UI/UIToggleButton.h"

IMPLEMENT_OBJECT_CLASS(CUIToggleButton, &Class_CUIMultiStateButton)
