#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <memory>

CFileReader_ObjectTemplate::CFileReader_ObjectTemplate()
{
    AddSupportedReadFormat("obx");
    AddSupportedWriteFormat("obx");
    AddOutputClass(Class_CResourceObject_ObjectTemplate);
}

CXmlElement* CFileReader_ObjectTemplate::ReadObjectRoot(const CFile& file, bool logErrors)
{
    std::vector<unsigned char> bytes;
    CXmlElement* root = nullptr;
    CString error("Non-existent file");
    if (CFileReader::ReadWholeFile(file, bytes))
    {
        const CString text(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
        CXmlDocument document(text, CCryptoEncoder());
        root = document.getDocumentElement(false);
        error = document.getLastParseError();
    }
    if (!root)
    {
        if (logErrors)
            CLogOutput::OutputString(CString("XML TEMPLATE ERR: ") + error + " : " + file.GetRelativePathName(false) +
                                     "\n");
        return nullptr;
    }
    if (!root->hasTagName("object"))
    {
        delete root;
        return nullptr;
    }
    return root;
}

CResourceObject* CFileReader_ObjectTemplate::ReadFile(const CFile& file) const
{
    std::unique_ptr<CXmlElement> root(ReadObjectRoot(file, true));
    if (!root)
        return nullptr;
    CObjectBase* object = CClass::GetClassManager()->CreateClassFromName(
        root->getStringAttribute("class", CString::EmptyString));
    if (!object)
        return nullptr;
    CObjectBase::SetXmlFromTemplateFlag(*root);
    object->ReadFromXML(*root);
    CXmlElement* element = object->CreateObjectXMLElement("object", false);
    return new CResourceObject_ObjectTemplate(CResourceObject::GetResourceNameForFile(file), *object, element);
}

bool CFileReader_ObjectTemplate::WriteFile(const CFile& file, const CResourceObject_ObjectTemplate& objectTemplate)
{
    if (!objectTemplate.TemplateObject)
        return false;
    file.ValidatePath();
    if (!file.Exists())
    {
        CFile create(file);
        const bool created = create.Open(nullptr, CFile::OpenMode_Write);
        create.Close();
        if (!created)
            return false;
    }
    std::unique_ptr<CXmlElement> element(objectTemplate.TemplateObject->CreateObjectXMLElement("object", false));
    return element && element->writeToFile(file, CString(), CCryptoEncoder(), "UTF-8");
}

CClass* CFileReader_ObjectTemplate::PeekTemplateClass(const CFile& file)
{
    std::unique_ptr<CXmlElement> root(ReadObjectRoot(file, false));
    if (!root)
        return nullptr;
    return CClass::GetClassManager()->GetClassFromName(root->getStringAttribute("class", CString::EmptyString));
}
