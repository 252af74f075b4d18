#pragma once
// Plays one animation sequence on the object's animation player (its action manager's) while it is the running
// action, and finishes when the player reports that the sequence ended. The biped and weapon actions build on it.

#include "framework/AI/WorldObjectAction.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"

class CInterface_SimpleAnimationPlayer;
class CObjectComponentBase;

class CWorldObjectAction_PlayAnimation : public CWorldObjectAction, public CAnimationSequenceEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: no owner, no animation, the default settings.
    CWorldObjectAction_PlayAnimation();
    // A negative blend-out time means the blend-in time. finishIfNotPlayed: the action ends at once when the
    // sequence cannot start; stopOnActivation: the object's physics velocity is zeroed when it starts.
    CWorldObjectAction_PlayAnimation(CWorldObjectBase& object, const CString& animation, bool loop, float blendInTime,
                                     float blendOutTime, bool finishIfNotPlayed, bool stopOnActivation);
    // Leaves the player it registered with, when that player is still there.
    ~CWorldObjectAction_PlayAnimation() override;

    CString GetDebugText() const override { return CString("PlayAnimation"); }
    // Listens to the player and plays the animation on it; ends itself when it cannot play and the setting says so.
    void Activate() override;
    // Tells the listeners, then stops listening to the player.
    void Deactivate() override;
    // A started sequence whose player has gone can never be reported ended: the action ends then.
    void Update(float dt) override;
    bool IsFinished() const override { return GetFinishedFlag(); }
    // Stops the sequence this action started; the player's report of its end finishes the action.
    void Cancel() override;
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;

    // The played fraction (0 to 1) of the player's current sequence; 0 without owner or player.
    float GetPercentageComplete() const;

    const CString& GetAnimation() const { return Animation; }
    float GetBlendTime() const { return BlendInTime; }
    float GetBlendOutTime() const { return BlendOutTime; }
    bool IsLooping() const { return Loop; }
    bool GetCancelWhenUnplayable() const { return FinishIfNotPlayed; }
    bool GetStopMotion() const { return StopOnActivation; }
    bool HasStarted() const { return Started; }

protected:
    // For the factories of the members: no owner.
    CWorldObjectAction_PlayAnimation(const CString& animation, bool loop, float blendInTime, float blendOutTime,
                                     bool finishIfNotPlayed, bool stopOnActivation);
    CInterface_SimpleAnimationPlayer* FindPlayer() const;
    // The player this action registered with, while it exists.
    CInterface_SimpleAnimationPlayer* ListenedPlayer() const;
    void StopListening();
    // Cancel of this class, for members whose own rules end them.
    void CancelPlayback();

private:
    CString Animation;
    float BlendInTime = 0.5f;
    float BlendOutTime = -1.0f;
    bool FinishIfNotPlayed = true;
    bool StopOnActivation = true;
    bool Started = false;
    bool Loop = false;
    CWeakPointer<CObjectComponentBase> Listened;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_PlayAnimation)
