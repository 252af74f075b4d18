#include "framework/core/ResourceObject_ObjectTemplate.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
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
    if (requiredClass && !TemplateObject->GetClass().IsA(*requiredClass))
        return nullptr;
    CObjectBase* instance = TemplateObject->Duplicate();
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
