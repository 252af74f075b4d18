#include "framework/UI/UIMultiplayerServerScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIMultiplayerServerScreen, &Class_CUIScreen)
