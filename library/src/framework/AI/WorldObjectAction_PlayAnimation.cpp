/*
 * Plays a named animation on the owner's animation player and ties the action's life to it.
 * Activate registers the action as a listener and starts the sequence; the player later reports
 * the end through OnAnimationSequenceEnd, which sets the finished flag. Update covers a player
 * that vanishes before reporting, and Cancel stops the sequence early. Listened remembers which
 * player holds the registration, so that Deactivate or the destructor can withdraw it from that
 * same player.
 */
#include "framework/AI/WorldObjectAction_PlayAnimation.h"

#include "framework/AI/WorldObjectAction_GotoSleep.h"
#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/AI/WorldObjectAction_Land.h"
#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/WorldObjectAction_Roll.h"
#include "framework/AI/WorldObjectAction_SelfDestruct.h"
#include "framework/AI/WorldObjectAction_Shoot.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/WorldObjectAction_StopFire.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"
#include "framework/AI/WorldObjectAction_WakeUp.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

// The class records of the whole action family live here, in the one unit every member links in, so each is
// registered at start-up. Every action is named from the plain object counter, whatever its class.
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_PlayAnimation, &Class_CWorldObjectAction,
                              return new CWorldObjectAction_PlayAnimation();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_TakeHit, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_TakeHit();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_TakeHitAndDie, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_TakeHitAndDie();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_Land, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_Land();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_Roll, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_Roll();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_Jump, &Class_CWorldObjectAction,
                              return new CWorldObjectAction_Jump();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_GotoSleep, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_GotoSleep();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_WakeUp, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_WakeUp();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_SelfDestruct, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_SelfDestruct();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_MeleeAttack, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_MeleeAttack();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_Shoot, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_Shoot();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_StartFire, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_StartFire();)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObjectAction_StopFire, &Class_CWorldObjectAction_PlayAnimation,
                              return new CWorldObjectAction_StopFire();)

CWorldObjectAction_PlayAnimation::CWorldObjectAction_PlayAnimation() = default;

// Leaves the action without an owner; SetObject has to come before Activate, which otherwise plays
// nothing.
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

// The player is handed a reference to this action as its listener, so the registration must be
// withdrawn before the action's memory goes.
CWorldObjectAction_PlayAnimation::~CWorldObjectAction_PlayAnimation()
{
    StopListening();
}

CInterface_SimpleAnimationPlayer* CWorldObjectAction_PlayAnimation::ListenedPlayer() const
{
    // The player may go before the action (components die one by one with their owner).
    return dynamic_cast<CInterface_SimpleAnimationPlayer*>(Listened.Get());
}

// Can be called repeatedly: once Listened is cleared, further calls find no player and do nothing.
// Deactivate followed by the destructor relies on this.
void CWorldObjectAction_PlayAnimation::StopListening()
{
    if (CInterface_SimpleAnimationPlayer* player = ListenedPlayer())
        player->UnRegisterAnimationEventListener(*this);
    Listened = nullptr;
}

// Asks the action manager for its player at the time of the call, which need not be the one
// registered with; ListenedPlayer gives that one.
CInterface_SimpleAnimationPlayer* CWorldObjectAction_PlayAnimation::FindPlayer() const
{
    CWorldObjectBase* object = Object.Get();
    CObjectComponent_ActionManager* manager = object ? object->GetActionManagerComponent() : nullptr;
    return manager ? manager->GetAnimationPlayer() : nullptr;
}

void CWorldObjectAction_PlayAnimation::Activate()
{
    CWorldObjectAction::Activate();
    // Cleared first so that a repeated activation does not keep the result of an earlier one.
    Started = false;
    if (!Object.Get())
        return;
    if (CInterface_SimpleAnimationPlayer* player = FindPlayer())
    {
        // Drops a registration left from an earlier activation, so the action is not listed twice
        // or left with a player it no longer uses.
        StopListening();
        player->RegisterAnimationEventListener(*this);
        // Set before playback starts, because the player calls its listeners during the play call
        // and a cancel or release from there must find the player.
        Listened = dynamic_cast<CObjectComponentBase*>(player);
        // The player tells its listeners of the begin (and, with nothing to play it on, of the end) meanwhile.
        Started = player->PlayAnimSequenceVariation(Animation, Loop, BlendInTime, BlendOutTime);
    }
    // Covers both a missing player and a refused animation. Returning here also skips the stop
    // below, so an action that played nothing leaves the object's velocity alone. With
    // FinishIfNotPlayed off, the action goes on without an animation.
    if (!Started && FinishIfNotPlayed)
    {
        // Cancel is virtual, so a subclass's own cancel work runs too; SetFinished then guarantees
        // the flag whatever that override does.
        Cancel();
        SetFinished();
        return;
    }
    // Looked up again because the player's callbacks may have removed the object.
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = StopOnActivation && object ? object->GetPhysicsComponent() : nullptr)
        physics->SetVelocity(C3DVector::ZeroVector);
}

// The base call releases input and brain and tells the listeners; the registration with the player
// is withdrawn after that.
void CWorldObjectAction_PlayAnimation::Deactivate()
{
    CWorldObjectAction::Deactivate();
    StopListening();
}

void CWorldObjectAction_PlayAnimation::Update(float dt)
{
    CWorldObjectAction::Update(dt);
    // Once the player is gone no end event can arrive, so the action would wait for it without
    // end. Started limits this to actions that did begin playing.
    if (Started && Object.Get() && !ListenedPlayer())
        SetFinished();
}

void CWorldObjectAction_PlayAnimation::Cancel()
{
    CancelPlayback();
}

void CWorldObjectAction_PlayAnimation::CancelPlayback()
{
    // Does nothing without an owner, so the finished flag stays as it was.
    if (!Object.Get())
        return;
    CInterface_SimpleAnimationPlayer* player = ListenedPlayer();
    // Stops the sequence only if this action started it; otherwise the player may be busy with
    // another one. Stopping can call OnAnimationSequenceEnd, which is why the flag is tested
    // afterwards.
    if (player && Started)
        player->StopCurrentAnimSequence();
    // A player with nothing left to stop reports no end: the action must not run on for ever.
    if (!GetFinishedFlag())
        SetFinished();
}

void CWorldObjectAction_PlayAnimation::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    (void)sequence;
    // Only raises the flag. Unregistering is left to Deactivate, so the player's listener list is
    // not changed from here while the player is calling its listeners.
    SetFinished();
}

// Reads the progress of whatever sequence the manager's player is on now, without checking that
// this action started it. Gives 0 when the owner or the player is missing.
float CWorldObjectAction_PlayAnimation::GetPercentageComplete() const
{
    CInterface_SimpleAnimationPlayer* player = Object.Get() ? FindPlayer() : nullptr;
    return player ? player->GetCurrentAnimSequencePlaybackPercentage() : 0.0f;
}
