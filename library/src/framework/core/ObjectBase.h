#pragma once
// Base of every named object with a run-time class record. Every live object is listed in one process-wide list.
//
// [SECTION] CObjectBase
// [SECTION] EComparison and its name table

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/Class.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CMessageBase;
class CResourceObject_ObjectTemplate;
class CXmlElement;

// [SECTION] CObjectBase

class CObjectBase : public CSharedObject
{
public:
    enum
    {
        Flag_FromTemplate = 1,       // set by class readers from "_FromTemplate"
        Flag_DuplicateByCopying = 2  // Duplicate copies the base part instead of going through XML
    };

    // Links the object in at the head of the global object list.
    explicit CObjectBase(const CIndexedString& name);
    // A copy takes the name, handle, flags and template and links itself in as a new object.
    CObjectBase(const CObjectBase& other);
    // Keeps the object's own place in the list.
    CObjectBase& operator=(const CObjectBase& other);
    // Unlinks the object from the global object list, then lets go of the template.
    ~CObjectBase() override;

    virtual const CClass& GetClass() const;
    virtual CClass& GetClass();
    // Writes "class", "name" and, with a template, "template"; derived classes pass full on to their children.
    virtual void WriteToXML(CXmlElement& element, bool full) const;
    // Reads the template's element first, then the name; derived classes read their own part afterwards.
    virtual void ReadFromXML(const CXmlElement& element);
    // Called after the object has been read or duplicated.
    virtual void PostSerialize() {}
    virtual void GetDebugText(std::vector<CString>& lines) const;
    // True when the object handled the message.
    virtual bool HandleMessage(const CMessageBase& message);

    const CIndexedString& GetName() const { return Name; }
    void SetName(const CIndexedString& name) { Name = name; }
    // -1 until the network game component registers the object.
    int& GetNetworkHandle() const { return NetworkHandle; }

    bool IsFromTemplate() const { return (Flags & Flag_FromTemplate) != 0; }
    void SetFromTemplate(bool fromTemplate);
    bool IsDuplicatedByCopying() const { return (Flags & Flag_DuplicateByCopying) != 0; }
    // Called by a class's constructors when its instances are duplicated by copying the base part.
    void SetDuplicateByCopying(bool byCopying);

    const CResourceObject_ObjectTemplate* GetTemplate() const { return Template.Get(); }
    // The template's registered resource name, or the empty string.
    const CString& GetTemplateName() const;
    void SetTemplate(const CResourceObject_ObjectTemplate* objectTemplate);

    // A new object of the same class with the same state and a fresh unique name; the caller owns it. Null when the
    // class has no factory or the factory makes nothing.
    CObjectBase* Duplicate() const;
    // A new element describing the object, reduced to what differs from its template unless full; the caller owns it.
    CXmlElement* CreateObjectXMLElement(const CString& tag, bool full) const;
    // Fills out with what full has beyond templ.
    static void FindXmlDifferences(CXmlElement& out, CXmlElement& full, CXmlElement& templ);
    // Leaves the element as it is; the object template reader calls it on a template's element.
    static void SetXmlFromTemplateFlag(CXmlElement& element);

    // The next older object of the global object list.
    CObjectBase* GetNextObject() const { return NextObject; }

    // Newest first; walk it under GlobalObjectListCriticalSection.
    static CObjectBase* GlobalObjectList;

private:
    void LinkIntoGlobalList();
    // Network handle, name, flags and template: what a copy of the base part carries.
    void CopyObjectBaseState(const CObjectBase& other);

    mutable int NetworkHandle = -1;
    CIndexedString Name;
    unsigned char Flags = 0;
    CObjectBase* NextObject = nullptr;
    CObjectBase* PreviousObject = nullptr;
    CSmartPointer<const CResourceObject_ObjectTemplate> Template;
};

// Guards the global object list; built before the ordinary static initialisers, so objects made while they run can
// link themselves in.
extern CThreadCriticalSection GlobalObjectListCriticalSection;

DECLARE_OBJECT_CLASS_RECORD(CObjectBase)

// A new object from the record's factory when it is a T; null (and nothing left behind) otherwise.
template <class T>
T* CreateObjectOfClass(const CClass& record)
{
    CObjectBase* made = record.GetFactory() ? record.GetFactory()() : nullptr;
    T* typed = dynamic_cast<T*>(made);
    if (!typed)
        delete made;
    return typed;
}

// [SECTION] EComparison and its name table

enum EComparison
{
    Equals = 0,
    NotEquals = 1,
    GreaterThan = 2,
    GreaterThanOrEquals = 3,
    LessThan = 4,
    LessThanOrEquals = 5
};

class CEnumClass_EComparison
{
public:
    static const unsigned int NumValues = 6;

    // Values 0 to 5 only.
    static const CString& GetString(EComparison value);
    // The first of the names of values 0 to 4 that equals the text (ASCII case ignored); any other text is the last
    // value.
    static EComparison GetEnumFromString(const CString& text);
    // Keeps the low 8 bits of each character.
    static EComparison GetEnumFromString(const CWString& text);
};

extern const CString CEnumClass_EComparison_Strings[CEnumClass_EComparison::NumValues];
