#pragma once
// A resource that holds a prototype object and the XML element describing it. Objects read with the template read
// that element first; new objects are made from the prototype.

#include "framework/core/ResourceObject.h"

class CWorldObjectBase;
class CXmlElement;

class CResourceObject_ObjectTemplate : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // Takes over the element, which may be null.
    CResourceObject_ObjectTemplate(const CString& resourceName, CObjectBase& object, CXmlElement* element);
    // A template without prototype or element; reported, since nothing should make one.
    explicit CResourceObject_ObjectTemplate(const CString& resourceName);
    // Deletes the prototype outright, whoever else holds it, then the element.
    ~CResourceObject_ObjectTemplate() override;

    CResourceObject_ObjectTemplate(const CResourceObject_ObjectTemplate&) = delete;
    CResourceObject_ObjectTemplate& operator=(const CResourceObject_ObjectTemplate&) = delete;

    // A duplicate of the prototype that names this template as its own; null without a prototype or when the
    // prototype is not of the class (a null class accepts any). The caller owns the result.
    CObjectBase* CreateObjectInstance(const CClass* requiredClass) const;
    // The same for a world object; anything else made is deleted and gives null.
    CWorldObjectBase* CreateWorldObjectInstance() const;

    // The template of a game description's "resource" path, loaded once; null for an empty path or one that does
    // not load as a template.
    static CResourceObject_ObjectTemplate* LoadFromPath(const CString& path);
    // The template's file path in relative form, or the empty text without a template.
    static CString PathOf(const CResourceObject_ObjectTemplate* objectTemplate);

    // Makes the object the prototype and rebuilds the element ("TemplateXml") from it; the current prototype is kept
    // as it is.
    void SetObject(CObjectBase& object);

    void GetDebugText(std::vector<CString>& lines) const override;
    // Takes over the content of the file read again; objects made earlier keep theirs.
    void ForceReload() override;
    bool WriteToFile(const CFile& file) const override;

    CSmartPointer<CObjectBase> TemplateObject;
    CXmlElement* TemplateXmlElement = nullptr;

private:
    // The class factory's empty template.
    CResourceObject_ObjectTemplate();
    friend CObjectBase* CreateClass_CResourceObject_ObjectTemplate();
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ObjectTemplate)
