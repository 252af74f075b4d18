#pragma once
// Chooses its input by the owner's horizontal speed: input i while the speed is at least the threshold of input i - 1
// and below its own ("speedthreshold" "max" in each "Input"), capped at the last input. Without an owner, a physics
// component or thresholds, input 0. The choice shows in the same frame's pose.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSpeedChoice.h"

class C2DAnimationSource_BlendBySpeed : public TAnimationSpeedChoice<C2DAnimationSource_BlendList>
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendBySpeed(const CIndexedString& name) : TAnimationSpeedChoice(name) {}

    // Updates the inputs, then chooses.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendBySpeed)
