#include "framework/UI/UIMeshView.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMeshView, &Class_CUIWidget)
