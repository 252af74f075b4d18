#pragma once
// Declares the "an2d" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_2DAnimationSet : public CFileReader
{
public:
    CFileReader_2DAnimationSet();

    CResourceObject* ReadFile(const CFile& file) const override;
};
