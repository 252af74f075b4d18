#include "framework/UI/UITreeViewWidget.h"

IMPLEMENT_OBJECT_CLASS(CUITreeViewWidget, &Class_CUIWidget)
