#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

void CResourceObject_AnimationSet::AddSequence(CAnimationSequence& sequence)
{
    const CIndexedString& name = sequence.GetSequenceName();
    if (!Sequences.Add(sequence, GetSequenceBaseName(name)))
        CPlatformServices::OutputDebugLog(CString("CResourceObject_AnimationSet : Can't add duplicate sequence '") +
                                          name.GetString() + "' to animset");
}

CAnimationSequence* CResourceObject_AnimationSet::FindSequence(const CIndexedString& name) const
{
    return Sequences.Find(name);
}

CAnimationSequence* CResourceObject_AnimationSet::GetSequence(unsigned int index) const
{
    return Sequences.At(index);
}

CIndexedString CResourceObject_AnimationSet::GetSequenceBaseName(const CIndexedString& name)
{
    const CString& text = name.GetBaseString();
    unsigned int length = text.length();
    while (length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9')
        --length;
    if (length == 0)
        return CIndexedString::EmptyString;
    return CIndexedString(CString(text.c_str(), length), CIndexedString::NoNumber);
}

bool CResourceObject_AnimationSet::WriteToFile(const CFile& file) const
{
    return CFileReader_AsciiSkeletalAnimation::WriteFile(file, *this);
}
