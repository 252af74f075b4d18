#pragma once
// Simple movers at a fixed spacing that drop onto a rolling heightmap floor and then slide round small circles over
// it, with static crates among them: the same density of bodies whatever their number, so the time per mover shows
// whether the sweep's cost grows with the crowd. Shared by a test and a benchmark.

#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"

#include <cmath>
#include <memory>
#include <vector>

class CSlidingMoversScene
{
public:
    static constexpr float Spacing = 100.0f;
    // The heightmap's extent; the collision world is made this size (cells of a twentieth) before the world is
    // activated.
    static constexpr float Extent = 6400.0f;

    CSlidingMoversScene(CWorld& world, CGameComponent_PhysicsSystem& system, int movers)
    {
        Floor = new CResourceObject_Heightmap(CString("rolling"));
        Floor->Resize(129, 129);
        Floor->SetHorizontalScale(Extent / 128.0f);
        Floor->SetVerticalScale(1.0f);
        for (unsigned int x = 0; x < 129; ++x)
            for (unsigned int y = 0; y < 129; ++y)
                Floor->SetHeight(x, y, 10.0f * std::sin(0.3f * x) * std::cos(0.2f * y));
        CPhysicsComponentMaker make;
        auto* floor = make.Physics<CObjectComponent_Physics>(world, C3DVector(-Extent / 2, -Extent / 2, 0));
        floor->GetPhysicsElement()->SetPrimitive(0, system.CreateHeightmapPrimitive(*Floor));
        make.Enter(world);

        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(movers))));
        const float origin = -0.5f * side * Spacing;
        for (int i = 0; i < movers; ++i)
        {
            const float x = origin + (0.5f + static_cast<float>(i % side)) * Spacing;
            const float y = origin + (0.5f + static_cast<float>(i / side)) * Spacing;
            auto* mover = make.Physics<CObjectComponent_SimplePhysics>(world, C3DVector(x, y, 40.0f));
            mover->ReadFromXML(*Xml("<c><Flags CollideWithWorld='true' AffectedByGravity='true'/></c>"));
            mover->GetPhysicsElement()->SetPrimitive(
                0, system.CreateBoxPrimitive(C3DBox(C3DVector(-10, -10, -10), C3DVector(10, 10, 10))));
            make.Enter(world);
            Movers.push_back(mover);
            // A crate beside every tenth mover.
            if (i % 10 == 0)
            {
                auto* crate = make.Physics<CObjectComponent_Physics>(world, C3DVector(x + 50.0f, y + 50.0f, 0.0f));
                crate->GetPhysicsElement()->SetPrimitive(
                    0, system.CreateBoxPrimitive(C3DBox(C3DVector(-15, -15, -20), C3DVector(15, 15, 30))));
                make.Enter(world);
            }
        }
    }

    // One update of every mover, each steered round its own small circle.
    void Step(float dt)
    {
        Angle += 1.5f * dt;
        const C3DVector velocity(60.0f * std::cos(Angle), 60.0f * std::sin(Angle), 0.0f);
        for (CObjectComponent_SimplePhysics* mover : Movers)
        {
            mover->SetVelocity(velocity);
            mover->Update(dt);
        }
    }

    std::vector<CObjectComponent_SimplePhysics*> Movers;

private:
    class CPhysicsComponentMaker
    {
    public:
        template <class T> T* Physics(CWorld&, const C3DVector& position)
        {
            Object = new CWorldObject(CIndexedString(CString("body"), CIndexedString::NoNumber));
            Object->SetPosition(position);
            auto* component = new T(CIndexedString(CString("physics"), CIndexedString::NoNumber));
            Object->AddObjectComponent(*component, true);
            return component;
        }
        // Into the world, which activates the object and puts its element into the collision world.
        void Enter(CWorld& world) { world.AddObject(*Object, true); }

    private:
        CWorldObject* Object = nullptr;
    };

    static std::unique_ptr<CXmlElement> Xml(const char* text)
    {
        CXmlDocument document{CString(text), CCryptoEncoder()};
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }

    CSmartPointer<CResourceObject_Heightmap> Floor;
    float Angle = 0.0f;
};
