#pragma once
// The 2D animation sequences of one file, found by their sequence names. Names that differ only in trailing digits
// (walk1, walk2) are variations of one base name (walk) and are filed under it as well.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/Animation/SequenceTable.h"

#include <map>
#include <vector>

class CResourceObject_2DAnimationSet : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    CResourceObject_2DAnimationSet() : CResourceObject(CString::EmptyString) {}
    explicit CResourceObject_2DAnimationSet(const CString& resourceName) : CResourceObject(resourceName) {}

    // Files the sequence under its sequence name and its base name, holding it. A name already filed is refused with
    // a log line and the set keeps nothing of the sequence.
    void AddSequence(C2DAnimationSequence& sequence);
    // Takes out whatever is filed under the sequence's name; its base name stays, maybe with no variations left.
    void RemoveSequence(C2DAnimationSequence& sequence);
    // Null when no sequence has exactly that name.
    C2DAnimationSequence* FindSequence(const CIndexedString& name) const;
    // Entry n mod count of the base name's sequences, in CIndexedString order; null when the base name has none.
    C2DAnimationSequence* FindSequenceVariation(const CIndexedString& baseName, unsigned int n) const;
    // The same with n drawn from the C library's generator (0 .. 1000).
    C2DAnimationSequence* FindRandomSequenceVariation(const CIndexedString& baseName) const;
    // In the order of the names (CIndexedString's order); null from the count on.
    C2DAnimationSequence* GetSequence(unsigned int index) const;
    unsigned int GetNumSequences() const { return Sequences.GetCount(); }
    // Every sequence name in that order, in place of what names held.
    void GetSequenceNames(std::vector<CIndexedString>& names) const { Sequences.GetNames(names); }
    // The variations filed under a base name; null when there are none.
    const std::map<CIndexedString, CSmartPointer<C2DAnimationSequence>>* FindVariations(
        const CIndexedString& base) const;
    // The name without its trailing digits, interned without a number; empty when nothing else is left.
    static CIndexedString GetSequenceBaseName(const CIndexedString& name);

    // The resource's lines and "Sequences: <count> ".
    void GetDebugText(std::vector<CString>& lines) const override;
    bool WriteToFile(const CFile& file) const override;

private:
    TSequenceTable<C2DAnimationSequence> Sequences;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DAnimationSet)
