#include "framework/input/GameplayUserAction_PauseGame.h"

IMPLEMENT_OBJECT_CLASS(CGameplayUserAction_PauseGame, &Class_CGameplayUserAction)
