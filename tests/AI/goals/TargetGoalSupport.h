/*
 * Lets goal tests watch what a goal asks of its owner without a whole game around it. SetUp
 * extends the base world with a pathing system and one owner carrying the counting physics and the
 * brain. A test places targets with Spot, fills the brain's properties through Set and hands its
 * goal to Own, which binds it to that brain. Of the pointers kept here, only the goal's owns its
 * object.
 */
#pragma once
// An AI-driven owner (brain, a physics component that counts what reaches it) in a world with a pathing system, and
// world objects to head for, for the goals that walk to objects.

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGoalBase.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Physics.h"

#include <gtest/gtest.h>

#include <memory>

inline CIndexedString TargetGoalName(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

class CCountingPhysics : public CObjectComponent_Physics
{
public:
    CCountingPhysics() : CObjectComponent_Physics(TargetGoalName("physics")) {}
    void SetVelocity(const C3DVector& velocity) override
    {
        // The base class is not called, so the velocity is recorded but not applied;
        // TurnTowardRotation below counts and still turns.
        ++Calls;
        Velocity = velocity;
    }
    void TurnTowardRotation(const CQuaternion& rotation) override
    {
        ++Calls;
        CObjectComponent_Physics::TurnTowardRotation(rotation);
    }
    int Calls = 0;
    C3DVector Velocity;
};

class TargetGoalTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(TargetGoalName("any"));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        Owner = NewObject("mover");
        Physics = Attach(*Owner, new CCountingPhysics);
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(TargetGoalName("brain")));
    }
    void TearDown() override
    {
        // The goal was given the brain as its owner, so it goes before the base class takes the
        // world down.
        Goal.reset();
        ComponentWorldTest::TearDown();
    }

    // T is deduced from the argument: 5 passes the address of an int, 5.0f that of a float.
    template <class T> void Set(const char* name, const T& value) { Brain->SetProperty(TargetGoalName(name), &value); }
    CWorldObject* Spot(const char* name, const C3DVector& position)
    {
        CWorldObject* object = NewObject(name);
        object->SetPosition(position);
        return object;
    }
    template <class G> G& Own(G* goal)
    {
        Goal.reset(goal);
        Goal->SetOwner(Brain);
        return *goal;
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    CWorldObject* Owner = nullptr;
    CCountingPhysics* Physics = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    std::unique_ptr<CAIGoalBase> Goal;
};
