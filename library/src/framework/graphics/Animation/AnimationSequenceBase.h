#pragma once
// What skeletal and 2D sequences share: the name a set files the sequence under (not its object name) and its length.

#include "framework/core/ObjectBase.h"

class CAnimationSequenceBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSequenceBase(const CIndexedString& name) : CObjectBase(name) {}

    const CIndexedString& GetSequenceName() const { return SequenceName; }
    void SetSequenceName(const CIndexedString& name) { SequenceName = name; }
    // Seconds.
    float GetTotalLength() const { return TotalLength; }

protected:
    float TotalLength = 0.0f;
    CIndexedString SequenceName;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSequenceBase)
