#include "framework/io/FileReaders/FileReader_ParticleSystem.h"

#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

CFileReader_ParticleSystem::CFileReader_ParticleSystem()
{
    AddSupportedReadFormat("ptx");
    AddSupportedWriteFormat("ptx");
    AddOutputClass(Class_CResourceObject_ParticleSystem);
}

CResourceObject* CFileReader_ParticleSystem::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
