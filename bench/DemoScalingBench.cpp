// What a frame of the demo game costs on the main thread per world object, with its level copied 10 and 100 times:
// no part of the frame may grow faster than the objects. Each run plays whole frames (update, render, swap) of the
// real program, headless, after warming up; "per_object" is the main thread's CPU time per frame and world object.
// Beside them, at 1 and 100 copies, a bare replay of the same frames' GL calls: the frame's floor.
#include "support/GLFrameRecording.h"
#include "support/RunningDemo.h"

#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"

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

// The engine's frames.
void DemoFrame(benchmark::State& state)
{
    size_t objects = 0;
    {
        CQuietOutput quiet;
        CRunningDemo demo(RESOURCES_DIR, static_cast<int>(state.range(0)), 200);
        if (demo.GetApplication() == nullptr)
        {
            state.SkipWithError(demo.GetError());
            return;
        }
        for (auto _ : state)
            demo.RunFrame();
        objects = demo.CountWorldObjects();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(DemoFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The object update alone, as the frame runs it (the world's script, every object's pass, the deferred removals), on
// the same warm level: "per_object" is its CPU time per world object.
void DemoObjectUpdate(benchmark::State& state)
{
    size_t objects = 0;
    {
        CQuietOutput quiet;
        CRunningDemo demo(RESOURCES_DIR, static_cast<int>(state.range(0)), 200);
        CWorld* world = demo.GetApplication() && demo.GetApplication()->Framework
                            ? demo.GetApplication()->Framework->GetCurrentWorld()
                            : nullptr;
        if (!world)
        {
            state.SkipWithError(demo.GetError());
            return;
        }
        for (auto _ : state)
            world->Update(CRunningDemo::FrameStep);
        objects = demo.CountWorldObjects();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(DemoObjectUpdate)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same warm frames with nothing but their GL calls: a window of them recorded with their data, then replayed one
// frame per iteration straight to the driver, each ended by the window's swap as the engine's are. The engine's frame
// against this is what its CPU costs above the GL work it asks for.
void DemoFrameReplay(benchmark::State& state)
{
    const int window = 60;
    size_t unfaithful = 0, calls = 0;
    {
        CQuietOutput quiet;
        CRunningDemo demo(RESOURCES_DIR, static_cast<int>(state.range(0)), 200);
        if (demo.GetApplication() == nullptr)
        {
            state.SkipWithError(demo.GetError());
            return;
        }
        CGLFrameRecording recording;
        recording.Start();
        for (int frame = 0; frame < window; ++frame)
        {
            demo.RunFrame();
            recording.EndFrame();
        }
        recording.Stop();
        unfaithful = recording.GetUnfaithfulCount();
        for (int frame = 0; frame < window; ++frame)
            calls += recording.GetCallCount(static_cast<size_t>(frame));
        size_t frame = 0;
        for (auto _ : state)
        {
            recording.Replay(frame);
            demo.Swap();
            frame = frame + 1 == recording.GetFrameCount() ? 0 : frame + 1;
        }
    }
    if (unfaithful != 0)
        state.SkipWithError("the recording missed calls it cannot replay");
    state.counters["calls"] = static_cast<double>(calls) / window;
}
BENCHMARK(DemoFrameReplay)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
