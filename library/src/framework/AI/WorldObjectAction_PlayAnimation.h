#pragma once
// Plays one animation on the object's animation player while it is the active action.

#include "framework/AI/WorldObjectAction.h"
#include "framework/core/BaseString.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"

class CInterface_SimpleAnimationPlayer;

class CWorldObjectAction_PlayAnimation : public CWorldObjectAction, public CAnimationSequenceEventListener
{
public:
    CWorldObjectAction_PlayAnimation(CWorldObjectBase& object, const CString& animation, bool flag, float blendTime,
                                     float customEventOffset, bool cancelWhenUnplayable, bool stopMotion);
    // Stops listening to the player it registered with, when that player is still there.
    ~CWorldObjectAction_PlayAnimation() override;

    // Listens to the player and plays the animation on it; cancels itself when it cannot play and the flag says so.
    void Activate() override;
    // Cancelled, or the sequence it played has ended.
    bool IsFinished() const override;
    CString GetDebugText() const override { return CString("PlayAnimation"); }

    const CString& GetAnimation() const { return Animation; }
    float GetBlendTime() const { return BlendTime; }
    float GetCustomEventOffset() const { return CustomEventOffset; }
    bool GetStopMotion() const { return StopMotion; }
    bool IsLooping() const { return Flag; }
    bool GetCancelWhenUnplayable() const { return CancelWhenUnplayable; }

private:
    CInterface_SimpleAnimationPlayer* FindPlayer() const;

    CString Animation;
    bool Flag;
    float BlendTime;
    float CustomEventOffset;
    bool CancelWhenUnplayable;
    bool StopMotion;
    bool Listening = false;
    bool Played = false;
};
