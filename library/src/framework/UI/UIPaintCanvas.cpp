#include "framework/UI/UIPaintCanvas.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIPaintCanvas, &Class_CUIWidget)
