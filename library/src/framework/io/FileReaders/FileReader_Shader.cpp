/*
 * Reads and writes shader resources as XML objects through the shared helpers.
 */
#include "framework/io/FileReaders/FileReader_Shader.h"

#include "framework/graphics/ResourceObject_Shader.h"

CFileReader_Shader::CFileReader_Shader()
{
    // Only reading is registered for this extension; WriteFile is static, so it can be called
    // without a reader object.
    AddSupportedReadFormat("shd");
    AddOutputClass(Class_CResourceObject_Shader);
}

CResourceObject* CFileReader_Shader::ReadFile(const CFile& file) const
{
    static const SXmlResourceFormat format = {"Warning: CFileReader_Shader attempting to read ",
                                              ", which is not a valid shader file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_Shader>(file, format);
}

bool CFileReader_Shader::WriteFile(const CFile& file, const CResourceObject_Shader& shader)
{
    return WriteXmlClassObject(file, shader);
}
