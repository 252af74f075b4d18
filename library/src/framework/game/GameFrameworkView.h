#pragma once
// An observer of the game framework for tools and derived games: told when a world has been activated, when a world
// is destroyed and when the framework goes away. The framework does not own its views.

class CGameFrameworkView
{
public:
    virtual ~CGameFrameworkView() = default;
    virtual void OnWorldInit() {}
    virtual void OnWorldDestroy() {}
    virtual void OnFrameworkDestroyed() {}
};
