#pragma once
// What the skeletal and the 2D speed selectors share: a threshold per input, read from and written to the inputs'
// "speedthreshold" elements after the list's own, the world object whose horizontal speed chooses, and the choice.
// List is the node's blend list; the node keeps its own update (when the choice shows differs between the trees).

#include "framework/graphics/Animation/AnimationInputChoice.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

#include <vector>

template <class List> class TAnimationSpeedChoice : public List, public CAnimationSource_WorldObjectReader
{
public:
    explicit TAnimationSpeedChoice(const CIndexedString& name) : List(name) {}

    void ReadFromXML(const CXmlElement& element) override
    {
        List::ReadFromXML(element);
        CAnimationInputChoice::ReadSpeedThresholds(element, SpeedThresholds);
    }
    void WriteToXML(CXmlElement& element, bool full) const override
    {
        List::WriteToXML(element, full);
        CAnimationInputChoice::WriteSpeedThresholds(element, SpeedThresholds);
    }

    // Distance units per second, one per input.
    std::vector<float>& GetSpeedThresholds() { return SpeedThresholds; }

protected:
    // The input the owner's speed chooses now (-1: none).
    int ChooseBySpeed() { return CAnimationInputChoice::BySpeed(GetWorldObject(), SpeedThresholds, this->GetNumInputs()); }

private:
    std::vector<float> SpeedThresholds{10.0f, 350.0f};
};
