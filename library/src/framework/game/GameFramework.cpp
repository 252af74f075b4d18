#include "framework/game/GameFramework.h"

#include "framework/core/World.h"

CSmartPointer<CGameFramework> CGameFramework::Game;

CGameFramework::CGameFramework()
{
    Game = this;
}

CGameFramework::~CGameFramework() = default;

void CGameFramework::SetCurrentWorld(CWorld* world)
{
    CurrentWorld = world;
}
