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
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("CachedResource"))
            continue;
        const CString path = child->getStringAttribute("resource", CString::EmptyString);
        CResourceObject* resource = nullptr;
        if (!path.empty())
            resource = CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject, true);
        CachedResources.emplace_back(resource);
    }
}

void CGameComponent::WriteToXML(CXmlElement& element, bool) const
{
    for (const CSmartPointer<CResourceObject>& entry : CachedResources)
    {
        const CFile& file = entry ? entry->GetFileSource() : CFile::NonExistant;
        auto* child = new CXmlElement(CString("CachedResource"));
        child->setAttribute("resource", file.GetRelativePathName(false));
        element.addChildElement(child);
    }
}

void CGameComponent::Update(float)
{
}

void CGameComponent::PostGmlSerialize()
{
}

bool CGameComponent::UpdateWhenPaused() const
{
    return false;
}
