#include "framework/UI/UITreeViewWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUITreeViewWidget, &Class_CUIWidget)
