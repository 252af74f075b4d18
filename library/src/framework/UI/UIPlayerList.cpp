#include "framework/UI/UIPlayerList.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIPlayerList, &Class_CUIWidget)
