#pragma once
// A walker or car with a brain and a mover in the test world, optionally with a pathing system whose avoidance world
// the steering modifiers find.

#include "components/ComponentWorldSupport.h"

#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/math/Quaternion.h"

class SteeringTest : public ComponentWorldTest
{
public:
    static CIndexedString Name(const char* text) { return CIndexedString(CString(text), CIndexedString::NoNumber); }

protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Owner = NewObject("Mover");
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Name("Brain")));
        Physics = Attach(*Owner, new CObjectComponent_Physics(Name("Physics")));
    }

    // Adds the pathing system and activates the world through the framework, which makes its avoidance world.
    CDynamicAvoidanceWorld* AddAvoidanceWorld()
    {
        if (!Pathing)
        {
            Pathing = new CGameComponent_PathingSystem(Name("Pathing"));
            Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        }
        Game->SetCurrentWorld(TheWorld);
        Game->OnWorldPostActivate(*TheWorld);
        return Pathing->GetDynamicAvoidanceWorld(*TheWorld);
    }

    void Face(float yaw) { Owner->SetRotation(CQuaternion(C3DVector(0.0f, 0.0f, 1.0f), yaw)); }

    CWorldObject* Owner = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CObjectComponent_Physics* Physics = nullptr;
    CGameComponent_PathingSystem* Pathing = nullptr;
};
