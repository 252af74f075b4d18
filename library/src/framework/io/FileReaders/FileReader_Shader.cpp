#include "framework/io/FileReaders/FileReader_Shader.h"

#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/XmlElement.h"

#include <memory>

CFileReader_Shader::CFileReader_Shader()
{
    AddSupportedReadFormat("shd");
    AddOutputClass(Class_CResourceObject_Shader);
}

CResourceObject* CFileReader_Shader::ReadFile(const CFile& file) const
{
    return ReadXmlResource(file, Class_CResourceObject_Shader);
}

bool CFileReader_Shader::WriteFile(const CFile& file, const CResourceObject_Shader& shader)
{
    CXmlElement root(CString("object"));
    shader.WriteToXML(root, false);
    return WriteXmlFile(file, root);
}
