#pragma once
// Sample player files (.sfx): an XML root "object" whose "class" is a sample player.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_AudioSamplePlayer;

class CFileReader_AudioSamplePlayer : public CFileReader
{
public:
    CFileReader_AudioSamplePlayer();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_AudioSamplePlayer& resource);
};
