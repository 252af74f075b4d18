// One physics update of 4 and of 32 AI-driven cars lapping an oval over low hills, against five biped-mover steps per
// car over the same heightmap: a car sweeps its body and probes four wheels, so its update should cost at most about
// one and a half of those biped steps, and the time per car should hardly grow from 4 cars to 32. "allocs" counts
// the heap blocks the updating thread takes in the timed, warm updates (see HeapBlockCounter.h).
//
// Thirty-two cars on the one oval are a crowd: a lap after the start they run as a pack in which most cars overlap the
// one ahead, so each car's update also carries the pairs the collision resolver settles and wheels that land on
// other cars, work four cars spread round the oval never do. CarsOnOwnOvals gives every four cars an oval of their
// own, side by side on one longer heightmap whose hills repeat from oval to oval, so each car drives the 4-car run's
// lap and the time per car shows what the number of cars alone costs.
//
// Every run times the same stretch: frames 1200 to 2200, one more lap after the lap of warm-up, whatever iteration
// count the library would pick. The pack is not steady: the pairs queued a frame climb to about 55 while it forms in
// the second lap and thin to about 25 by the tenth, so letting the iteration count follow the speed made a faster
// run time a thinner crowd. The stretch chosen is where the 32 cars are most crowded, and the 4 cars and the other
// benchmarks time the same frames of their own runs.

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
constexpr int CarsPerOval = 4;
constexpr int WarmUpFrames = 1200;
// One lap at Speed round the oval, near enough.
constexpr int TimedFrames = 1000;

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

// The course's ground and n bodies round one oval (or, with perOval, that many round each of n / perOval ovals side
// by side in X), each driven along its oval.
class CCourse
{
public:
    CCourse(CWorld& world, int bodies, bool cars, int perOval = 0) : World(world)
    {
        const int ovals = perOval > 0 ? std::max(1, (bodies + perOval - 1) / perOval) : 1;
        const int onEach = perOval > 0 ? perOval : bodies;
        const unsigned int columns = (Samples - 1) * static_cast<unsigned int>(ovals) + 1;
        Ground = new CResourceObject_Heightmap(CString("course"));
        Ground->Resize(columns, Samples);
        Ground->SetHorizontalScale(Cell);
        Ground->SetVerticalScale(1.0f);
        for (unsigned int x = 0; x < columns; ++x)
            for (unsigned int y = 0; y < Samples; ++y)
            {
                // Every oval's ground has the same hills: x restarts at each oval's edge.
                const unsigned int local = x == 0 ? 0 : (x - 1) % (Samples - 1) + 1;
                Ground->SetHeight(x, y, 30.0f * std::sin(0.25f * local) * std::cos(0.2f * y));
            }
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
            const float angle = 2.0f * 3.1415927f * static_cast<float>(i % onEach) / static_cast<float>(onEach);
            const C3DVector centre = Centre(i / onEach);
            const C3DVector at = centre + C3DVector(RadiusX * std::cos(angle), RadiusY * std::sin(angle), 200.0f);
            CObjectComponent_BipedPhysics* mover = cars ? new CObjectComponent_WheeledVehiclePhysics(Name("physics"))
                                                        : new CObjectComponent_BipedPhysics(Name("physics"));
            mover->ReadFromXML(*Xml(body));
            Enter(*mover, at, "body", i);
            Movers.push_back(mover);
            Centres.push_back(centre);
        }
    }

    // Each body heads for a point a little further round the oval; a car steers toward it as well.
    void Step(float dt, int stepsPerBody)
    {
        for (size_t m = 0; m < Movers.size(); ++m)
        {
            CObjectComponent_BipedPhysics* mover = Movers[m];
            const C3DVector p = mover->GetOwner()->GetPosition() - Centres[m];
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
    static C3DVector Centre(int oval)
    {
        return C3DVector((0.5f + static_cast<float>(oval)) * Extent, 0.5f * Extent, 0.0f);
    }
    void Enter(CObjectComponentBase& component, const C3DVector& at, const char* name, int number)
    {
        auto* object = new CWorldObject(Name(name, number));
        object->SetPosition(at);
        object->AddObjectComponent(component, true);
        World.AddObject(*object, true);
    }

    CWorld& World;
    CSmartPointer<CResourceObject_Heightmap> Ground;
    // The centre of each body's oval.
    std::vector<C3DVector> Centres;
};

void Run(benchmark::State& state, bool cars, int perOval = 0)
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
        CCourse course(*world, bodies, cars, perOval);
        const int steps = cars ? 1 : 5;
        // Settled, rolling, and a lap driven (so every pair that meets has met once, and the lists that grow when
        // they first do have grown) before the timing starts.
        for (int i = 0; i < WarmUpFrames; ++i)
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
BENCHMARK(CarsUpdate)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond)->Iterations(TimedFrames);

static void CarsOnOwnOvals(benchmark::State& state)
{
    Run(state, true, CarsPerOval);
}
BENCHMARK(CarsOnOwnOvals)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond)->Iterations(TimedFrames);

static void BipedFiveStepsPerCar(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BipedFiveStepsPerCar)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond)->Iterations(TimedFrames);
