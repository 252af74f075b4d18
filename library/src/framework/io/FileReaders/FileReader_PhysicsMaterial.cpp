/*
 * Reads and writes physics materials through the shared XML helpers, adding only the extension,
 * the class and the warning text.
 */
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"

#include "framework/physics/ResourceObject_PhysicsMaterial.h"

CFileReader_PhysicsMaterial::CFileReader_PhysicsMaterial()
{
    AddSupportedReadFormat("pmat");
    AddSupportedWriteFormat("pmat");
    AddOutputClass(Class_CResourceObject_PhysicsMaterial);
}

CResourceObject* CFileReader_PhysicsMaterial::ReadFile(const CFile& file) const
{
    // The first two strings are halves of one warning, worded so that the file's name fits between
    // the quotes; no separate parse-error prefix is given.
    static const SXmlResourceFormat format = {"Warning: CFileReader_PhysicsMaterial attempting to read '",
                                              "', which is not a valid physics material file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_PhysicsMaterial>(file, format);
}

bool CFileReader_PhysicsMaterial::WriteFile(const CFile& file, const CResourceObject_PhysicsMaterial& resource)
{
    return WriteXmlObject(file, resource);
}
