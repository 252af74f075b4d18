#pragma once
// Chooses its input by the owner's horizontal speed: input i while the speed is at least the threshold of input i - 1
// and below its own ("speedthreshold" "max" in each "Input"). Without an owner, a physics component or thresholds,
// input 0.

#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

#include <vector>

class CAnimationSource_BlendBySpeed : public CAnimationSource_SingleActiveBlendList,
                                      public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendBySpeed(const CIndexedString& name) : CAnimationSource_SingleActiveBlendList(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The weights move towards the input chosen so far; the new choice shows from the next update.
    void Update(float dt) override;

    // Distance units per second, one per input.
    std::vector<float>& GetSpeedThresholds() { return SpeedThresholds; }

private:
    std::vector<float> SpeedThresholds{10.0f, 350.0f};
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendBySpeed)
