// One frame of 256 AI brains, each with four script-free evaluators (the last one firing) and its goal running, none
// changing, against a plain loop making the same evaluator and goal calls: the brain's own bookkeeping should stay
// within 1.3 times the loop's time. "allocs" counts the heap blocks the timed, warm frames take.
// The demo character's pair runs the same way: 256 owners, each perceiving 16 objects with the nearest, a player,
// inside 200, so that the chase evaluator looks and declines and the patrol evaluator's route runs its first leg
// towards a node out of reach (no pathing system; a physics component nothing moves takes the steering, so the
// leg never arrives).

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/AI/goals/AIGoalEvaluator_FollowScriptedPath.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"
#include "framework/AI/goals/AIGoal_FollowRoute.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObject.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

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

constexpr int PerceivedObjects = 16;

// Owners with perception and a brain holding the demo character's evaluators, their route goal adopted and running.
struct CDemoCharacters
{
    CDemoCharacters()
    {
        // Physics components warn that there is no physics system: none is needed here.
        CQuietStdout quiet;
        quiet.Silence();
        for (int i = 0; i < PerceivedObjects; ++i)
        {
            Others.emplace_back(new CWorldObject(Class_CObjectBase.GetUniqueObjectName()));
            Others.back()->SetPosition(C3DVector(150.0f + 10.0f * i, 0, 0));
        }
        Path.reset(new CWorldObject_Path(Class_CObjectBase.GetUniqueObjectName()));
        for (const C3DVector& at : {C3DVector(0, 1000, 0), C3DVector(1000, 0, 0)})
        {
            Others.emplace_back(new CWorldObject(Class_CObjectBase.GetUniqueObjectName()));
            Others.back()->SetPosition(at);
            Path->AddPathNode(*Others.back());
        }
        const CProperty_ObjectReference patrol(Path.get());
        for (int i = 0; i < Brains; ++i)
        {
            auto* owner = new CWorldObject(Class_CObjectBase.GetUniqueObjectName());
            Owners.emplace_back(owner);
            // A physics component takes the leg's steering; nothing moves it.
            owner->AddObjectComponent(*new CObjectComponent_Physics(Class_CObjectComponentBase.GetUniqueObjectName()),
                                      true);
            auto* perception = new CObjectComponent_Perception(Class_CObjectComponentBase.GetUniqueObjectName());
            owner->AddObjectComponent(*perception, true);
            for (int o = 0; o < PerceivedObjects; ++o)
            {
                CObjectComponent_Perception::CPerceivedObject record;
                record.Object = Others[o].get();
                record.Distance = Others[o]->GetPosition().GetMagnitude();
                record.Position = record.LastSeenPosition = Others[o]->GetPosition();
                perception->Perceived.push_back(record);
                perception->Characters.push_back(record);
                if (o == 0)
                    perception->Players.push_back(record);
            }
            auto* brain = new CObjectComponent_AIBrain(Class_CObjectComponentBase.GetUniqueObjectName());
            owner->AddObjectComponent(*brain, true);
            brain->SetProperty(CIndexedString("ScriptedMoveTarget", CIndexedString::NoNumber), &patrol);
            brain->SetEvaluator(0, new CAIGoalEvaluator_GotoPlayer(Class_CObjectBase.GetUniqueObjectName()));
            brain->SetEvaluator(1, new CAIGoalEvaluator_FollowScriptedPath(Class_CObjectBase.GetUniqueObjectName()));
            brain->Update(1.0f / 30.0f);
            Characters.push_back(brain);
        }
    }

    std::unique_ptr<CWorldObject_Path> Path;
    std::vector<std::unique_ptr<CWorldObject>> Others;
    // Declared last, so the owners (and with them their brains) go before what they perceive and patrol.
    std::vector<std::unique_ptr<CWorldObject>> Owners;
    std::vector<CObjectComponent_AIBrain*> Characters;
};

// The calls a brain's update makes with its goal running and its evaluators unchanged, straight from a loop. It makes
// the checks the game relies on as the brain does: an index may be empty or its evaluator disabled, an evaluator only
// adjusts a goal it made that is still running, and only a running goal is updated.
template <class B> void PlainFrame(const B& brains)
{
    for (auto& brain : brains)
    {
        const auto& evaluators = brain->GetEvaluators();
        for (const auto& evaluator : evaluators)
            if (evaluator && evaluator->IsEnabled())
                evaluator->Update(1.0f / 30.0f);
        CAIGoalBase* goal = brain->GetCurrentGoal();
        for (const auto& evaluator : evaluators)
        {
            if (evaluator && evaluator->IsEnabled() && evaluator->Evaluate(*brain) >= 0.999f)
            {
                if (goal->GetStatus() == EAIGoalStatus::Active && evaluator.get() == brain->GetCurrentEvaluator())
                    evaluator->ModifyGoal(*brain, goal);
                break;
            }
        }
        if (goal->GetStatus() == EAIGoalStatus::Active)
            benchmark::DoNotOptimize(goal->Update(1.0f / 30.0f));
    }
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
        PlainFrame(brains);
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

static void DemoCharacterBrainUpdate(benchmark::State& state)
{
    CDemoCharacters demo;
    std::vector<const CAIGoalBase*> goals;
    for (CObjectComponent_AIBrain* brain : demo.Characters)
    {
        const CAIGoalBase* goal = brain->GetCurrentGoal();
        if (!dynamic_cast<const CAIGoal_FollowRoute*>(goal) || goal->GetStatus() != EAIGoalStatus::Active)
        {
            state.SkipWithError("a patrol route is not running");
            return;
        }
        goals.push_back(goal);
        brain->Update(1.0f / 30.0f);
    }
    const size_t before = HeapBlocks;
    for (auto _ : state)
        for (CObjectComponent_AIBrain* brain : demo.Characters)
            brain->Update(1.0f / 30.0f);
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    // Brains whose goal is not the one they started the timing with: none.
    size_t changed = 0;
    for (size_t i = 0; i < goals.size(); ++i)
        changed += demo.Characters[i]->GetCurrentGoal() != goals[i];
    state.counters["goalChanges"] = static_cast<double>(changed);
}
BENCHMARK(DemoCharacterBrainUpdate)->Unit(benchmark::kMicrosecond);

static void DemoCharacterPlainLoop(benchmark::State& state)
{
    CDemoCharacters demo;
    PlainFrame(demo.Characters);
    const size_t before = HeapBlocks;
    for (auto _ : state)
        PlainFrame(demo.Characters);
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
BENCHMARK(DemoCharacterPlainLoop)->Unit(benchmark::kMicrosecond);
