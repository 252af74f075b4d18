/*
 * Enters its owner's icon in a named mini-map and takes it out again. The map is looked up by
 * MapName both times and no pointer to it is kept, so a missing manager or map simply means
 * nothing is done. The name must therefore stay the same between begin play and deactivation.
 */
#include "framework/components/ObjectComponent_MiniMapObject.h"

#include "framework/UI/MiniMapManager.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_MiniMapObject, &Class_CObjectComponentBase)

void CObjectComponent_MiniMapObject::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute("map", MapName);
    element.setAttribute("priority", Priority);
    element.setAttribute("scale", Scale);
    WriteUIResource(element, "Material", Material.Get());
}

void CObjectComponent_MiniMapObject::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    MapName = element.getStringAttribute("map", MapName);
    Priority = element.getIntAttribute("priority", Priority);
    Scale = element.getFloatAttribute("scale", Scale);
    // Without a "Material" child the present icon is kept.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Material"))
            ReadUIResource(Material, *child, Class_CResourceObject_Material);
}

void CObjectComponent_MiniMapObject::OnDeactivate()
{
    CMiniMapManager* manager = CMiniMapManager::Get();
    if (CMiniMap* map = manager ? manager->GetMiniMap(MapName) : nullptr)
        map->RemoveObject(*this);
}

// Maps are made when CObjectComponent_MiniMapSettings is activated, so registering at begin play
// rather than at activation gives them time to exist.
void CObjectComponent_MiniMapObject::OnBeginPlay()
{
    CMiniMapManager* manager = CMiniMapManager::Get();
    if (CMiniMap* map = manager ? manager->GetMiniMap(MapName) : nullptr)
        map->AddObject(*this);
}
