#pragma once
// The skeletal animation clips of one file, found by their sequence names. Names that differ only in trailing digits
// (attack1, attack2) are variations of one base name (attack) and are filed under it as well.

#include "framework/core/ResourceObject.h"
#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/SequenceTable.h"

#include <map>
#include <vector>

class CResourceObject_AnimationSet : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    CResourceObject_AnimationSet() : CResourceObject(CString::EmptyString) {}
    explicit CResourceObject_AnimationSet(const CString& resourceName) : CResourceObject(resourceName) {}

    // Files the sequence under its sequence name and its base name. A name already filed is refused with a log line;
    // the set then keeps nothing of the sequence.
    void AddSequence(CAnimationSequence& sequence);
    // Takes out whatever is filed under the sequence's name.
    void RemoveSequence(CAnimationSequence& sequence);
    // Null when no sequence has exactly that name.
    CAnimationSequence* FindSequence(const CIndexedString& name) const;
    // Entry n mod count of the base name's sequences, in CIndexedString order; null when the base name has none.
    CAnimationSequence* FindSequenceVariation(const CIndexedString& baseName, unsigned int n) const;
    // The same with n drawn from the C library's generator (0 .. 1000).
    CAnimationSequence* FindRandomSequenceVariation(const CIndexedString& baseName) const;
    // In the order of the names (CIndexedString's order); null from the count on.
    CAnimationSequence* GetSequence(unsigned int index) const;
    unsigned int GetNumSequences() const { return Sequences.GetCount(); }
    // Every sequence name in that order, in place of what names held.
    void GetSequenceNames(std::vector<CIndexedString>& names) const { Sequences.GetNames(names); }
    // The sequences filed under the base name, by name; null when there are none.
    const TSequenceTable<CAnimationSequence>::CSequenceMap* FindVariations(const CIndexedString& baseName) const
    {
        return Sequences.FindVariations(baseName);
    }
    // The name without its trailing digits, interned without a number; empty when nothing else is left.
    static CIndexedString GetSequenceBaseName(const CIndexedString& name);

    // Every sequence, in name order, meets the skeleton.
    void SetupForSkeleton(const CSkeletalMesh_Pose& pose);

    // The resource's lines and "Sequences: <count> ".
    void GetDebugText(std::vector<CString>& lines) const override;
    bool WriteToFile(const CFile& file) const override;

private:
    TSequenceTable<CAnimationSequence> Sequences;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AnimationSet)
