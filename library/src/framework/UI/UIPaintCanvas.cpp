#include "framework/UI/UIPaintCanvas.h"

IMPLEMENT_OBJECT_CLASS(CUIPaintCanvas, &Class_CUIWidget)
