#pragma once
// Chooses its input by the owner's horizontal speed: input i while the speed is at least the threshold of input i - 1
// and below its own ("speedthreshold" "max" in each "Input"), capped at the last input. Without an owner, a physics
// component or thresholds, input 0. The choice shows in the same frame's pose.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

#include <vector>

class C2DAnimationSource_BlendBySpeed : public C2DAnimationSource_BlendList, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendBySpeed(const CIndexedString& name) : C2DAnimationSource_BlendList(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Updates the inputs, then chooses.
    void Update(float dt) override;

    // Distance units per second, one per input.
    std::vector<float>& GetSpeedThresholds() { return SpeedThresholds; }

private:
    std::vector<float> SpeedThresholds{10.0f, 350.0f};
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendBySpeed)
