#include "framework/UI/UIPianoKeyboard.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIPianoKeyboard, &Class_CUIWidget)
