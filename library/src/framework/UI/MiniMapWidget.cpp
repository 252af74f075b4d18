#include "framework/UI/MiniMapWidget.h"

IMPLEMENT_OBJECT_CLASS(CMiniMapWidget, &Class_CUIWidget)
