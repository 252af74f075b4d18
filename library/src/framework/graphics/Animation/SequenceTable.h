#pragma once
// The sequences of an animation set (skeletal or 2D), held and found by sequence name, and filed a second time under
// their base name so that the variations of one base name can be listed together.

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

#include <iterator>
#include <map>

template <class Sequence>
class TSequenceTable
{
public:
    using CSequenceMap = std::map<CIndexedString, CSmartPointer<Sequence>>;

    // Files the sequence under its name and under baseName; false, filing nothing, when the name is taken already.
    bool Add(Sequence& sequence, const CIndexedString& baseName)
    {
        const CIndexedString& name = sequence.GetSequenceName();
        if (Find(name))
            return false;
        Sequences[name] = &sequence;
        Variations[baseName][name] = &sequence;
        return true;
    }
    // Null when no sequence has exactly that name.
    Sequence* Find(const CIndexedString& name) const
    {
        auto found = Sequences.find(name);
        return found == Sequences.end() ? nullptr : found->second.Get();
    }
    // In the order of the names; null from the count on.
    Sequence* At(unsigned int index) const
    {
        if (index >= Sequences.size())
            return nullptr;
        auto at = Sequences.begin();
        std::advance(at, index);
        return at->second.Get();
    }
    unsigned int GetCount() const { return static_cast<unsigned int>(Sequences.size()); }
    // Null when nothing is filed under the base name.
    const CSequenceMap* FindVariations(const CIndexedString& baseName) const
    {
        auto found = Variations.find(baseName);
        return found == Variations.end() ? nullptr : &found->second;
    }

private:
    CSequenceMap Sequences;
    std::map<CIndexedString, CSequenceMap> Variations;
};
