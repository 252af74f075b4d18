/*
 * Connects material files to the shared XML routines, which do all the reading and writing; this
 * code supplies only the extension, the output classes and the warning text.
 */
#include "framework/io/FileReaders/FileReader_Material.h"

#include "framework/UI/UIMaterial.h"
#include "framework/graphics/ResourceObject_Material.h"

CFileReader_Material::CFileReader_Material()
{
    AddSupportedReadFormat("mat");
    AddSupportedWriteFormat("mat");
    AddOutputClass(Class_CResourceObject_Material);
    AddOutputClass(Class_CUIMaterial);
}

CResourceObject* CFileReader_Material::ReadFile(const CFile& file) const
{
    static const SXmlResourceFormat format = {"Warning: CFileReader_Material attempting to read '",
                                              "', which is not a valid material file\n", nullptr, false};
    // No callback is passed, so ReadXmlResource alone fills the material.
    return ReadXmlResource<CResourceObject_Material>(file, format);
}

bool CFileReader_Material::WriteFile(const CFile& file, const CResourceObject_Material& material)
{
    return WriteXmlClassObject(file, material);
}
