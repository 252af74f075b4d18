#pragma once
// The sequences of an animation set (skeletal or 2D), held and found by sequence name, and filed a second time under
// their base name so that the variations of one base name can be listed together.

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

#include <iterator>
#include <map>
#include <vector>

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
    // Takes the sequence's name out of the table, its base name's entry with it; a base name left without
    // sequences stays, empty. The sequence may go with its last entry.
    void Remove(const Sequence& sequence, const CIndexedString& baseName)
    {
        const CIndexedString name = sequence.GetSequenceName();
        Sequences.erase(name);
        auto variations = Variations.find(baseName);
        if (variations != Variations.end())
            variations->second.erase(name);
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

    // Entry n mod count of the base name's sequences, in the order of their names; null when it has none.
    Sequence* FindVariation(const CIndexedString& baseName, unsigned int n) const
    {
        const CSequenceMap* variations = FindVariations(baseName);
        if (!variations || variations->empty())
            return nullptr;
        auto at = variations->begin();
        std::advance(at, n % variations->size());
        return at->second.Get();
    }
    // Every name, in order, in place of what names held.
    void GetNames(std::vector<CIndexedString>& names) const
    {
        names.clear();
        for (const auto& entry : Sequences)
            names.push_back(entry.first);
    }
    const CSequenceMap& GetSequences() const { return Sequences; }

private:
    CSequenceMap Sequences;
    std::map<CIndexedString, CSequenceMap> Variations;
};
