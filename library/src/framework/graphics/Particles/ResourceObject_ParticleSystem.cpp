#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

#include "framework/io/FileReaders/FileReader_ParticleSystem.h"

bool CResourceObject_ParticleSystem::WriteToFile(const CFile& file) const
{
    return CFileReader_ParticleSystem::WriteFile(file, *this);
}
