/*
 * Keeps live objects in one doubly linked list, entered on construction and left on destruction
 * under a shared lock, and gives them their XML form. Reading applies the named template's element
 * first and the object's own name after it. Writing gives class, name and template path, and
 * CreateObjectXMLElement can cut that down to what differs from the template's object. Duplicate
 * joins these parts: the class factory makes an object, which is filled by direct copy or by an
 * XML round trip and then renamed.
 */
#include "framework/core/ObjectBase.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/ClassManager.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <memory>

// [SECTION] Statics and the global object list
// [SECTION] XML reading and writing
// [SECTION] Difference writing
// [SECTION] Duplication
// [SECTION] EComparison

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ObjectBase";

// The templates whose elements this thread is reading, so a template that names itself (directly or through others)
// is read once instead of recursing until the stack runs out.
thread_local std::vector<const CResourceObject_ObjectTemplate*> TemplatesBeingRead;
}

// [SECTION] Statics and the global object list

CThreadCriticalSection GlobalObjectListCriticalSection __attribute__((init_priority(65000)));
// Null is a constant initialiser, so the head is ready before any constructor runs; the lock's
// init_priority puts it ahead of ordinary statics, whose constructors may already link objects.
CObjectBase* CObjectBase::GlobalObjectList = nullptr;

IMPLEMENT_OBJECT_CLASS(CObjectBase, nullptr)

CObjectBase::CObjectBase(const CIndexedString& name) : Name(name)
{
    LinkIntoGlobalList();
}

CObjectBase::CObjectBase(const CObjectBase& other) : CSharedObject(other)
{
    CopyObjectBaseState(other);
    // The links are not part of the copied state: the copy enters the list as an entry of its own.
    LinkIntoGlobalList();
}

// Both objects are already listed, so assignment leaves the list links alone.
CObjectBase& CObjectBase::operator=(const CObjectBase& other)
{
    if (this != &other)
        CopyObjectBaseState(other);
    return *this;
}

CObjectBase::~CObjectBase()
{
    {
        CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, SourceFile, 48);
        // With the list C, B, A, deleting B joins C and A; deleting C makes B the head and clears
        // its PreviousObject, since C's own was null.
        if (GlobalObjectList == this)
            GlobalObjectList = NextObject;
        if (PreviousObject)
            PreviousObject->NextObject = NextObject;
        if (NextObject)
            NextObject->PreviousObject = PreviousObject;
    }
    // The inner block has ended, so whatever releasing the template sets off runs without this
    // hold on the list lock.
    Template = nullptr;
}

void CObjectBase::LinkIntoGlobalList()
{
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, SourceFile, 30);
    // New objects go in at the head, so the list runs from newest to oldest and linking needs no
    // walk.
    NextObject = GlobalObjectList;
    PreviousObject = nullptr;
    if (GlobalObjectList)
        GlobalObjectList->PreviousObject = this;
    GlobalObjectList = this;
}

void CObjectBase::CopyObjectBaseState(const CObjectBase& other)
{
    NetworkHandle = other.NetworkHandle;
    Name = other.Name;
    Flags = other.Flags;
    Template = other.Template.Get();
}

void CObjectBase::SetFromTemplate(bool fromTemplate)
{
    Flags = fromTemplate ? (Flags | Flag_FromTemplate) : (Flags & ~Flag_FromTemplate);
}

void CObjectBase::SetDuplicateByCopying(bool byCopying)
{
    Flags = byCopying ? (Flags | Flag_DuplicateByCopying) : (Flags & ~Flag_DuplicateByCopying);
}

const CString& CObjectBase::GetTemplateName() const
{
    return Template ? Template->GetResourceName() : CString::EmptyString;
}

void CObjectBase::SetTemplate(const CResourceObject_ObjectTemplate* objectTemplate)
{
    // The smart pointer holds the new template before it lets go of the old one.
    Template = objectTemplate;
}

void CObjectBase::GetDebugText(std::vector<CString>& lines) const
{
    lines.push_back(CString("Name: ") + Name.GetString());
}

bool CObjectBase::HandleMessage(const CMessageBase&)
{
    return false;
}

// [SECTION] XML reading and writing

void CObjectBase::ReadFromXML(const CXmlElement& element)
{
    // Kept because the nested read of the template's element below can overwrite Name.
    const CIndexedString previousName = Name;
    const CString nameText = element.getStringAttribute("name", CString::EmptyString);
    SetFromTemplate(false);

    const CString templatePath = element.getStringAttribute("template", CString::EmptyString);
    if (!templatePath.empty())
    {
        CSmartPointer<CResourceObject> resource = CResourceObject::ResourceManager.GetResource(
            CFile(templatePath), Class_CResourceObject_ObjectTemplate, true);
        // The manager hands back only resources that are object templates.
        const auto* objectTemplate = static_cast<const CResourceObject_ObjectTemplate*>(resource.Get());
        if (objectTemplate && objectTemplate->TemplateObject && objectTemplate->TemplateXmlElement)
        {
            // If template A names B and B names A, reading A pushes A, then B, and then finds A
            // here: the warning is logged and the rest of B's element is still read.
            if (std::find(TemplatesBeingRead.begin(), TemplatesBeingRead.end(), objectTemplate) !=
                TemplatesBeingRead.end())
            {
                CLogOutput::OutputString(CString("WARNING: object template '") + templatePath +
                                         "' names itself; it is not read again\n");
            }
            else
            {
                TemplatesBeingRead.push_back(objectTemplate);
                // This is a virtual call, so a derived reader also takes its values from the
                // template; one that calls this method first can then override them from its own
                // element.
                ReadFromXML(*objectTemplate->TemplateXmlElement);
                TemplatesBeingRead.pop_back();
                // Set after the nested read, which may have set a template too: if the object
                // names T1 and T1's element names T2, T2 is set first and T1 replaces it.
                SetTemplate(objectTemplate);
            }
        }
    }

    if (nameText.empty())
    {
        // A name read from the template's element does not stick.
        Name = previousName;
        return;
    }
    CString base;
    unsigned int number = CIndexedString::NoNumber;
    // 'Car_3' gives the base 'Car' and the number 3; 'Car' alone gives NoNumber and ends the read
    // below.
    CIndexedString::GetBaseAndNumber(nameText, base, number);
    Name = CIndexedString(base, number);
    if (number == CIndexedString::NoNumber)
        return;
    // Most names are not "<class>_<n>": looked up without a report, as text that may name no class.
    CClassManager* classes = CClass::GetClassManager();
    const CClass* named = classes->FindClass(base, nullptr);
    if (named && GetClass().IsA(*named))
    {
        // A CMessage_Order named 'CMessage_Order_7' passes 8, one past the number read. NoNumber
        // has already returned, so the addition cannot wrap to 0.
        const int next = static_cast<int>(number + 1u);
        classes->GetClassFromName(base)->RaiseInstanceCounter(next);
    }
}

void CObjectBase::WriteToXML(CXmlElement& element, bool) const
{
    element.setAttribute("class", GetClass().GetName());
    element.setAttribute("name", Name.GetString());
    // The prefix is added here because GetTemplateName gives the bare resource name; without a
    // template the attribute is left out, and ReadFromXML then skips the template step.
    if (Template)
        element.setAttribute("template", CString("resources/") + Template->GetResourceName());
}

// [SECTION] Difference writing

CXmlElement* CObjectBase::CreateObjectXMLElement(const CString& tag, bool full) const
{
    auto* element = new CXmlElement(tag);
    WriteToXML(*element, full);
    // Without a template object there is nothing to compare with, so the whole element is
    // returned.
    if (full || !Template || !Template->TemplateObject)
        return element;

    // Only the differences are returned, so the complete element is owned here and freed on
    // return.
    std::unique_ptr<CXmlElement> written(element);
    CXmlElement templateElement(tag);
    // Written with the same tag and the same flag as the object itself, so that the two trees can
    // be compared child by child.
    Template->TemplateObject->WriteToXML(templateElement, false);
    auto* differences = new CXmlElement(tag);
    FindXmlDifferences(*differences, *written, templateElement);
    return differences;
}

namespace
{
bool IsAlwaysKeptAttribute(const CString& name)
{
    // The mere presence of one of these counts as a change, even when the template has the same
    // value.
    static const char* const AlwaysKept[] = {"name", "class", "id", "index", "_FromTemplate"};
    for (const char* kept : AlwaysKept)
        if (name == kept)
            return true;
    return false;
}

bool IsAlwaysWrittenTag(const CString& tag)
{
    const CString lower = tag.to_lower();
    return lower == "position" || lower == "rotation";
}

// Saves both inputs and the output as built so far; the comparison carries on afterwards.
void WriteDifferenceDebugFiles(const CXmlElement& full, const CXmlElement& templ, const CXmlElement& out)
{
    const CFile folder = CFile::GetUserEditorDirectory();
    const CCryptoEncoder noEncoding;
    full.writeToFile(folder + "xml_element_1_debug.xml", CString::EmptyString, noEncoding, "UTF-8");
    templ.writeToFile(folder + "xml_element_2_debug.xml", CString::EmptyString, noEncoding, "UTF-8");
    out.writeToFile(folder + "xml_element_out_debug.xml", CString::EmptyString, noEncoding, "UTF-8");
    CLogOutput::OutputString(CString("Bad element in FindXmlDifferences() xml_element debug files written to ") +
                             folder.GetFullPathName());
}
} // namespace

void CObjectBase::FindXmlDifferences(CXmlElement& out, CXmlElement& full, CXmlElement& templ)
{
    // Attributes are kept all or none: if x matches the template and y differs, both are written.
    // The search stops at the first change.
    bool changed = false;
    for (int i = 0, count = full.getNumAttributes(); i < count && !changed; ++i)
    {
        const CString& name = full.getAttributeName(i);
        changed = IsAlwaysKeptAttribute(name) || !templ.compareAttribute(name, full.getAttributeValue(i), false);
    }
    if (changed || IsAlwaysWrittenTag(full.getTagName()))
        for (int i = 0, count = full.getNumAttributes(); i < count; ++i)
            out.setAttribute(full.getAttributeName(i), full.getAttributeValue(i));

    // Children are paired by position, not by tag or name, so a child inserted at the front shifts
    // every later pair.
    CXmlElement* fullChild = full.getFirstChild();
    CXmlElement* templChild = templ.getFirstChild();
    while (fullChild || templChild)
    {
        if (fullChild && templChild)
        {
            // Equivalent pairs are left out of the result, except position and rotation, which are
            // written regardless.
            if (!fullChild->isEquivalentTo(templChild, true) || IsAlwaysWrittenTag(fullChild->getTagName()))
            {
                auto* difference = new CXmlElement(fullChild->getTagName());
                out.addChildElement(difference);
                FindXmlDifferences(*difference, *fullChild, *templChild);
            }
        }
        else if (fullChild)
        {
            // A child beyond the template's last has no counterpart and is copied whole.
            out.addChildElement(fullChild->isTextElement() ? CXmlElement::createTextElement(fullChild->getText())
                                                           : new CXmlElement(*fullChild));
        }
        else
        {
            // The output has no way to say that a template child is absent, so this is only
            // reported, once for each surplus child.
            WriteDifferenceDebugFiles(full, templ, out);
        }
        // The shorter side stays null while the longer one runs out.
        fullChild = fullChild ? fullChild->getNextElement() : nullptr;
        templChild = templChild ? templChild->getNextElement() : nullptr;
    }
}

void CObjectBase::SetXmlFromTemplateFlag(CXmlElement&)
{
}

// [SECTION] Duplication

CObjectBase* CObjectBase::Duplicate() const
{
    // A class without a factory cannot be duplicated: it warns and gives null, so callers must
    // check the result.
    CClass::FactoryFunction factory = GetClass().GetFactory();
    if (!factory)
    {
        RQWarning(false, "StaticCreateClassFunc", "library/src/framework/core/Class", 65, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    CObjectBase* copy = factory();
    if (!copy)
        return nullptr;

    if (IsDuplicatedByCopying())
    {
        // This path skips XML; the flags are copied too, Flag_DuplicateByCopying among them.
        copy->CopyObjectBaseState(*this);
    }
    else
    {
        CXmlElement source("source_object");
        // The template path is written as well, so reading it back applies the template first, as
        // in a normal load.
        WriteToXML(source, false);
        copy->ReadFromXML(source);
    }
    copy->PostSerialize();
    // Renaming comes last because both paths above can give the copy the source's name;
    // PostSerialize therefore still sees the earlier name.
    copy->SetName(copy->GetClass().GetUniqueObjectName());
    return copy;
}

// [SECTION] EComparison

const CString CEnumClass_EComparison_Strings[CEnumClass_EComparison::NumValues] = {
    "Equals", "NotEquals", "GreaterThan", "GreaterThanOrEquals", "LessThan", "LessThanOrEquals"};

// The names must stay in value order: 'greaterthan' gives 2, and a text matching none gives the
// last value, 5.
IMPLEMENT_ENUM_CLASS_NAMES(EComparison, CEnumClass_EComparison_Strings)
