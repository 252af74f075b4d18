#pragma once
// The "an2d" 2D animation set format: an XML root "2DAnimationSet" whose "Sequence" children name a flip-book file
// per view angle in their "Flipbook" children.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_2DAnimationSet;

class CFileReader_2DAnimationSet : public CFileReader
{
public:
    // Angles index a sequence's slot list: a larger one is skipped rather than grown to.
    static constexpr int MaxAngle = 1023;

    CFileReader_2DAnimationSet();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // The result of writing the XML document.
    static bool WriteFile(const CFile& file, const CResourceObject_2DAnimationSet& set);
};
