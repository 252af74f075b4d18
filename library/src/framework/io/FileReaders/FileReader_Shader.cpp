#include "framework/io/FileReaders/FileReader_Shader.h"

#include "framework/graphics/ResourceObject_Shader.h"

CFileReader_Shader::CFileReader_Shader()
{
    AddSupportedReadFormat("shd");
    AddOutputClass(Class_CResourceObject_Shader);
}

CResourceObject* CFileReader_Shader::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
