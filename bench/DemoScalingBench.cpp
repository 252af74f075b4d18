// What a frame of the demo game costs on the main thread per world object, with its level copied 10 and 100 times:
// no part of the frame may grow faster than the objects. Each run plays whole frames (update, render, swap) of the
// real program, headless, after warming up; "per_object" is the main thread's CPU time per frame and world object.
// Beside them, at 1 and 100 copies, a bare replay of the same frames' GL calls: the frame's floor.
//
// Every timed frame ends with the driver's glFinish, in both. The headless window's swap presents an offscreen surface
// and flushes nothing, so the driver keeps queueing the frames' drawing until its queue is full (dozens of frames) and
// then draws them all inside whichever call comes next: a frame's pixels would land in a later frame, or outside the
// timed loop. Finishing each frame counts its drawing in the frame that asked for it.
#include "support/GLFrameRecording.h"
#include "support/RunningDemo.h"

#include "Platform/host/HostGL.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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

// Waits for the GL work asked for so far, straight at the driver so that no recording sees it.
void FinishGL()
{
    CHostGL::Driver().Finish();
}

// The first entry point whose calls or uploaded bytes differ between the engine's frame and its replay, or "".
std::string CompareTallies(const CGLFrameRecording::CTally& engine, const CGLFrameRecording::CTally& replay)
{
    char line[160] = "";
    for (size_t i = 0; i < engine.Calls.size() && i < replay.Calls.size(); ++i)
        if (engine.Calls[i] != replay.Calls[i])
        {
            std::snprintf(line, sizeof(line), "%s: %zu calls in the engine's frame, %zu in its replay",
                          CGLFrameRecording::GetFunctionName(i), engine.Calls[i], replay.Calls[i]);
            return line;
        }
    if (engine.UploadedBytes != replay.UploadedBytes)
    {
        std::snprintf(line, sizeof(line), "%zu bytes uploaded in the engine's frame, %zu in its replay",
                      engine.UploadedBytes, replay.UploadedBytes);
        return line;
    }
    return engine == replay ? "" : "the tallies differ";
}

// The engine's frames. "calls" is the GL calls of one warm frame before them, to tell whether the replay below ran
// the same scene: the scene the game has reached after its warm-up is not the same in every process.
void DemoFrame(benchmark::State& state)
{
    size_t objects = 0, calls = 0;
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
        demo.RunFrame();
        recording.EndFrame();
        recording.Stop();
        calls = recording.GetCallCount(0);
        FinishGL();
        for (auto _ : state)
        {
            demo.RunFrame();
            FinishGL();
        }
        objects = demo.CountWorldObjects();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["calls"] = static_cast<double>(calls);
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
// against this is what its CPU costs above the GL work it asks for. Before the timed loop, the replay with its swap is
// itself recorded, once per frame, and must tally what the engine's frame did (calls by entry point, uploaded bytes).
void DemoFrameReplay(benchmark::State& state)
{
    const int window = 60;
    size_t unfaithful = 0, calls = 0, objects = 0;
    std::string mismatch;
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
        objects = demo.CountWorldObjects();
        for (int frame = 0; frame < window; ++frame)
            calls += recording.GetCallCount(static_cast<size_t>(frame));

        CGLFrameRecording replayed;
        replayed.Start();
        for (size_t frame = 0; frame < recording.GetFrameCount(); ++frame)
        {
            recording.Replay(frame, GHostGL);
            demo.Swap();
            replayed.EndFrame();
        }
        replayed.Stop();
        for (size_t frame = 0; frame < recording.GetFrameCount() && mismatch.empty(); ++frame)
        {
            mismatch = CompareTallies(recording.Tally(frame), replayed.Tally(frame));
            if (!mismatch.empty())
                mismatch = "frame " + std::to_string(frame) + ": " + mismatch;
        }

        FinishGL();
        size_t frame = 0;
        for (auto _ : state)
        {
            recording.Replay(frame);
            demo.Swap();
            FinishGL();
            frame = frame + 1 == recording.GetFrameCount() ? 0 : frame + 1;
        }
    }
    if (unfaithful != 0)
        state.SkipWithError("the recording missed calls it cannot replay");
    else if (!mismatch.empty())
        state.SkipWithError(("the replay does other GL work than the engine's frame: " + mismatch).c_str());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["calls"] = static_cast<double>(calls) / window;
}
BENCHMARK(DemoFrameReplay)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
