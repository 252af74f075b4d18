/*
 * Keeps a set of skeletal animation sequences that can be looked up by exact name or by base name,
 * the name without its trailing digits. Adding and removing both derive that base name from the
 * sequence's own name, and the variation lookups take it as their key. The container does the
 * storing and searching.
 */
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

#include <cstdlib>

void CResourceObject_AnimationSet::AddSequence(CAnimationSequence& sequence)
{
    // A refused duplicate is only logged; the caller gets no result to test.
    const CIndexedString& name = sequence.GetSequenceName();
    if (!Sequences.Add(sequence, GetSequenceBaseName(name)))
        CPlatformServices::OutputDebugLog(CString("CResourceObject_AnimationSet : Can't add duplicate sequence '") +
                                          name.GetString() + "' to animset");
}

void CResourceObject_AnimationSet::RemoveSequence(CAnimationSequence& sequence)
{
    // Derived afresh from the current name, so a rename between adding and removing can yield a
    // different base name.
    Sequences.Remove(sequence, GetSequenceBaseName(sequence.GetSequenceName()));
}

CAnimationSequence* CResourceObject_AnimationSet::FindSequence(const CIndexedString& name) const
{
    return Sequences.Find(name);
}

CAnimationSequence* CResourceObject_AnimationSet::FindSequenceVariation(const CIndexedString& baseName,
                                                                        unsigned int n) const
{
    return Sequences.FindVariation(baseName, n);
}

CAnimationSequence* CResourceObject_AnimationSet::FindRandomSequenceVariation(const CIndexedString& baseName) const
{
    // The draw runs from 0 to 1000, whatever number of variations exists.
    return FindSequenceVariation(baseName, static_cast<unsigned int>(std::rand() % 1001));
}

CAnimationSequence* CResourceObject_AnimationSet::GetSequence(unsigned int index) const
{
    return Sequences.At(index);
}

CIndexedString CResourceObject_AnimationSet::GetSequenceBaseName(const CIndexedString& name)
{
    // Trailing digits alone are cut: "Walk2b10" becomes "Walk2b".
    const CString& text = name.GetBaseString();
    unsigned int length = text.length();
    while (length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9')
        --length;
    // Reached with empty text or digits only, such as "42".
    if (length == 0)
        return CIndexedString::EmptyString;
    return CIndexedString(CString(text.c_str(), length), CIndexedString::NoNumber);
}

void CResourceObject_AnimationSet::SetupForSkeleton(const CSkeletalMesh_Pose& pose)
{
    // AddSequence does no such setup, so sequences added later need another call.
    for (const auto& entry : Sequences.GetSequences())
        entry.second->SetupForSkeleton(pose);
}

void CResourceObject_AnimationSet::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Sequences: %d ", static_cast<int>(Sequences.GetCount())));
}

bool CResourceObject_AnimationSet::WriteToFile(const CFile& file) const
{
    return CFileReader_AsciiSkeletalAnimation::WriteFile(file, *this);
}
