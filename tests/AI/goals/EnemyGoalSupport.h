#pragma once
// The idle-goal owner with a perception component that only tests fill: enemies are filed nearest first by hand.

#include "IdleGoalSupport.h"
#include "framework/components/ObjectComponent_Perception.h"

class EnemyGoalTest : public IdleGoalTest
{
protected:
    void SetUp() override
    {
        IdleGoalTest::SetUp();
        Owner->SetPosition(C3DVector(-5, 7, 2));
        Perception = Attach(*Owner, new CObjectComponent_Perception(IdleGoalName("perception")));
        Perception->AutoUpdate = false;
    }
    // A new object at this offset from the owner, filed first (nearest) among the enemies, last seen age s ago.
    CWorldObject* Enemy(const C3DVector& offset, float age = 0.0f)
    {
        CWorldObject* enemy = NewObject("enemy");
        enemy->SetPosition(Owner->GetPosition() + offset);
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = enemy;
        record.Age = age;
        Perception->Enemies.insert(Perception->Enemies.begin(), record);
        return enemy;
    }

    CObjectComponent_Perception* Perception = nullptr;
};
