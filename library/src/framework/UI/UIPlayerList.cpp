#include "framework/UI/UIPlayerList.h"

IMPLEMENT_OBJECT_CLASS(CUIPlayerList, &Class_CUIWidget)
