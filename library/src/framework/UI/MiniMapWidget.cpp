#include "framework/UI/MiniMapWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CMiniMapWidget, &Class_CUIWidget)
