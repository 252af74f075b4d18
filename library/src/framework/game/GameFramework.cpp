#include "framework/game/GameFramework.h"

CSmartPointer<CGameFramework> CGameFramework::Game;

CGameFramework::CGameFramework()
{
    Game = this;
}

CGameFramework::~CGameFramework() = default;
