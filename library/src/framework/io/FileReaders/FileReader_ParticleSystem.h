#pragma once
// Particle system files (.ptx): an XML root "object" whose "class" is a particle system. A file of another class is
// dropped without a word; one that does not parse is reported as a template is.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_ParticleSystem;

class CFileReader_ParticleSystem : public CFileReader
{
public:
    CFileReader_ParticleSystem();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_ParticleSystem& resource);
    // The class a file would produce, creating nothing; null when it has none.
    static CClass* PeekTemplateClass(const CFile& file);
};
