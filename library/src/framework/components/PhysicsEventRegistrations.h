#pragma once
// The physics components one listener registered with. Physics components hold their listeners as plain pointers,
// so a listener that dies must leave every component it joined, not only its owner's first one.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsEventListener.h"

#include <vector>

class CPhysicsEventRegistrations
{
public:
    // Registers the listener with the component (again is harmless) and remembers the component once.
    void Add(CObjectComponent_Physics& physics, CPhysicsEventListener& listener)
    {
        physics.RegisterEventListener(listener);
        for (const CWeakPointer<CObjectComponent_Physics>& known : Listened)
            if (known.Get() == &physics)
                return;
        Listened.emplace_back(&physics);
    }
    // Unregisters the listener from every component still alive.
    void RemoveAll(CPhysicsEventListener& listener)
    {
        for (CWeakPointer<CObjectComponent_Physics>& physics : Listened)
            if (CObjectComponent_Physics* listened = physics.Get())
                listened->UnregisterEventListener(listener);
        Listened.clear();
    }

private:
    std::vector<CWeakPointer<CObjectComponent_Physics>> Listened;
};
