#include "framework/AI/WorldObjectAction_PlayAnimation.h"

#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

// The class records of the action family are built by the central registration unit.

CWorldObjectAction_PlayAnimation::CWorldObjectAction_PlayAnimation() = default;

CWorldObjectAction_PlayAnimation::CWorldObjectAction_PlayAnimation(const CString& animation, bool loop,
                                                                   float blendInTime, float blendOutTime,
                                                                   bool finishIfNotPlayed, bool stopOnActivation)
    : Animation(animation), BlendInTime(blendInTime), BlendOutTime(blendOutTime), FinishIfNotPlayed(finishIfNotPlayed),
      StopOnActivation(stopOnActivation), Loop(loop)
{
}

CWorldObjectAction_PlayAnimation::CWorldObjectAction_PlayAnimation(CWorldObjectBase& object, const CString& animation,
                                                                   bool loop, float blendInTime, float blendOutTime,
                                                                   bool finishIfNotPlayed, bool stopOnActivation)
    : CWorldObjectAction(object), Animation(animation), BlendInTime(blendInTime), BlendOutTime(blendOutTime),
      FinishIfNotPlayed(finishIfNotPlayed), StopOnActivation(stopOnActivation), Loop(loop)
{
}

CWorldObjectAction_PlayAnimation::~CWorldObjectAction_PlayAnimation()
{
    // Looked up afresh: the player may have gone before the action (components die one by one with their owner).
    if (CInterface_SimpleAnimationPlayer* player = Listening ? FindPlayer() : nullptr)
        player->UnRegisterAnimationEventListener(*this);
}

CInterface_SimpleAnimationPlayer* CWorldObjectAction_PlayAnimation::FindPlayer() const
{
    CWorldObjectBase* object = Object.Get();
    CObjectComponent_ActionManager* manager = object ? object->GetActionManagerComponent() : nullptr;
    return manager ? manager->GetAnimationPlayer() : nullptr;
}

void CWorldObjectAction_PlayAnimation::Activate()
{
    CWorldObjectAction::Activate();
    Started = false;
    if (!Object.Get())
        return;
    if (CInterface_SimpleAnimationPlayer* player = FindPlayer())
    {
        player->RegisterAnimationEventListener(*this);
        Listening = true;
        // The player tells its listeners of the begin (and, with nothing to play it on, of the end) meanwhile.
        Started = player->PlayAnimSequenceVariation(Animation, Loop, BlendInTime, BlendOutTime);
    }
    if (!Started && FinishIfNotPlayed)
    {
        Cancel();
        SetFinished();
        return;
    }
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = StopOnActivation && object ? object->GetPhysicsComponent() : nullptr)
        physics->SetVelocity(C3DVector::ZeroVector);
}

void CWorldObjectAction_PlayAnimation::Deactivate()
{
    CWorldObjectAction::Deactivate();
    if (CInterface_SimpleAnimationPlayer* player = Listening ? FindPlayer() : nullptr)
    {
        player->UnRegisterAnimationEventListener(*this);
        Listening = false;
    }
}

void CWorldObjectAction_PlayAnimation::Cancel()
{
    CancelPlayback();
}

void CWorldObjectAction_PlayAnimation::CancelPlayback()
{
    if (!Object.Get())
        return;
    CInterface_SimpleAnimationPlayer* player = FindPlayer();
    if (player && Started)
        player->StopCurrentAnimSequence();
    // A player with nothing left to stop reports no end: the action must not run on for ever.
    if (!GetFinishedFlag())
        SetFinished();
}

void CWorldObjectAction_PlayAnimation::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    (void)sequence;
    SetFinished();
}

float CWorldObjectAction_PlayAnimation::GetPercentageComplete() const
{
    CInterface_SimpleAnimationPlayer* player = Object.Get() ? FindPlayer() : nullptr;
    return player ? player->GetCurrentAnimSequencePlaybackPercentage() : 0.0f;
}
