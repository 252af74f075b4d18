// Sleep cycle evaluators: go-to-sleep fires while awake and player 0's object is strictly beyond its threshold,
// wake-up while asleep and a (perceived) player is strictly within its threshold, sleep while asleep; none of them
// without a boolean "IsSleeping". Their settings are always written.

#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"

#include "IdleGoalSupport.h"
#include "framework/AI/WorldObjectAction_GotoSleep.h"
#include "framework/AI/WorldObjectAction_WakeUp.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoSleep.h"
#include "framework/AI/goals/AIGoalEvaluator_MeleeCombat.h"
#include "framework/AI/goals/AIGoalEvaluator_WakeUp.h"
#include "framework/AI/goals/AIGoal_Null.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/core/Property.h"

#include <functional>
#include <memory>

namespace
{
// The three evaluators are not in the brain's list. Most tests call them directly and hand in
// Brain; the last test reads a separate set into the brain and runs whole frames.
class SleepCycleTest : public IdleGoalTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides Owner.
        IdleGoalTest::SetUp();
        // Away from the origin, so an evaluator that measured from the origin and not from the
        // owner would give wrong scores.
        Owner->SetPosition(C3DVector(10, 20, 30));
        Player = NewObject("player");
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a
        // missing player.
        ASSERT_TRUE(players && players->GetPlayer(0));
        players->GetPlayer(0)->SetWorldObject(Player);
    }
    // Takes over a property made with new and frees it on return, so it relies on SetProperty not
    // keeping the pointer. Null stands for no property.
    void SetSleeping(const CProperty* value)
    {
        std::unique_ptr<const CProperty> held(value);
        Brain->SetProperty(IdleGoalName("IsSleeping"), value);
    }
    void SetSleeping(bool sleeping) { SetSleeping(new CProperty_Bool(sleeping)); }
    // Counts a missing property as awake. The evaluators are stricter: without a boolean they do
    // not fire, whether for sleeping or for being awake.
    bool IsSleeping() const
    {
        const CProperty_Bool* property = FindSleepingProperty(*Brain);
        return property && property->GetValue();
    }
    void PlacePlayer(const C3DVector& offset) { Player->SetPosition(Owner->GetPosition() + offset); }
    // The owner perceives just this player; null: no player at all.
    void Perceive(CWorldObjectBase* object)
    {
        // The component is attached on first use and never removed within a test. A case that
        // needs an owner without perception must therefore run before any call to Perceive.
        if (!Perception)
        {
            Perception = Attach(*Owner, new CObjectComponent_Perception(IdleGoalName("perception")));
            // The list is filled by hand, so the component must not update it by itself.
            Perception->AutoUpdate = false;
        }
        Perception->Players.clear();
        if (!object)
            return;
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = object;
        Perception->Players.push_back(record);
    }

    static std::string Written(const CAIGoalEvaluatorBase& evaluator)
    {
        CXmlElement goal(CString("Goal"));
        evaluator.WriteToXML(goal, false);
        return ToText(goal);
    }

    CWorldObject* Player = nullptr;
    CObjectComponent_Perception* Perception = nullptr;
    CAIGoalEvaluator_Sleep Sleep{IdleGoalName("sleep")};
    CAIGoalEvaluator_GotoSleep GotoSleep{IdleGoalName("gotosleep")};
    CAIGoalEvaluator_WakeUp WakeUp{IdleGoalName("wakeup")};
};
} // namespace

TEST_F(SleepCycleTest, WithoutABooleanIsSleepingNoneOfThemFires)
{
    // Makes the wake-up evaluator look at player 0, so its zero score cannot be blamed on the
    // missing perception component.
    WakeUp.RequiresPerception = false;
    // The casts give the list one element type, which the loop needs. The integer 1 and the float
    // 0 would pass for true and false if the type were not checked.
    for (const CProperty* property : {static_cast<const CProperty*>(nullptr),
                                      static_cast<const CProperty*>(new CProperty_Int(1)),
                                      static_cast<const CProperty*>(new CProperty_Float(0.0f))})
    {
        // Has to come before SetSleeping, which deletes the property.
        SCOPED_TRACE(property ? property->GetTypeName().c_str() : "missing");
        SetSleeping(property);
        // At 5000 go-to-sleep would fire if the brain counted as awake, and at 1 below wake-up
        // would fire if it counted as asleep, both with the default threshold of 1000. Only the
        // property holds them back.
        PlacePlayer(C3DVector(5000, 0, 0));
        EXPECT_EQ(GotoSleep.Evaluate(*Brain), 0.0f);
        EXPECT_EQ(Sleep.Evaluate(*Brain), 0.0f);
        PlacePlayer(C3DVector(1, 0, 0));
        EXPECT_EQ(WakeUp.Evaluate(*Brain), 0.0f);
    }
}

TEST_F(SleepCycleTest, GotoSleepFiresWhileAwakeOnlyStrictlyBeyondItsThresholdFromPlayerZero)
{
    // The offsets give round distances: (0, 600, 800) is exactly 1000 and (-60, 0, -80) exactly
    // 100, so neither is beyond its threshold. With -80.1 the distance is about 100.08, and the
    // evaluator fires.
    struct
    {
        const char* name;
        bool sleeping;
        float threshold;
        C3DVector offset;
        float score;
    } const cases[] = {
        {"at 1000", false, 1000.0f, C3DVector(0, 600, 800), 0.0f},
        {"beyond 1000", false, 1000.0f, C3DVector(0, 0, 1000.5f), 1.0f},
        {"asleep already", true, 1000.0f, C3DVector(5000, 0, 0), 0.0f},
        {"at 100", false, 100.0f, C3DVector(-60, 0, -80), 0.0f},
        {"beyond 100", false, 100.0f, C3DVector(-60, 0, -80.1f), 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetSleeping(c.sleeping);
        GotoSleep.ProximityThreshold = c.threshold;
        PlacePlayer(c.offset);
        EXPECT_EQ(GotoSleep.Evaluate(*Brain), c.score);
    }
    // Player 0 still exists but has no object to measure to. The brain is awake, so the zero score
    // can come only from that.
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(nullptr);
    SetSleeping(false);
    EXPECT_EQ(GotoSleep.Evaluate(*Brain), 0.0f);
}

TEST_F(SleepCycleTest, WakeUpFiresWhileAsleepOnlyStrictlyWithinItsThresholdOfThePlayerItLooksAt)
{
    // Stands at 999 while player 0 is put at 5000 in the case that perceives it. A score of 1
    // there shows that the perceived object is measured and not player 0.
    CWorldObject* other = NewObject("other");
    other->SetPosition(Owner->GetPosition() + C3DVector(999, 0, 0));
    struct
    {
        const char* name;
        bool sleeping;
        bool requiresPerception;
        // Sets up what the owner perceives; null: no perception component.
        std::function<void()> perceive;
        C3DVector playerOffset;
        float score;
    } const cases[] = {
        {"no perception component", true, true, nullptr, C3DVector(1, 0, 0), 0.0f},
        {"player near, not perceived", true, true, [&] { Perceive(nullptr); }, C3DVector(1, 0, 0),
         0.0f},
        {"perceived at 999", true, true, [&] { Perceive(other); }, C3DVector(5000, 0, 0), 1.0f},
        {"perceived at 1000", true, true, [&] { Perceive(Player); }, C3DVector(0, 1000, 0), 0.0f},
        {"perceived within, awake", false, true, [&] { Perceive(Player); }, C3DVector(0, 999, 0), 0.0f},
        {"perceived entry gone", true, true, [&] {
             CWorldObject* gone = NewObject("gone");
             // At distance 0 it would wake the owner if it still existed. It is removed after
             // being recorded, so the list has an entry that leads to no object, and player 0
             // standing 1 unit away must not take its place.
             gone->SetPosition(Owner->GetPosition());
             Perceive(gone);
             TheWorld->RemoveObject(*gone, true, false);
         },
         C3DVector(1, 0, 0), 0.0f},
        {"player 0 near, unperceived", true, false, [&] { Perceive(nullptr); }, C3DVector(0, 0, 999),
         1.0f},
        {"player 0 at 1000", true, false, [&] { Perceive(Player); }, C3DVector(0, 0, 1000), 0.0f},
    };
    // The order matters: the first case needs an owner without a perception component, and the
    // first call to Perceive attaches one for good.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetSleeping(c.sleeping);
        WakeUp.RequiresPerception = c.requiresPerception;
        // Calling an empty std::function would throw.
        if (c.perceive)
            c.perceive();
        PlacePlayer(c.playerOffset);
        EXPECT_EQ(WakeUp.Evaluate(*Brain), c.score);
    }
    // The last case left the brain asleep and RequiresPerception off, so this checks the player 0
    // path when there is no object to measure to.
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(nullptr);
    EXPECT_EQ(WakeUp.Evaluate(*Brain), 0.0f);
}

TEST_F(SleepCycleTest, EachMakesItsGoalSleepHoldingANullGoalAndTheOthersTheirActions)
{
    SetSleeping(true);
    EXPECT_EQ(Sleep.Evaluate(*Brain), 1.0f);
    SetSleeping(false);
    EXPECT_EQ(Sleep.Evaluate(*Brain), 0.0f);
    // The brain is awake here and Evaluate has just given 0, yet the goal is made: CreateGoal does
    // not repeat the sleeping check.
    std::unique_ptr<CAIGoalBase> held(Sleep.CreateGoal(*Brain));
    auto* null = dynamic_cast<CAIGoal_Null*>(held.get());
    ASSERT_NE(null, nullptr);
    // Even 100 s do not complete this goal, so sleep has no time limit of its own and lasts until
    // the brain chooses something else.
    EXPECT_EQ(null->Update(100.0f), EAIGoalStatus::Active);

    struct
    {
        CAIGoalEvaluatorBase* evaluator;
        const CClass* action;
        const char* animation;
        float blendIn;
        float blendOut;
    } const cases[] = {
        {&GotoSleep, &Class_CWorldObjectAction_GotoSleep, "gotosleep", 0.0f, -1.0f},
        {&WakeUp, &Class_CWorldObjectAction_WakeUp, "wakeup", 0.0f, 0.2f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.animation);
        std::unique_ptr<CAIGoalBase> goal(c.evaluator->CreateGoal(*Brain));
        auto* perform = dynamic_cast<CAIGoal_PerformAction*>(goal.get());
        ASSERT_NE(perform, nullptr);
        // Both actions can be reached through the play-animation class, which gives access to the
        // animation and blend times. The exact class is checked separately by its record.
        auto* action = dynamic_cast<CWorldObjectAction_PlayAnimation*>(perform->GetAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(&action->GetClass(), c.action);
        EXPECT_EQ(action->GetObject(), Owner);
        EXPECT_STREQ(action->GetAnimation().c_str(), c.animation);
        EXPECT_EQ(action->GetBlendTime(), c.blendIn);
        EXPECT_EQ(action->GetBlendOutTime(), c.blendOut);
    }
}

TEST_F(SleepCycleTest, SettingsAreReadFromEveryChildAndAlwaysWrittenWhole)
{
    EXPECT_EQ(Written(GotoSleep), "<Goal>\r\n  <Settings ProximityThreshold=\"1000.000000\"/>\r\n</Goal>\r\n");
    EXPECT_EQ(Written(WakeUp), "<Goal>\r\n  <Settings ProximityThreshold=\"1000.000000\" RequiresPerception=\"true\"/>"
                               "\r\n</Goal>\r\n");

    // The settings are spread over two Settings children, and the second does not reset the
    // threshold to 1000 by leaving it out. The 7 comes after the 250, so it would win if children
    // of other names were read too.
    const auto element = Parse("<Goal><Scripting condition='Near'/><Settings ProximityThreshold='250'/>"
                               "<Other ProximityThreshold='7' RequiresPerception='true'/>"
                               "<Settings RequiresPerception='false'/></Goal>");
    GotoSleep.ReadFromXML(*element);
    WakeUp.ReadFromXML(*element);
    EXPECT_EQ(GotoSleep.ProximityThreshold, 250.0f);
    EXPECT_EQ(WakeUp.ProximityThreshold, 250.0f);
    EXPECT_FALSE(WakeUp.RequiresPerception);
    EXPECT_STREQ(WakeUp.Condition.c_str(), "Near");
    // What the element leaves out stays.
    WakeUp.ReadFromXML(*Parse("<Goal><Settings/></Goal>"));
    EXPECT_EQ(WakeUp.ProximityThreshold, 250.0f);
    EXPECT_FALSE(WakeUp.RequiresPerception);

    // All three settings differ from their defaults by now, so a duplicate that lost any of them
    // would write different text.
    std::unique_ptr<CObjectBase> copy(WakeUp.Duplicate());
    auto* duplicate = dynamic_cast<CAIGoalEvaluator_WakeUp*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Written(*duplicate), "<Goal>\r\n  <Scripting callback=\"\" condition=\"Near\"/>\r\n"
                                   "  <Settings ProximityThreshold=\"250.000000\" RequiresPerception=\"false\"/>\r\n"
                                   "</Goal>\r\n");
}

TEST_F(SleepCycleTest, AScriptConditionAnsweringFalseVetoesEachOfThemAndTheMeleeEvaluator)
{
    // A condition names a function in the script of the brain's owner, so this test needs an
    // object with a script component, and a brain and perception of its own.
    CWorldObject* scripted = NewObject("scripted");
    CaptureStdoutOf([&] {
        scripted->ReadFromXML(*Parse("<object class='CWorldObject'><object class='CObjectComponent_Script'>"
                                     "function No() return false end</object></object>"));
    });
    auto* brain = Attach(*scripted, new CObjectComponent_AIBrain(IdleGoalName("brain")));
    auto* perception = Attach(*scripted, new CObjectComponent_Perception(IdleGoalName("perception")));
    perception->AutoUpdate = false;
    CWorldObject* near = NewObject("near");
    // 50 units is within the melee reach of 120 and the wake-up threshold of 1000, so one object
    // serves both.
    near->SetPosition(scripted->GetPosition() + C3DVector(50, 0, 0));
    CObjectComponent_Perception::CPerceivedObject record;
    record.Object = near;
    perception->Players.push_back(record);
    // Wake-up looks at the players and melee at the enemies, so the record goes into both lists.
    perception->Enemies.push_back(record);
    // Go-to-sleep measures to player 0, who has to be beyond 1000 while the perceived object stays
    // near.
    Player->SetPosition(scripted->GetPosition() + C3DVector(5000, 0, 0));
    CAIGoalEvaluator_MeleeCombat melee(IdleGoalName("melee"));

    struct
    {
        CAIGoalEvaluatorBase* evaluator;
        bool sleeping;
    } const cases[] = {{&Sleep, true}, {&GotoSleep, false}, {&WakeUp, true}, {&melee, false}};
    // Each evaluator must first score 1 in this setup, so that the 0 after its condition names No
    // can come only from the script's answer.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.evaluator->GetClass().GetName().c_str());
        const CProperty_Bool sleeping(c.sleeping);
        brain->SetProperty(IdleGoalName("IsSleeping"), &sleeping);
        c.evaluator->Condition = "";
        EXPECT_EQ(c.evaluator->Evaluate(*brain), 1.0f);
        c.evaluator->Condition = "No";
        EXPECT_EQ(c.evaluator->Evaluate(*brain), 0.0f);
    }
}

TEST_F(SleepCycleTest, ABrainFallsAsleepStaysAsleepAndWakesAsThePlayerLeavesAndReturns)
{
    // The property has to exist as a boolean from the start, or none of the three sleep evaluators
    // would ever fire.
    SetSleeping(false);
    CaptureStdoutOf([&] {
        // Evaluators that fire together all score 1, and the one with the lower index wins. So
        // wake-up must come before sleep, which also fires while asleep, and idle must come last
        // because it always fires. Waking below 300 and falling asleep beyond 400 leaves a band in
        // which the current state holds.
        Brain->ReadFromXML(*Parse("<Component><Goals>"
                                  "<Goal index='0' class='CAIGoalEvaluator_WakeUp'>"
                                  "<Settings ProximityThreshold='300' RequiresPerception='false'/></Goal>"
                                  "<Goal index='1' class='CAIGoalEvaluator_Sleep'/>"
                                  "<Goal index='2' class='CAIGoalEvaluator_GotoSleep'>"
                                  "<Settings ProximityThreshold='400'/></Goal>"
                                  "<Goal index='3' class='CAIGoalEvaluator_Idle'/>"
                                  "</Goals></Component>"));
    });
    const auto& evaluators = Brain->GetEvaluators();
    ASSERT_EQ(evaluators.size(), 4u);
    // One frame: the brain picks and runs its goal, then the manager runs what was queued.
    auto frame = [&] {
        CaptureStdoutOf([&] {
            Brain->Update(0.1f);
            Manager->Update(0.1f);
        });
    };

    // Awake at 350: not beyond 400, and the other two need a sleeper, so only idle fires.
    PlacePlayer(C3DVector(350, 0, 0));
    frame();
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[3].get());

    PlacePlayer(C3DVector(0, 401, 0));
    frame();
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[2].get());
    // Without an animation the action ends at once and leaves its owner asleep.
    for (int i = 0; i < 5 && !IsSleeping(); ++i)
        frame();
    // The loop above gives up after five frames, so a brain that never falls asleep fails here and
    // does not hang the test.
    ASSERT_TRUE(IsSleeping());
    frame();
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[1].get());
    EXPECT_NE(dynamic_cast<CAIGoal_Null*>(Brain->GetCurrentGoal()), nullptr);

    // Between the two thresholds it sleeps on.
    PlacePlayer(C3DVector(0, 350, 0));
    frame();
    // At 350 the player is not within 300, and go-to-sleep needs a brain that is awake, so only
    // sleep fires.
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[1].get());

    // Now wake-up and sleep both fire, and wake-up wins by its lower index.
    PlacePlayer(C3DVector(0, 0, 299));
    frame();
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[0].get());
    for (int i = 0; i < 5 && IsSleeping(); ++i)
        frame();
    ASSERT_FALSE(IsSleeping());
    // Awake again with the player at 299, the brain has no reason to sleep and falls back to idle.
    frame();
    EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluators[3].get());
}
