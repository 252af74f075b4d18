#include "framework/UI/MiniMapManager.h"

IMPLEMENT_OBJECT_CLASS(CMiniMapManager, &Class_CGameComponent)
