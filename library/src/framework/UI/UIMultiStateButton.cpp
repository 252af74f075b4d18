#include "framework/UI/UIMultiStateButton.h"

IMPLEMENT_OBJECT_CLASS(CUIMultiStateButton, &Class_CUIWidget)
