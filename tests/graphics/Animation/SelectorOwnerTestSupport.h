#pragma once
// The world object that the owner-driven selector tests, skeletal and 2D, point their selectors at.

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObject.h"
#include "support/StdoutCapture.h"

// A biped whose mode timer the test moves.
class CTestBiped : public CObjectComponent_BipedPhysics
{
public:
    using CObjectComponent_BipedPhysics::AdvanceModeTime;
    using CObjectComponent_BipedPhysics::CObjectComponent_BipedPhysics;
};

// A world object, outside any world, whose physics component is a plain one or a biped. Without a game the component
// reports the missing physics system, which is no matter here.
class CSelectorOwner
{
public:
    CSelectorOwner() = default;
    CSelectorOwner(const CSelectorOwner&) = delete;
    CSelectorOwner& operator=(const CSelectorOwner&) = delete;
    ~CSelectorOwner() { Release(); }

    // A new object with a new component of that kind in place of the last.
    template <class Physics> Physics* Make()
    {
        Physics* physics = nullptr;
        CaptureStdoutOf([&] {
            Object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
            physics = new Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
            Object->AddObjectComponent(*physics, true);
        });
        return physics;
    }
    void Release()
    {
        CaptureStdoutOf([&] { Object = nullptr; });
    }

    CSmartPointer<CWorldObject> Object;
};
