#include "framework/UI/UIPianoKeyboard.h"

IMPLEMENT_OBJECT_CLASS(CUIPianoKeyboard, &Class_CUIWidget)
