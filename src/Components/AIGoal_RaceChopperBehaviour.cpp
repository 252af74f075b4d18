/*
 * Flies its owner towards a point above the race course and drops crates at random intervals.
 * OnActivate looks up the race, and Update then runs two countdowns: one passes the result of
 * GetTargetPosition to a single go-to sub-goal, the other calls DropPowerup. The sub-goals are
 * updated last. Calls out of this goal can destroy it, so the steps after them first check a weak
 * pointer to it.
 */
#include "Components/AIGoal_RaceChopperBehaviour.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/math/RandomFraction.h"

IMPLEMENT_OBJECT_CLASS(CAIGoal_RaceChopperBehaviour, &Class_CAIGoalBase)

const char* const CAIGoal_RaceChopperBehaviour::CrateTemplate = "~/environments/common/templates/powerupcrate.obx";

CAIGoal_RaceChopperBehaviour::CAIGoal_RaceChopperBehaviour(const CIndexedString& name)
    : CAIGoalBase(name), DropTimer(DrawDropTime())
{
}

CAIGoal_RaceChopperBehaviour::~CAIGoal_RaceChopperBehaviour() = default;

float CAIGoal_RaceChopperBehaviour::DrawDropTime()
{
    return MinDropTime + DropTimeSpread * RandomFraction();
}

void CAIGoal_RaceChopperBehaviour::OnActivate()
{
    CAIGoalBase::OnActivate();
    Race = CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
    Status = EAIGoalStatus::Active;
}

C3DVector CAIGoal_RaceChopperBehaviour::GetTargetPosition() const
{
    // The fallback when there is no race or checkpoint: the owner's own position, without the
    // hover height, so it does not climb further at each retarget.
    const C3DVector stay = OwnerObject ? OwnerObject->GetPosition() : C3DVector();
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (!race)
        return stay;
    // The followed racer's next checkpoint comes first, then the first checkpoint from the
    // settings, and 0 if there are no settings either.
    unsigned int id = 0;
    if (const CObjectComponent_CheckpointRacer* racer = race->GetRacerInPosition(FollowedPlace))
        id = racer->GetNextCheckpointID();
    else if (const CObjectComponent_CheckpointRaceSettings* settings = race->GetRaceSettings())
        id = static_cast<unsigned int>(settings->FirstCheckpointID);
    const CWorldObjectBase* checkpoint = race->GetCheckPoint(id);
    if (!checkpoint)
        return stay;
    C3DVector target = checkpoint->GetPosition();
    if (const CWorldObjectBase* next = race->GetNextCheckPoint(id))
    {
        // Height is left out so that the lead stays level. From a checkpoint at (0, 0, 20) to the
        // next at (30, 40, 90) the direction is (0.6, 0.8, 0), and the target's height is 20 plus
        // HoverHeight.
        const C3DVector across(next->GetPosition().X - target.X, next->GetPosition().Y - target.Y, 0.0f);
        // Checkpoints directly above one another give no level direction; the target then stays
        // over the current one.
        if (across.GetMagnitudeSquared() >= 1e-8f)
            target += across.GetUnitOrZero() * AheadDistance;
    }
    return C3DVector(target.X, target.Y, target.Z + HoverHeight);
}

EAIGoalStatus CAIGoal_RaceChopperBehaviour::Update(float dt)
{
    RetargetTimer -= dt;
    DropTimer -= dt;
    // The sub-goal, the crate's activation and the world are called out to: any may end this goal.
    const CWeakPointer<CAIGoal_RaceChopperBehaviour> self(this);
    if (RetargetTimer < 0.0f)
    {
        const C3DVector target = GetTargetPosition();
        // One flight goal is reused for every retarget; a new one is made only when the handle is
        // empty.
        if (!GotoGoal && Brain)
        {
            auto* flight = new CAIGoal_GotoPosition(Class_CAIGoal_GotoPosition.GetUniqueObjectName(), target);
            AddSubGoal(*flight);
            GotoGoal = flight;
        }
        if (CAIGoal_GotoPosition* flight = GotoGoal.Get())
            flight->SetTargetPosition(target);
        RetargetTimer = RetargetTime;
    }
    if (DropTimer < 0.0f)
    {
        // The timer is drawn again before the drop, because this goal's members may no longer
        // exist once DropPowerup returns.
        DropTimer = DrawDropTime();
        DropPowerup();
        if (!self)
            return EAIGoalStatus::Failed;
    }
    // The weak pointer is tested after the sub-goals have run and before Status is written, so a
    // goal destroyed by them is not touched.
    if (UpdateSubGoals(dt) == EAIGoalStatus::Failed && self)
        Status = EAIGoalStatus::Failed;
    return self ? Status : EAIGoalStatus::Failed;
}

void CAIGoal_RaceChopperBehaviour::DropPowerup()
{
    CWorld* world = Brain && Brain->GetOwner() ? Brain->GetOwner()->GetWorld() : nullptr;
    if (!world)
        return;
    const CSmartPointer<CResourceObject_ObjectTemplate> crateTemplate(
        CResourceObject_ObjectTemplate::LoadFromPath(CString(CrateTemplate)));
    CWorldObjectBase* crate = CWorldObjectBase::CreateWorldObjectFromTemplate(crateTemplate.Get());
    if (!crate)
        return;
    // Copied before the crate joins the world, since its activation may take away the brain or its
    // owner.
    const C3DVector where = Brain->GetOwner()->GetPosition();
    const CWeakPointer<CWorldObjectBase> made(crate);
    const CWeakPointer<CAIGoal_RaceChopperBehaviour> self(this);
    world->AddObject(*crate, true);
    // Either the goal or the crate may be gone after activation; the lines below need both.
    if (!self || !made)
        return;
    made->SetPosition(where);
    DroppedCrate = made.Get();
}
