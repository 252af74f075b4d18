#pragma once
// The 2D animation sequences of one file, found by their sequence names. Names that differ only in trailing digits
// (walk1, walk2) are variations of one base name (walk) and are filed under it as well.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/Animation/SequenceTable.h"

#include <map>

class CResourceObject_2DAnimationSet : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_2DAnimationSet(const CString& resourceName) : CResourceObject(resourceName) {}

    // Files the sequence under its sequence name and its base name, holding it. A name already filed is refused with
    // a log line and the set keeps nothing of the sequence.
    void AddSequence(C2DAnimationSequence& sequence);
    // Null when no sequence has exactly that name.
    C2DAnimationSequence* FindSequence(const CIndexedString& name) const;
    // In the order of the names (CIndexedString's order); null from the count on.
    C2DAnimationSequence* GetSequence(unsigned int index) const;
    unsigned int GetNumSequences() const { return Sequences.GetCount(); }
    // The variations filed under a base name; null when there are none.
    const std::map<CIndexedString, CSmartPointer<C2DAnimationSequence>>* FindVariations(
        const CIndexedString& base) const;

    bool WriteToFile(const CFile& file) const override;

private:
    TSequenceTable<C2DAnimationSequence> Sequences;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DAnimationSet)
