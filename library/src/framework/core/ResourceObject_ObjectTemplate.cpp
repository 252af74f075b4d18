/*
 * Makes new objects by duplicating a prototype, and keeps the XML element that describes it. The
 * template deletes both in its destructor, so whatever it is given must not be deleted elsewhere.
 * SetObject rebuilds the element from a given object, while ForceReload takes element and
 * prototype from a second template read from the same file. LoadFromPath goes through the shared
 * resource manager, so a template already registered can be handed out again.
 */
#include "framework/core/ResourceObject_ObjectTemplate.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_ObjectTemplate, &Class_CResourceObject,
                              return new CResourceObject_ObjectTemplate();)

CResourceObject_ObjectTemplate::CResourceObject_ObjectTemplate() : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    RQWarning(false, "0", "library/src/framework/core/ResourceObject_ObjectTemplate", 11, "Assert!");
    RQDebugBreak();
}

CResourceObject_ObjectTemplate::CResourceObject_ObjectTemplate(const CString& resourceName, CObjectBase& object,
                                                               CXmlElement* element)
    : CResourceObject(resourceName), TemplateObject(&object), TemplateXmlElement(element)
{
}

CResourceObject_ObjectTemplate::CResourceObject_ObjectTemplate(const CString& resourceName)
    : CResourceObject(resourceName)
{
    RQWarning(false, "0", "library/src/framework/core/ResourceObject_ObjectTemplate", 15, "Assert!");
    RQDebugBreak();
}

CResourceObject_ObjectTemplate::~CResourceObject_ObjectTemplate()
{
    // Deleting the prototype nulls every pointer to it, this template's own included.
    delete TemplateObject.Get();
    delete TemplateXmlElement;
}

CObjectBase* CResourceObject_ObjectTemplate::CreateObjectInstance(const CClass* requiredClass) const
{
    if (!TemplateObject)
        return nullptr;
    // Checked on the prototype before duplicating, so a mismatch creates nothing that would have
    // to be deleted.
    if (requiredClass && !TemplateObject->GetClass().IsA(*requiredClass))
        return nullptr;
    CObjectBase* instance = TemplateObject->Duplicate();
    // Set on the duplicate afterwards, so the instance names this template whatever the prototype
    // itself referred to.
    if (instance)
        instance->SetTemplate(this);
    return instance;
}

void CResourceObject_ObjectTemplate::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    if (TemplateObject)
        lines.push_back(TemplateObject->GetClass().GetName() + " template: " + TemplateObject->GetName().GetString());
}

void CResourceObject_ObjectTemplate::SetObject(CObjectBase& object)
{
    // Passing the current prototype again returns early: its element is not rebuilt, even if the
    // object has changed since.
    if (TemplateObject.Get() == &object)
        return;
    delete TemplateXmlElement;
    TemplateXmlElement = nullptr;
    TemplateObject = &object;
    TemplateXmlElement = new CXmlElement(CString("TemplateXml"));
    object.WriteToXML(*TemplateXmlElement, false);
}

void CResourceObject_ObjectTemplate::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    auto* fresh = dynamic_cast<CResourceObject_ObjectTemplate*>(loaded);
    // Everything is checked before this template is touched, so a failed reload leaves prototype
    // and element as they were. The loaded resource is not registered, so it has to be deleted
    // here.
    if (!fresh || !fresh->TemplateObject || !fresh->TemplateXmlElement)
    {
        delete loaded;
        return;
    }
    delete TemplateXmlElement;
    TemplateXmlElement = fresh->TemplateXmlElement;
    // Nulled so that deleting the fresh template does not free the element now held here. Its
    // prototype is duplicated rather than shared, because that same delete destroys it outright.
    fresh->TemplateXmlElement = nullptr;
    // The element taken over stays; SetObject would rebuild it.
    if (CObjectBase* instance = fresh->CreateObjectInstance(nullptr))
        TemplateObject = instance;
    // Deletes the fresh prototype; the new prototype's reference to the fresh template becomes null.
    delete fresh;
}

bool CResourceObject_ObjectTemplate::WriteToFile(const CFile& file) const
{
    return CFileReader_ObjectTemplate::WriteFile(file, *this);
}

CWorldObjectBase* CResourceObject_ObjectTemplate::CreateWorldObjectInstance() const
{
    CObjectBase* object = CreateObjectInstance(nullptr);
    auto* worldObject = dynamic_cast<CWorldObjectBase*>(object);
    // An object of another kind cannot be returned through this type and would leak if it were not
    // deleted here.
    if (object && !worldObject)
        delete object;
    return worldObject;
}

CResourceObject_ObjectTemplate* CResourceObject_ObjectTemplate::LoadFromPath(const CString& path)
{
    if (path.empty())
        return nullptr;
    // The registry holds the template only weakly, so a caller that wants to keep it must hold a
    // smart pointer.
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
}

CString CResourceObject_ObjectTemplate::PathOf(const CResourceObject_ObjectTemplate* objectTemplate)
{
    return objectTemplate ? objectTemplate->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
}
