#include "framework/UI/UIMeshView.h"

IMPLEMENT_OBJECT_CLASS(CUIMeshView, &Class_CUIWidget)
