#pragma once
// The race chopper's one behaviour: it hovers ahead of the racer it follows (the leader), 600 units past the
// checkpoint that racer heads for, toward the one after, and 200 up, flying there through a go-to sub-goal whose
// target it refreshes every four seconds. Whenever its drop timer runs out it drops a power-up crate below itself.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CAIGoal_GotoPosition;
class CGameComponent_CheckPointRace;
class CWorldObjectBase;

class CAIGoal_RaceChopperBehaviour : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float RetargetTime = 4.0f;
    static constexpr float AheadDistance = 600.0f;
    static constexpr float HoverHeight = 200.0f;
    // A drop every MinDropTime to MinDropTime + DropTimeSpread seconds.
    static constexpr float MinDropTime = 25.0f;
    static constexpr float DropTimeSpread = 10.0f;
    static const char* const CrateTemplate;

    // Draws the first drop time.
    explicit CAIGoal_RaceChopperBehaviour(const CIndexedString& name);
    ~CAIGoal_RaceChopperBehaviour() override;

    bool IsRunnable() const override { return true; }
    // Takes the race.
    void OnActivate() override;
    // Retargets when due, drops a crate when due and flies; a failed flight fails the goal, so the brain makes a new
    // one.
    EAIGoalStatus Update(float dt) override;
    void OnExit() override {}

    // Where to hover now; the owner's own position without a race or a checkpoint to head for.
    C3DVector GetTargetPosition() const;
    // A power-up crate at the owner's position in the brain's world.
    void DropPowerup();

    float GetRetargetTimer() const { return RetargetTimer; }
    float GetDropTimer() const { return DropTimer; }
    CAIGoal_GotoPosition* GetGotoGoal() const { return GotoGoal.Get(); }
    CWorldObjectBase* GetDroppedCrate() const { return DroppedCrate.Get(); }
    unsigned int FollowedPlace = 0;

private:
    static float DrawDropTime();

    float RetargetTimer = 0.0f;
    float DropTimer = 0.0f;
    CWeakPointer<CGameComponent_CheckPointRace> Race;
    CWeakPointer<CAIGoal_GotoPosition> GotoGoal;
    CWeakPointer<CWorldObjectBase> DroppedCrate;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_RaceChopperBehaviour)
