#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"

#include <iterator>

void CResourceObject_2DAnimationSet::AddSequence(C2DAnimationSequence& sequence)
{
    const CIndexedString& name = sequence.GetSequenceName();
    if (FindSequence(name))
    {
        CPlatformServices::OutputDebugLog(CString("CResourceObject_2DAnimationSet : Can't add duplicate sequence '") +
                                          name.GetString() + "' to animset");
        return;
    }
    Sequences[name] = &sequence;
    SequenceVariations[CResourceObject_AnimationSet::GetSequenceBaseName(name)][name] = &sequence;
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::FindSequence(const CIndexedString& name) const
{
    auto found = Sequences.find(name);
    return found == Sequences.end() ? nullptr : found->second.Get();
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::GetSequence(unsigned int index) const
{
    if (index >= Sequences.size())
        return nullptr;
    auto at = Sequences.begin();
    std::advance(at, index);
    return at->second.Get();
}

const std::map<CIndexedString, CSmartPointer<C2DAnimationSequence>>* CResourceObject_2DAnimationSet::GetVariations(
    const CIndexedString& base) const
{
    auto found = SequenceVariations.find(base);
    return found == SequenceVariations.end() ? nullptr : &found->second;
}

bool CResourceObject_2DAnimationSet::WriteToFile(const CFile& file) const
{
    return CFileReader_2DAnimationSet::WriteFile(file, *this);
}
