// One AI frame of 16 or 64 gauntlet opponents fleeing a player who holds an equipped triple shot: each brain's fear
// evaluator reads its perception record of the player, finds the triple shot in the player's equip slot and moves
// its running go-to goal to the new flee point, and the goal steers through the brain's steering modifier. The grid
// steering (8-way) is measured against the same brains with the simple steering modifier in its place: it should
// take at most 1.3 times the simple one's frame. "allocs" counts the heap blocks the timed, warm frames take: none.
// Nothing moves the opponents (no physics step), so every frame does the same work.

#include "Components/AIGoalEvaluator_GauntletFear.h"
#include "Components/AISteeringModifier_Gauntlet8Way.h"
#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AISteeringModifier_Simple.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "support/TempWorkingFolder.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr float Frame = 1.0f / 30.0f;

CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

struct COpponents
{
    COpponents(int count, bool grid)
    {
        quiet.Silence();
        game = NewTestFramework();
        world = new CWorld;
        game->SetCurrentWorld(world);

        player = new CWorldObject(Named("player"));
        world->AddObject(*player, true);
        auto* inventory = new CObjectComponent_Inventory(Named("inventory"));
        player->AddObjectComponent(*inventory, true);
        inventory->AddEquipSlot(Named("hand"));
        auto* item = new CWorldObject(Named("tripleshot"));
        world->AddObject(*item, true);
        auto* powerup = new CObjectComponent_GauntletGamePowerup(Named("powerup"));
        powerup->PowerupType = EGauntletGamePowerup_TripleShot;
        item->AddObjectComponent(*powerup, true);
        inventory->AddItem(*item);
        inventory->EquipItem(0, *item, true);

        for (int i = 0; i < count; ++i)
        {
            auto* opponent = new CWorldObject(Named("opponent"));
            // A ring of opponents 300 to 600 from the player, all within the fear radius.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            const float distance = 300.0f + 300.0f * static_cast<float>(i % 4) / 3.0f;
            opponent->SetPosition(C3DVector(distance * std::cos(angle), distance * std::sin(angle), 0.0f));
            world->AddObject(*opponent, true);
            opponent->AddObjectComponent(*new CObjectComponent_SimplePhysics(Named("physics")), true);
            opponent->AddObjectComponent(*new CObjectComponent_PathPlanner(Named("planner")), true);
            auto* perception = new CObjectComponent_Perception(Named("perception"));
            perception->AutoUpdate = false;
            opponent->AddObjectComponent(*perception, true);
            CObjectComponent_Perception::CPerceivedObject record;
            record.Object = player;
            record.Distance = distance;
            record.Position = record.LastSeenPosition = player->GetPosition();
            perception->Enemies.push_back(record);
            perception->Characters.push_back(record);
            perception->Players.push_back(record);
            auto* brain = new CObjectComponent_AIBrain(Named("brain"));
            brain->SetEvaluator(0, new CAIGoalEvaluator_GauntletFear(Named("fear")));
            brain->SteeringModifier = grid ? static_cast<CAISteeringModifier*>(new CAISteeringModifier_Gauntlet8Way(
                                                 Named("steer")))
                                           : new CAISteeringModifier_Simple(Named("steer"));
            opponent->AddObjectComponent(*brain, true);
            brains.push_back(brain);
        }
        quiet.Restore();
    }
    ~COpponents()
    {
        quiet.Silence();
        // The world and its objects die with the framework.
        delete game;
    }
    // Every brain fleeing on a go-to goal.
    bool AllFleeing() const
    {
        for (const CObjectComponent_AIBrain* brain : brains)
        {
            const CAIGoalBase* goal = brain->GetCurrentGoal();
            if (!goal || !goal->GetClass().IsA(Class_CAIGoal_GotoPosition) ||
                goal->GetStatus() != EAIGoalStatus::Active)
                return false;
        }
        return true;
    }
    void RunFrame()
    {
        for (CObjectComponent_AIBrain* brain : brains)
            brain->Update(Frame);
    }

    CTempWorkingFolder folder;
    CQuietStdout quiet;
    CGameFramework* game = nullptr;
    CWorld* world = nullptr;
    CWorldObject* player = nullptr;
    std::vector<CObjectComponent_AIBrain*> brains;
};

void RunFrames(benchmark::State& state, bool grid)
{
    COpponents opponents(static_cast<int>(state.range(0)), grid);
    // Warm: goals adopted and activated, scratch lists grown.
    for (int i = 0; i < 10; ++i)
        opponents.RunFrame();
    if (!opponents.AllFleeing())
    {
        state.SkipWithError("not every opponent flees");
        return;
    }
    const size_t before = HeapBlocks;
    for (auto _ : state)
        opponents.RunFrame();
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
} // namespace

static void GauntletOpponentsGridSteering(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(GauntletOpponentsGridSteering)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

static void GauntletOpponentsSimpleSteering(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(GauntletOpponentsSimpleSteering)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
