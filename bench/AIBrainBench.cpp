// One frame of 256 AI brains, each with four script-free evaluators (the last one firing) and its goal running, none
// changing, against a plain loop making the same evaluator and goal calls: the brain's own bookkeeping should stay
// within 1.3 times the loop's time. "allocs" counts the heap blocks the timed, warm frames take.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/components/ObjectComponent_AIBrain.h"

#include "HeapBlockCounter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace
{
constexpr int Brains = 256;
constexpr int EvaluatorsPerBrain = 4;

class CRunningGoal : public CAIGoalBase
{
public:
    CRunningGoal() : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()) {}
    void OnActivate() override
    {
        CAIGoalBase::OnActivate();
        Status = EAIGoalStatus::Active;
    }
    EAIGoalStatus Update(float dt) override
    {
        ElapsedTime += dt;
        return Status;
    }
};

class CFixedEvaluator : public CAIGoalEvaluatorBase
{
public:
    explicit CFixedEvaluator(float score) : CAIGoalEvaluatorBase(Class_CObjectBase.GetUniqueObjectName()), Score(score)
    {
    }
    float Evaluate(const CObjectComponent_AIBrain&) const override { return Score; }
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain&) override { return new CRunningGoal; }
    void ModifyGoal(const CObjectComponent_AIBrain&, CAIGoalBase*) override { ++Modified; }
    void Update(float dt) override { Time += dt; }

    float Score;
    float Time = 0.0f;
    int Modified = 0;
};

std::vector<std::unique_ptr<CObjectComponent_AIBrain>> MakeBrains()
{
    std::vector<std::unique_ptr<CObjectComponent_AIBrain>> brains;
    for (int i = 0; i < Brains; ++i)
    {
        brains.emplace_back(new CObjectComponent_AIBrain(Class_CObjectComponentBase.GetUniqueObjectName()));
        for (int e = 0; e < EvaluatorsPerBrain; ++e)
            brains.back()->SetEvaluator(e, new CFixedEvaluator(e + 1 == EvaluatorsPerBrain ? 1.0f : 0.0f));
        // The goal is adopted and running before timing starts.
        brains.back()->Update(1.0f / 30.0f);
    }
    return brains;
}
} // namespace

static void BrainUpdate(benchmark::State& state)
{
    auto brains = MakeBrains();
    for (auto& brain : brains)
        brain->Update(1.0f / 30.0f);
    const size_t before = HeapBlocks;
    for (auto _ : state)
        for (auto& brain : brains)
            brain->Update(1.0f / 30.0f);
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
BENCHMARK(BrainUpdate)->Unit(benchmark::kMicrosecond);

// The same calls the brains make, straight from a loop.
static void PlainLoop(benchmark::State& state)
{
    auto brains = MakeBrains();
    const size_t before = HeapBlocks;
    for (auto _ : state)
    {
        for (auto& brain : brains)
        {
            const auto& evaluators = brain->GetEvaluators();
            for (const auto& evaluator : evaluators)
                evaluator->Update(1.0f / 30.0f);
            for (const auto& evaluator : evaluators)
            {
                if (evaluator->Evaluate(*brain) >= 0.999f)
                {
                    evaluator->ModifyGoal(*brain, brain->GetCurrentGoal());
                    break;
                }
            }
            benchmark::DoNotOptimize(brain->GetCurrentGoal()->Update(1.0f / 30.0f));
        }
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
