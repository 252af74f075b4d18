#pragma once
// Registered and creatable by name already; sensing (sight, hearing, factions) comes with its subsystem. The lists
// of perceived objects and their ageing are here.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CWorldObjectBase;

class CObjectComponent_Perception : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    struct CPerceivedObject
    {
        CWeakPointer<CWorldObjectBase> Object;
        // Seconds since it was last perceived.
        float Age = 0.0f;
        // From the perceiving object, when it was last perceived.
        float Distance = 0.0f;
    };

    explicit CObjectComponent_Perception(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Ages every entry and forgets those older than the memory time.
    void Update(float dt) override
    {
        Age(Enemies, dt);
        Age(Interactables, dt);
    }

    // Seconds an entry is remembered after it was last perceived.
    float MemoryTime = 5.0f;
    std::vector<CPerceivedObject> Enemies;
    // Objects that carry a player-interaction component.
    std::vector<CPerceivedObject> Interactables;

private:
    void Age(std::vector<CPerceivedObject>& list, float dt)
    {
        std::vector<CPerceivedObject> kept;
        for (CPerceivedObject& entry : list)
        {
            entry.Age += dt;
            if (entry.Age <= MemoryTime)
                kept.push_back(entry);
        }
        list.swap(kept);
    }
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Perception)
