#include "framework/components/GameComponents/GameComponent_AdManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_AdManager, &Class_CGameComponent)
