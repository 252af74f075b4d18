// One physics update of 4 and of 32 AI-driven cars lapping an oval over low hills, against five biped-mover steps per
// car over the same heightmap: a car sweeps its body and probes four wheels, so its update should cost at most about
// one and a half of those biped steps, and the time per car should hardly grow from 4 cars to 32. "allocs" counts
// the heap blocks the updating thread takes in the timed, warm updates (see HeapBlockCounter.h).

#include "support/TempWorkingFolder.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace
{
constexpr float Cell = 100.0f;
constexpr unsigned int Samples = 65;
constexpr float Extent = Cell * (Samples - 1);
// The oval the cars lap: centred on the map, about 4000 by 2400.
constexpr float RadiusX = 2000.0f;
constexpr float RadiusY = 1200.0f;
constexpr float Speed = 300.0f;
constexpr float FrameTime = 1.0f / 30.0f;

std::unique_ptr<CXmlElement> Xml(const char* text)
{
    CXmlDocument document{CString(text), CCryptoEncoder()};
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

CIndexedString Name(const char* name, int number = -1)
{
    return number < 0 ? CIndexedString(CString(name), CIndexedString::NoNumber)
                      : CIndexedString(CString(name), static_cast<unsigned int>(number));
}

// The course's ground and n bodies of type T round the oval, each driven along it.
class CCourse
{
public:
    CCourse(CWorld& world, int bodies, bool cars) : World(world)
    {
        Ground = new CResourceObject_Heightmap(CString("course"));
        Ground->Resize(Samples, Samples);
        Ground->SetHorizontalScale(Cell);
        Ground->SetVerticalScale(1.0f);
        for (unsigned int x = 0; x < Samples; ++x)
            for (unsigned int y = 0; y < Samples; ++y)
                Ground->SetHeight(x, y, 30.0f * std::sin(0.25f * x) * std::cos(0.2f * y));
        // The heightmap goes in before the ground enters the world, which takes only bodies with a primitive.
        auto* terrain = new CObjectComponent_HeightmapPhysics(Name("terrain"));
        auto* ground = new CWorldObject(Name("ground"));
        ground->AddObjectComponent(*terrain, true);
        terrain->SetHeightmapResource(Ground.Get());
        World.AddObject(*ground, true);

        const char* body = "<c><Primitives><Box><Position x='-100' y='-50' z='0'/><Size x='200' y='100' z='50'/>"
                           "</Box></Primitives></c>";
        for (int i = 0; i < bodies; ++i)
        {
            const float angle = 2.0f * 3.1415927f * static_cast<float>(i) / static_cast<float>(bodies);
            const C3DVector at = Centre() + C3DVector(RadiusX * std::cos(angle), RadiusY * std::sin(angle), 200.0f);
            CObjectComponent_BipedPhysics* mover = cars ? new CObjectComponent_WheeledVehiclePhysics(Name("physics"))
                                                        : new CObjectComponent_BipedPhysics(Name("physics"));
            mover->ReadFromXML(*Xml(body));
            Enter(*mover, at, "body", i);
            Movers.push_back(mover);
        }
    }

    // Each body heads for a point a little further round the oval; a car steers toward it as well.
    void Step(float dt, int stepsPerBody)
    {
        for (CObjectComponent_BipedPhysics* mover : Movers)
        {
            const C3DVector p = mover->GetOwner()->GetPosition() - Centre();
            const float around = std::atan2(p.Y / RadiusY, p.X / RadiusX) + 0.15f;
            const C3DVector target(RadiusX * std::cos(around), RadiusY * std::sin(around), 0.0f);
            C3DVector direction = target - C3DVector(p.X, p.Y, 0.0f);
            direction = direction.GetUnitOrZero();
            mover->SetVelocity(direction * Speed);
            const float yaw = mover->GetOwner()->GetRotation().ToEuler().Yaw;
            const float error = CEulerRotation::WrapAngle(std::atan2(direction.Y, direction.X) - yaw);
            mover->SetSteering(std::max(-1.0f, std::min(1.0f, 2.0f * error)));
            for (int i = 0; i < stepsPerBody; ++i)
                mover->Update(dt);
        }
    }

    std::vector<CObjectComponent_BipedPhysics*> Movers;

private:
    static C3DVector Centre() { return C3DVector(0.5f * Extent, 0.5f * Extent, 0.0f); }
    void Enter(CObjectComponentBase& component, const C3DVector& at, const char* name, int number)
    {
        auto* object = new CWorldObject(Name(name, number));
        object->SetPosition(at);
        object->AddObjectComponent(component, true);
        World.AddObject(*object, true);
    }

    CWorld& World;
    CSmartPointer<CResourceObject_Heightmap> Ground;
};

void Run(benchmark::State& state, bool cars)
{
    CTempWorkingFolder folder;
    CQuietStdout quiet;
    quiet.Silence();
    CGameFramework* game = NewTestFramework();
    CGameComponent* found = nullptr;
    game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    auto* system = static_cast<CGameComponent_PhysicsSystem*>(found);
    auto* world = new CWorld;
    game->ActivateWorld(world);
    const int bodies = static_cast<int>(state.range(0));
    {
        CCourse course(*world, bodies, cars);
        const int steps = cars ? 1 : 5;
        // Settled, rolling, and a lap driven (so every pair that meets has met once, and the lists that grow when
        // they first do have grown) before the timing starts.
        for (int i = 0; i < 1200; ++i)
        {
            course.Step(FrameTime, steps);
            system->PostWorldUpdate(FrameTime);
        }
        quiet.Restore();
        const size_t before = HeapBlocks;
        for (auto _ : state)
        {
            course.Step(FrameTime, steps);
            system->PostWorldUpdate(FrameTime);
        }
        state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
        state.counters["per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * bodies,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        quiet.Silence();
    }
    delete game;
    quiet.Restore();
}
} // namespace

static void CarsUpdate(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(CarsUpdate)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

static void BipedFiveStepsPerCar(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BipedFiveStepsPerCar)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);
