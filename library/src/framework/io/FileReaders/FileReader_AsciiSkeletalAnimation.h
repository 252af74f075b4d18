#pragma once
// Declares the "ana" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_AsciiSkeletalAnimation : public CFileReader
{
public:
    CFileReader_AsciiSkeletalAnimation();

    CResourceObject* ReadFile(const CFile& file) const override;
};
