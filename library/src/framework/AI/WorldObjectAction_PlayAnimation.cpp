#include "framework/AI/WorldObjectAction_PlayAnimation.h"

#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

CWorldObjectAction_PlayAnimation::CWorldObjectAction_PlayAnimation(CWorldObjectBase& object, const CString& animation,
                                                                   bool flag, float blendTime, float customEventOffset,
                                                                   bool cancelWhenUnplayable, bool stopMotion)
    : CWorldObjectAction(object), Animation(animation), Flag(flag), BlendTime(blendTime),
      CustomEventOffset(customEventOffset), CancelWhenUnplayable(cancelWhenUnplayable), StopMotion(stopMotion)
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
    CInterface_SimpleAnimationPlayer* player = FindPlayer();
    if (player)
    {
        player->RegisterAnimationEventListener(*this);
        Listening = true;
    }
    const bool played = player && player->PlayAnimSequenceVariation(Animation, Flag, BlendTime, CustomEventOffset);
    Played = played;
    if (!played && CancelWhenUnplayable)
        Cancel();
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = StopMotion && object ? object->GetPhysicsComponent() : nullptr)
        physics->SetVelocity(C3DVector::ZeroVector);
}

bool CWorldObjectAction_PlayAnimation::IsFinished() const
{
    if (GetFinishedFlag())
        return true;
    if (!Played)
        return false;
    const CInterface_SimpleAnimationPlayer* player = FindPlayer();
    return !player || !player->IsAnimSequencePlaying();
}
