/*
 * Loads an object template from XML and writes its object back as XML. Reading creates an object
 * of the class named in the root element, fills it from that element and has it produce a fresh
 * element, and the new resource receives both. Peeking at the class and writing pass on to the
 * functions shared through CFileReader.
 */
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
    return CFileReader::ReadObjectRoot(file, logErrors ? CString("XML TEMPLATE ERR: ") : CString());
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
    // Goes before ReadFromXML, which is handed the same root.
    CObjectBase::SetXmlFromTemplateFlag(*root);
    object->ReadFromXML(*root);
    // Made from the loaded object because root is freed when this method returns.
    CXmlElement* element = object->CreateObjectXMLElement("object", false);
    return new CResourceObject_ObjectTemplate(CResourceObject::GetResourceNameForFile(file), *object, element);
}

bool CFileReader_ObjectTemplate::WriteFile(const CFile& file, const CResourceObject_ObjectTemplate& objectTemplate)
{
    if (!objectTemplate.TemplateObject)
        return false;
    return WriteXmlObject(file, *objectTemplate.TemplateObject);
}

CClass* CFileReader_ObjectTemplate::PeekTemplateClass(const CFile& file)
{
    return PeekObjectClass(file);
}
