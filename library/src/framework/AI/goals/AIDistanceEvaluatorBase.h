#pragma once
// What the evaluators that keep their owner a distance away from someone read from their "Goal" entry alike: that
// distance, whose negative default each of them takes in its own way.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIDistanceEvaluatorBase : public CAIGoalEvaluatorBase
{
public:
    // The base's part, then "distance", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing "distance" keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;

    float Distance = -1.0f;

protected:
    explicit CAIDistanceEvaluatorBase(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}
};
