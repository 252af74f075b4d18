// What a frame of the demo game costs on the main thread per world object, with its level copied 10 and 100 times:
// no part of the frame may grow faster than the objects. Each run plays whole frames (update, render, swap) of the
// real program, headless, after warming up; "per_object" is the main thread's CPU time per frame and world object.
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/ScaledDemoGame.h"
#include "support/TempWorkingFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace
{
// The game's own output goes nowhere while it runs; the report is written after.
class CQuietOutput
{
public:
    CQuietOutput() : Saved(dup(1))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~CQuietOutput()
    {
        std::fflush(stdout);
        dup2(Saved, 1);
        close(Saved);
    }

private:
    int Saved;
};

void DemoFrame(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    CTempWorkingFolder folder;
    CopyScaledDemoGame(RESOURCES_DIR, folder.Path(), copies);
    size_t objects = 0;
    {
        CQuietOutput quiet;
        TimeInit();
        QELApplication* app = MakeApplication(CString("resources/hollowpinestorm/hollowpinestorm.gml "), "bench");
        app->Initialize();
        if (!app->Standalone)
        {
            state.SkipWithError("the demo did not start");
            delete app;
            return;
        }
        app->RunInit();
        // The game starts paused under its start screen: tap its "Start" button as the tests do (the screen takes
        // touches from its second frame on; the button's middle in the 1024 x 600 headless window).
        for (int frame = 0; frame < 2; ++frame)
            app->RunOnce();
        CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 512, 472));
        app->RunOnce();
        CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 512, 472));
        app->RunOnce();
        if (app->Framework->IsPaused())
        {
            state.SkipWithError("the start screen did not let the game run");
            QELApplication::RunCleanup();
            delete app;
            return;
        }
        // Warm: shaders built, timers and scripts run, lists grown to their size.
        for (int frame = 0; frame < 200; ++frame)
            app->RunOnce();
        for (auto _ : state)
            app->RunOnce();
        if (CWorld* world = app->Framework ? app->Framework->GetCurrentWorld() : nullptr)
            for (const auto& object : world->GetObjects())
                objects += object ? 1 : 0;
        QELApplication::RunCleanup();
        delete app;
        CHostEventQueue::StopSystemEvents();
        CClientAudioSystem::Destroy();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(DemoFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
