#pragma once
// An AI-driven owner with plain physics, an action manager and a brain in a world, for the goals that stand still,
// face things and perform actions. The manager is found by the brain when it activates, so it is attached first.

#include "AI/ActionProbe.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGoalBase.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline CIndexedString IdleGoalName(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

class IdleGoalTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Owner = NewObject("idler");
        Physics = Attach(*Owner, new CObjectComponent_Physics(IdleGoalName("physics")));
        Manager = Attach(*Owner, new CObjectComponent_ActionManager(IdleGoalName("actions")));
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(IdleGoalName("brain")));
        Brain->OnActivate();
    }
    void TearDown() override
    {
        Goal.reset();
        ComponentWorldTest::TearDown();
    }

    template <class G> G& Own(G* goal)
    {
        Goal.reset(goal);
        Goal->SetOwner(Brain);
        return *goal;
    }
    CActionProbe* Probe(const char* name, unsigned int priority = 100)
    {
        return new CActionProbe(*Owner, name, priority, Log);
    }

    CWorldObject* Owner = nullptr;
    CObjectComponent_Physics* Physics = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    std::unique_ptr<CAIGoalBase> Goal;
    std::vector<std::string> Log;
};
