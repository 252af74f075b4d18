#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"


void CResourceObject_2DAnimationSet::AddSequence(C2DAnimationSequence& sequence)
{
    const CIndexedString& name = sequence.GetSequenceName();
    if (!Sequences.Add(sequence, CResourceObject_AnimationSet::GetSequenceBaseName(name)))
        CPlatformServices::OutputDebugLog(CString("CResourceObject_2DAnimationSet : Can't add duplicate sequence '") +
                                          name.GetString() + "' to animset");
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::FindSequence(const CIndexedString& name) const
{
    return Sequences.Find(name);
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::GetSequence(unsigned int index) const
{
    return Sequences.At(index);
}

const std::map<CIndexedString, CSmartPointer<C2DAnimationSequence>>* CResourceObject_2DAnimationSet::FindVariations(
    const CIndexedString& base) const
{
    return Sequences.FindVariations(base);
}

bool CResourceObject_2DAnimationSet::WriteToFile(const CFile& file) const
{
    return CFileReader_2DAnimationSet::WriteFile(file, *this);
}
