#include "framework/UI/UIMultiplayerBrowseServersScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIMultiplayerBrowseServersScreen, &Class_CUIScreen)
