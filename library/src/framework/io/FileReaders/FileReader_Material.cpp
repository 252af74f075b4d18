#include "framework/io/FileReaders/FileReader_Material.h"

#include "framework/UI/UIMaterial.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

CFileReader_Material::CFileReader_Material()
{
    AddSupportedReadFormat("mat");
    AddSupportedWriteFormat("mat");
    AddOutputClass(Class_CResourceObject_Material);
    AddOutputClass(Class_CUIMaterial);
}

CResourceObject* CFileReader_Material::ReadFile(const CFile& file) const
{
    return ReadXmlResource(file, Class_CResourceObject_Material);
}

bool CFileReader_Material::WriteFile(const CFile& file, const CResourceObject_Material& material)
{
    CXmlElement root(CString("object"));
    material.WriteToXML(root, false);
    return WriteXmlFile(file, root);
}
