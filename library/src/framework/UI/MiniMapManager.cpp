#include "framework/UI/MiniMapManager.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CMiniMapManager, &Class_CGameComponent)
