/*
 * Keeps a list of resources loaded on a component's behalf and supplies do-nothing defaults for
 * the framework's hooks. ReadFromXML and AddCachedResource append to the list, WriteToXML turns it
 * back into elements, and OnAppShutdownRequested empties it.
 */
#include "framework/game/GameComponent.h"

#include "framework/core/ResourceObject.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent, &Class_CObjectBase)

CGameComponent::CGameComponent(const CIndexedString& name) : CObjectBase(name)
{
}

CGameComponent::~CGameComponent() = default;

void CGameComponent::ReadFromXML(const CXmlElement& element)
{
    // Entries are appended and nothing is cleared first, so when a later game description names
    // the same component class, its resources join those already held.
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("CachedResource"))
            continue;
        const CString path = child->getStringAttribute("resource", CString::EmptyString);
        CResourceObject* resource = nullptr;
        if (!path.empty())
            resource = CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject, true);
        // An empty path or a failed load still adds a null entry, so two children give two entries
        // even if one fails.
        CachedResources.emplace_back(resource);
    }
}

void CGameComponent::WriteToXML(CXmlElement& element, bool) const
{
    for (const CSmartPointer<CResourceObject>& entry : CachedResources)
    {
        // A null entry is written with the path of NonExistant, which keeps the number of children
        // equal to the number of entries.
        const CFile& file = entry ? entry->GetFileSource() : CFile::NonExistant;
        auto* child = new CXmlElement(CString("CachedResource"));
        child->setAttribute("resource", file.GetRelativePathName(false));
        element.addChildElement(child);
    }
}

void CGameComponent::Update(float)
{
}

void CGameComponent::PostWorldUpdate(float)
{
}

void CGameComponent::SetOwner(CGameFramework* owner)
{
    // The framework reads a null owner as "not added yet" when it parses a description, and sets
    // null again just before deleting the component.
    Owner = owner;
}

CGameFramework* CGameComponent::GetOwner()
{
    return Owner;
}

void CGameComponent::PreWorldActivate(CWorld&)
{
}

void CGameComponent::PostWorldActivate(CWorld&)
{
}

void CGameComponent::OnBeginPlay()
{
}

void CGameComponent::OnWorldDestroy(CWorld&)
{
}

void CGameComponent::OnAppShutdownRequested()
{
    CThreadCriticalSection::CScopedLock lock(CachedResourcesLock, L"library/src/framework/game/GameComponent", __LINE__);
    CachedResources.clear();
}

void CGameComponent::AddCachedResource(CResourceObject* resource)
{
    if (!resource)
        return;
    CachedResourcesLock.Enter(L"library/src/framework/game/GameComponent", 76);
    CachedResources.emplace_back(resource);
    CachedResourcesLock.Exit();
}

void CGameComponent::RegisterScriptFunctions(void*, CScript*) const
{
}

void CGameComponent::RegisterScriptGlobals(void*, CScript*) const
{
}

void CGameComponent::PostGmlSerialize()
{
}

bool CGameComponent::UpdateWhenPaused() const
{
    // While paused, false makes the framework skip PostWorldUpdate as well as Update.
    return false;
}
