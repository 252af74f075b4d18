/*
 * Loads, copies, saves and refreshes a shader made of a fixed row of technique slots plus a few
 * render switches. Reading XML fills a slot only from elements whose platform matches the running
 * renderer, and the slot is found by name in the table that writing uses too. Copies duplicate
 * their techniques, so two shaders do not share one, and a reload relies on this when it takes
 * over a freshly loaded shader and then discards it. Invalidation passes down to the techniques,
 * for one shader or for every live one.
 */
#include "framework/graphics/ResourceObject_Shader.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/FileReaders/FileReader_Shader.h"
#include "framework/io/XmlElement.h"

#include <memory>

namespace
{
// Indexed by EShaderTechniqueType, so the order must follow the enum. The same texts are the slot
// names in XML, and changing one stops existing files from matching that slot.
const CString TechniqueTypeNames[SHADERTECHNIQUE_Count] = {
    "Default",      "DefaultLOD1",    "DefaultLOD2",        "DefaultLOD3",        "RenderID",
    "LightingOnly", "StaticLighting", "StaticLightingLOD1", "StaticLightingLOD2", "StaticLightingLOD3"};

// Slot names ignore case and an unknown name fills no slot: -1.
int FindSlot(const CString& name)
{
    // Length is compared as well as text, so "Default" cannot match "DefaultLOD1", while
    // "defaultlod2" still finds slot 2.
    for (int i = 0; i < SHADERTECHNIQUE_Count; ++i)
        if (TechniqueTypeNames[i].length() == name.length() && TechniqueTypeNames[i].compare(name, true) == 0)
            return i;
    return -1;
}

bool EqualsIgnoringCase(const CString& a, const char* b)
{
    const CString other(b);
    return a.length() == other.length() && a.compare(other, true) == 0;
}
} // namespace

IMPLEMENT_ENUM_CLASS_NAMES(EShaderTechniqueType, TechniqueTypeNames)

CResourceObject_Shader::CResourceObject_Shader() : CResourceObject_Shader(CString::EmptyString)
{
    // The delegated constructor has already sized the slots; only the name is replaced, by one
    // unique within the class.
    SetName(Class_CResourceObject_Shader.GetUniqueObjectName());
}

// The slot list has its full length from the start, filled with nulls. GetTechnique and the XML
// code index it without a range check, so its size must stay SHADERTECHNIQUE_Count.
CResourceObject_Shader::CResourceObject_Shader(const CString& resourceName)
    : CResourceObject(resourceName), Techniques(SHADERTECHNIQUE_Count)
{
}

CResourceObject_Shader::CResourceObject_Shader(const CResourceObject_Shader& other)
    : CResourceObject(other), Techniques(SHADERTECHNIQUE_Count)
{
    *this = other;
}

CResourceObject_Shader::~CResourceObject_Shader() = default;

CResourceObject_Shader& CResourceObject_Shader::operator=(const CResourceObject_Shader& other)
{
    if (&other == this)
        return *this;
    ShadeModel = other.ShadeModel;
    Switches = other.Switches;
    std::vector<CSmartPointer<CShaderTechnique>> copies;
    // Empty slots are copied as nulls to keep each technique at its own index. The list is
    // completed before it replaces the current one.
    for (const auto& technique : other.Techniques)
        copies.emplace_back(technique ? dynamic_cast<CShaderTechnique*>(technique->Duplicate()) : nullptr);
    Techniques = copies;
    return *this;
}

// Settings whose elements are absent keep their present values, so reading into a used shader
// merges with what it holds. An element that cannot be used is skipped and the reading goes on
// with the next.
void CResourceObject_Shader::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Fog"))
        {
            // Without an Enabled attribute fog stays as it is, whereas the two switches below turn
            // off. From the initial value 4, enabling DynamicLighting gives 4 | 1 = 5.
            const bool fog = child->getBoolAttribute("Enabled", (Switches & Switch_Fog) != 0);
            Switches = fog ? (Switches | Switch_Fog) : (Switches & ~Switch_Fog);
        }
        else if (child->hasTagName("ShadeModel"))
        {
            // An unknown or missing model leaves the shade model unchanged.
            const CString& model = child->getStringAttribute("Model", CString::EmptyString);
            if (EqualsIgnoringCase(model, "gouraud"))
                ShadeModel = SHADE_Gouraud;
            else if (EqualsIgnoringCase(model, "flat"))
                ShadeModel = SHADE_Flat;
        }
        else if (child->hasTagName("DynamicLighting"))
        {
            const bool on = child->getBoolAttribute("Enabled", false);
            Switches = on ? (Switches | Switch_DynamicLighting) : (Switches & ~Switch_DynamicLighting);
        }
        else if (child->hasTagName("SortedTranslucency"))
        {
            const bool on = child->getBoolAttribute("Enabled", false);
            Switches = on ? (Switches | Switch_SortedTranslucency) : (Switches & ~Switch_SortedTranslucency);
        }
        else if (child->hasTagName("Array"))
        {
            // Read into this same shader, so the children of an Array count as if they stood
            // directly under the parent element.
            ReadFromXML(*child);
        }
        else if (child->hasTagName("object"))
        {
            CClass* techniqueClass =
                CClass::GetClassManager()->GetClassFromName(child->getStringAttribute("class", CString::EmptyString));
            // The class must derive from CShaderTechnique, because the object created from it is
            // used as one.
            if (!techniqueClass || !techniqueClass->IsA(Class_CShaderTechnique))
            {
                CPlatformServices::OutputDebugLog(CString("Warning: CResourceObject_Shader attempting to read ") +
                                                  GetName().GetString() +
                                                  ", which contains an invalid shader technique\n");
                continue;
            }
            // A technique that names no platform counts as opengl_fixed and is dropped when the
            // renderer reports another one.
            static const CString default_shader_platform("opengl_fixed");
            const CString& platform = child->getStringAttribute("Platform", default_shader_platform);
            // The fallback "none" is not in the slot table, so a technique without a name is
            // skipped below.
            static const CString noName("none");
            const CString& name = child->getStringAttribute("name", noName);
            if (!(platform == CClientRenderer::GetShaderPlatform()))
                continue;
            const int slot = FindSlot(name);
            if (slot < 0)
                continue;
            // Held here while it reads: what it reads may reach this shader again.
            CSmartPointer<CShaderTechnique> technique = Techniques[slot];
            // An existing technique is read into again only if its class is exactly the requested
            // one; a subclass is replaced too. Of two matching elements for one slot, the later is
            // thus read over the earlier or takes its place.
            if (!technique || &technique->GetClass() != techniqueClass)
            {
                technique = CreateObjectOfClass<CShaderTechnique>(*techniqueClass);
                if (!technique)
                    continue;
                Techniques[slot] = technique;
            }
            technique->ReadFromXML(*child);
            // Set after the read, so this name replaces whatever the element gave: the resource
            // name, a dot and the slot's name from the table.
            technique->SetName(CIndexedString(GetResourceName() + "." + TechniqueTypeNames[slot],
                                              CIndexedString::NoNumber));
        }
    }
}

void CResourceObject_Shader::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    const struct
    {
        const char* Tag;
        unsigned char Bit;
    } switches[3] = {{"DynamicLighting", Switch_DynamicLighting}, {"Fog", Switch_Fog},
                     {"SortedTranslucency", Switch_SortedTranslucency}};
    // All three switches are written even when off. Fog needs this, since it starts enabled and a
    // missing element would not turn it off on reading.
    for (const auto& entry : switches)
    {
        CXmlElement* child = new CXmlElement(CString(entry.Tag));
        child->setAttribute("Enabled", (Switches & entry.Bit) ? "true" : "false");
        element.addChildElement(child);
    }
    CXmlElement* shadeModel = new CXmlElement(CString("ShadeModel"));
    shadeModel->setAttribute("Model", ShadeModel == SHADE_Flat ? "Flat" : "Gouraud");
    element.addChildElement(shadeModel);
    for (int slot = 0; slot < SHADERTECHNIQUE_Count; ++slot)
    {
        if (!Techniques[slot])
            continue;
        CXmlElement* child = new CXmlElement(CString("object"));
        Techniques[slot]->WriteToXML(*child, full);
        // The plain slot name is what FindSlot looks for on reading; the technique's own dotted
        // name would match no slot.
        child->setAttribute("name", TechniqueTypeNames[slot]);
        element.addChildElement(child);
    }
}

// Only the default slot decides; without a technique there the shader counts as opaque, whatever
// the other slots hold.
bool CResourceObject_Shader::IsTranslucent() const
{
    return Techniques[SHADERTECHNIQUE_Default] && Techniques[SHADERTECHNIQUE_Default]->IsTranslucent();
}

// A change in the shader's own source, in its template or in any one technique is enough.
bool CResourceObject_Shader::NeedsReload() const
{
    if (CResourceObject::NeedsReload())
        return true;
    const CResourceObject_ObjectTemplate* objectTemplate = GetTemplate();
    if (objectTemplate && objectTemplate->NeedsReload())
        return true;
    for (const auto& technique : Techniques)
        if (technique && technique->NeedsReload())
            return true;
    return false;
}

void CResourceObject_Shader::ForceReload()
{
    std::unique_ptr<CResourceObject> loaded(CResourceObject::ResourceManager.LoadResource(GetFileSource()));
    // The cast gives null both for a failed load and for a resource of another class, and either
    // way the current techniques stay.
    const CResourceObject_Shader* shader = dynamic_cast<const CResourceObject_Shader*>(loaded.get());
    if (!shader)
        return;
    *this = *shader;
    // The assignment duplicated the techniques, so the loaded resource can go.
    loaded.reset();
    Invalidate();
}

bool CResourceObject_Shader::WriteToFile(const CFile& file) const
{
    return CFileReader_Shader::WriteFile(file, *this);
}

void CResourceObject_Shader::Invalidate()
{
    for (const auto& technique : Techniques)
        if (technique)
            technique->Invalidate();
}

void CResourceObject_Shader::InvalidateAll()
{
    CLogOutput::OutputString("Invalidating shaders\n");
    // The lock is held for the whole walk so that the list stays stable, which means each
    // technique's Invalidate runs under it.
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, nullptr, 0);
    for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        if (object->GetClass().IsA(Class_CResourceObject_Shader))
            static_cast<CResourceObject_Shader*>(object)->Invalidate();
}
