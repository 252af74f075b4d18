#pragma once
// Declares the "dlx" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_DialogueTree : public CFileReader
{
public:
    CFileReader_DialogueTree();

    CResourceObject* ReadFile(const CFile& file) const override;
};
