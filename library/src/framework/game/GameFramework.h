#pragma once
// The one running game.

#include "Platform/Platform_Blackberry/ThreadManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/SharedObject.h"

class CWorld;

class CGameFramework : public CSharedObject
{
public:
    // Publishes the new framework as the one game.
    CGameFramework();
    ~CGameFramework() override;

    CGameFramework(const CGameFramework&) = delete;
    CGameFramework& operator=(const CGameFramework&) = delete;

    // The one game framework; null before one exists and after it is gone.
    static CSmartPointer<CGameFramework> Game;

    // The game's shared blackboard of typed values (settings, progress, values passed between components).
    CPropertyTree& GetGameProperties() { return GameProperties; }

    // The world being played, or null; the framework does not keep it alive.
    CWorld* GetCurrentWorld() const { return CurrentWorld.Get(); }
    void SetCurrentWorld(CWorld* world);

private:
    // Declared before the thread manager, so it outlives the worker threads that expand macros.
    CPropertyTree GameProperties;
    CWeakPointer<CWorld> CurrentWorld;

public:
    // Worker threads made through the framework; destroying the framework stops them.
    CThreadManager ThreadManager;
};
