#pragma once
// Chooses its input by the owner's horizontal speed: input i while the speed is at least the threshold of input i - 1
// and below its own ("speedthreshold" "max" in each "Input"). Without an owner, a physics component or thresholds,
// input 0.

#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSpeedChoice.h"

class CAnimationSource_BlendBySpeed : public TAnimationSpeedChoice<CAnimationSource_SingleActiveBlendList>
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendBySpeed(const CIndexedString& name) : TAnimationSpeedChoice(name) {}

    // The weights move towards the input chosen so far; the new choice shows from the next update.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendBySpeed)
