#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"

#include "framework/physics/ResourceObject_PhysicsMaterial.h"

CFileReader_PhysicsMaterial::CFileReader_PhysicsMaterial()
{
    AddSupportedReadFormat("pmat");
    AddSupportedWriteFormat("pmat");
    AddOutputClass(Class_CResourceObject_PhysicsMaterial);
}

CResourceObject* CFileReader_PhysicsMaterial::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
