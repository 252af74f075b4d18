#pragma once
// The animation sets one tree finds its sequences in, bottom first. The set added last is asked first, so a set pushed
// on top (an equipped item's) overrides sequences of the same name below it. The stack keeps its sets alive and takes
// a set as often as it is pushed; its tree checks ContainsAnimationSet first. Set and Sequence are the set and
// sequence kinds (skeletal or 2D).

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

#include <cstddef>
#include <vector>

template <class Set, class Sequence>
class TAnimationSetStack
{
public:
    // On top.
    void AddAnimationSet(Set& set) { AnimationSets.emplace_back(&set); }
    // The topmost entry holding the set, only that one; the entries above move down. Nothing when it is absent.
    void RemoveAnimationSet(Set& set)
    {
        for (size_t i = AnimationSets.size(); i-- > 0;)
            if (AnimationSets[i].Get() == &set)
            {
                // Held until the entry is gone: the stack may be its last owner, and the caller's reference with it.
                const CSmartPointer<Set> hold = AnimationSets[i];
                AnimationSets.erase(AnimationSets.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    bool ContainsAnimationSet(const Set& set) const
    {
        for (const CSmartPointer<Set>& held : AnimationSets)
            if (held.Get() == &set)
                return true;
        return false;
    }
    // From the top down, the first set's sequence of exactly that name (interned, no number); null when none has it.
    Sequence* FindSequence(const CString& name) const
    {
        return FindSequence(CIndexedString(name, CIndexedString::NoNumber));
    }
    Sequence* FindSequence(const CIndexedString& name) const
    {
        for (size_t i = AnimationSets.size(); i-- > 0;)
            if (const Set* set = AnimationSets[i].Get())
                if (Sequence* sequence = set->FindSequence(name))
                    return sequence;
        return nullptr;
    }
    // The same walk for a variation of the base name, each set asked drawing its own random number.
    Sequence* FindSequenceVariation(const CString& baseName) const
    {
        const CIndexedString base(baseName, CIndexedString::NoNumber);
        for (size_t i = AnimationSets.size(); i-- > 0;)
            if (const Set* set = AnimationSets[i].Get())
                if (Sequence* sequence = set->FindRandomSequenceVariation(base))
                    return sequence;
        return nullptr;
    }

    unsigned int GetNumAnimationSets() const { return static_cast<unsigned int>(AnimationSets.size()); }
    // Bottom first; null past the top.
    Set* GetAnimationSet(unsigned int index) const
    {
        return index < AnimationSets.size() ? AnimationSets[index].Get() : nullptr;
    }

private:
    std::vector<CSmartPointer<Set>> AnimationSets;
};

// The skeletal tree's stack.
class CAnimationSetStack : public TAnimationSetStack<CResourceObject_AnimationSet, CAnimationSequence>
{
};
