#pragma once
// A world with a pathing system, its avoidance world, and movers in it: objects with a measured velocity, an
// obstacle component and, when asked, an AI brain.

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include <cmath>
#include <vector>

class AvoidanceWorldTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(Named("Pathing"));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        CDebugRender::DefaultRenderer = &Lines;
        // The first line loads the drawable's material, with its report of the shader the test folder lacks.
        CaptureStdoutOf([&] { CDebugRender::DrawLine(C3DVector(), C3DVector(), Green, false, nullptr); });
        DrawnColours();
    }
    void TearDown() override
    {
        CDebugRender::DefaultRenderer = nullptr;
        GDrawDADebug = false;
        ComponentWorldTest::TearDown();
    }

    static CIndexedString Named(const char* text) { return CIndexedString(CString(text), CIndexedString::NoNumber); }

    // Makes the world's avoidance world, as the world manager's activation does.
    CDynamicAvoidanceWorld& ActivateWorld()
    {
        Game->OnWorldPostActivate(*TheWorld);
        return *Pathing->GetDynamicAvoidanceWorld(*TheWorld);
    }

    // An obstacle at the position: with a physics component measuring the velocity unless it is null, sized by
    // half extents when given, and with a brain when asked.
    CWorldObject* Mover(const C3DVector& position, const C3DVector* velocity, bool brain = false,
                        const C3DVector* halfExtents = nullptr)
    {
        CWorldObject* object = NewObject("Mover");
        object->SetPosition(position);
        if (velocity)
        {
            auto* physics = Attach(*object, new CObjectComponent_Physics(Named("physics")));
            physics->SetCurrentVelocity(*velocity);
            physics->SetVelocity(*velocity);
            if (halfExtents)
            {
                auto* element = new CPhysicsElement_Simple;
                element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(C3DBox(-*halfExtents, *halfExtents)));
                element->CalculateBounds();
                physics->SetPhysicsElement(element);
            }
        }
        if (brain)
            Attach(*object, new CObjectComponent_AIBrain(Named("brain")));
        Attach(*object, new CObjectComponent_DynamicAvoidanceObstacle(Named("obstacle")));
        object->CalculateBounds();
        // Attached to an object already in the world, the component does not register its owner itself.
        if (CDynamicAvoidanceWorld* avoidance = Pathing->GetDynamicAvoidanceWorld(*TheWorld))
            avoidance->AddObject(*object);
        return object;
    }
    static CObjectComponent_AIBrain& Brain(CWorldObjectBase& object)
    {
        return *dynamic_cast<CObjectComponent_AIBrain*>(object.GetObjectComponent(Class_CObjectComponent_AIBrain));
    }
    static float Slowdown(const CObjectComponent_AIBrain& brain)
    {
        const auto* value = brain.GetProperty<CProperty_Float>(Named("SlowdownRequest"));
        return value ? value->GetValue() : -1.0f;
    }
    static void SetSlowdown(CObjectComponent_AIBrain& brain, float value)
    {
        const CProperty_Float property(value);
        brain.SetProperty(Named("SlowdownRequest"), &property);
    }

    // The lines drawn since the last call, as their colours.
    std::vector<CColor> DrawnColours()
    {
        std::vector<CColor> colours;
        if (Lines.GetDebugPrimitiveList().empty())
            return colours;
        const auto& lines = Lines.GetDebugPrimitiveList()[0].Lines;
        for (size_t i = LinesSeen; i < lines.size(); ++i)
            colours.push_back(lines[i].Vertices[0].Color);
        LinesSeen = lines.size();
        return colours;
    }

    static void ExpectNear(const C3DVector& actual, const C3DVector& expected, const char* label = "")
    {
        EXPECT_NEAR(actual.X, expected.X, 1e-3f) << label;
        EXPECT_NEAR(actual.Y, expected.Y, 1e-3f) << label;
        EXPECT_NEAR(actual.Z, expected.Z, 1e-3f) << label;
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    CGraphicsObject_Debug Lines{Named("Lines")};
    size_t LinesSeen = 0;
    const CColor Green{0.0f, 1.0f, 0.0f, 1.0f};
    const CColor Red{1.0f, 0.0f, 0.0f, 1.0f};
    const CColor Blue{0.0f, 0.0f, 1.0f, 1.0f};
};
