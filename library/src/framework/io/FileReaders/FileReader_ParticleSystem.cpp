/*
 * Loads and saves particle systems by handing the work to the shared XML helpers, settling only
 * the extension, the class and the error reporting here.
 */
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"

#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

CFileReader_ParticleSystem::CFileReader_ParticleSystem()
{
    AddSupportedReadFormat("ptx");
    AddSupportedWriteFormat("ptx");
    AddOutputClass(Class_CResourceObject_ParticleSystem);
}

CResourceObject* CFileReader_ParticleSystem::ReadFile(const CFile& file) const
{
    // The two nulls leave a file of another class unreported; the prefix is for files that do not
    // parse.
    static const SXmlResourceFormat format = {nullptr, nullptr, "XML TEMPLATE ERR: ", true};
    return ReadXmlResource<CResourceObject_ParticleSystem>(file, format);
}

bool CFileReader_ParticleSystem::WriteFile(const CFile& file, const CResourceObject_ParticleSystem& resource)
{
    return WriteXmlObject(file, resource);
}

CClass* CFileReader_ParticleSystem::PeekTemplateClass(const CFile& file)
{
    return PeekObjectClass(file);
}
