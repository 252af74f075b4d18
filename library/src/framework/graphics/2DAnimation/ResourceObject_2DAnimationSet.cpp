/*
 * Stores 2D sequences in one container that finds them by full name or as variations of a base
 * name. Adding and removing both derive the base through GetSequenceBaseName, which borrows the
 * rule of CResourceObject_AnimationSet, so both kinds of set group names alike.
 */
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"

#include <cstdlib>

void CResourceObject_2DAnimationSet::AddSequence(C2DAnimationSequence& sequence)
{
    const CIndexedString& name = sequence.GetSequenceName();
    // A refused sequence is only logged. The caller gets no result and has to look the name up to
    // learn whether its own sequence went in.
    if (!Sequences.Add(sequence, GetSequenceBaseName(name)))
        CPlatformServices::OutputDebugLog(CString("CResourceObject_2DAnimationSet : Can't add duplicate sequence '") +
                                          name.GetString() + "' to animset");
}

void CResourceObject_2DAnimationSet::RemoveSequence(C2DAnimationSequence& sequence)
{
    // Held: the set may be its last owner.
    const CSmartPointer<C2DAnimationSequence> hold(&sequence);
    // The base is worked out from the present name, so the sequence must still carry the name it
    // was added under.
    Sequences.Remove(sequence, GetSequenceBaseName(sequence.GetSequenceName()));
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::FindSequence(const CIndexedString& name) const
{
    return Sequences.Find(name);
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::FindSequenceVariation(const CIndexedString& baseName,
                                                                            unsigned int n) const
{
    return Sequences.FindVariation(baseName, n);
}

C2DAnimationSequence* CResourceObject_2DAnimationSet::FindRandomSequenceVariation(const CIndexedString& baseName) const
{
    // Draws a number from 0 to 1000, a rand() of 1500 giving 499. It is passed on without being
    // limited here to the number of variations.
    return FindSequenceVariation(baseName, static_cast<unsigned int>(std::rand() % 1001));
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

CIndexedString CResourceObject_2DAnimationSet::GetSequenceBaseName(const CIndexedString& name)
{
    return CResourceObject_AnimationSet::GetSequenceBaseName(name);
}

void CResourceObject_2DAnimationSet::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    // The cast matches %d, which expects an int.
    lines.push_back(CString::Printf("Sequences: %d ", static_cast<int>(Sequences.GetCount())));
}

bool CResourceObject_2DAnimationSet::WriteToFile(const CFile& file) const
{
    return CFileReader_2DAnimationSet::WriteFile(file, *this);
}
