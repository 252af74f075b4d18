/*
 * Creates a named mini-map while active and works out the area it covers. Activation adds the map
 * with whatever bounds are known by then, and deactivation removes it by name. Begin play settles
 * the bounds and writes them into the existing map, so it has to follow activation.
 */
#include "framework/components/ObjectComponent_MiniMapSettings.h"

#include "framework/UI/MiniMapManager.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/core/World.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_MiniMapSettings, &Class_CObjectComponentBase)

CObjectComponent_MiniMapSettings::~CObjectComponent_MiniMapSettings()
{
    // The pointer goes away with this component, so it may not stay marked as waiting for its
    // object.
    BoundsObject.SetPendingFixup(false);
}

void CObjectComponent_MiniMapSettings::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute("map", MapName);
    WriteUIResource(element, "Material", Material.Get());
    auto* bounds = new CXmlElement(CString("BoundsObject"));
    CXmlUtil::WriteObjectReference(*bounds, BoundsObject.Get(), false, CString::EmptyString);
    element.addChildElement(bounds);
}

void CObjectComponent_MiniMapSettings::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    MapName = element.getStringAttribute("map", MapName);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Material"))
            ReadUIResource(Material, *child, Class_CResourceObject_Material);
        else if (child->hasTagName("BoundsObject"))
            CXmlUtil::ReadObjectReference(*child, BoundsObject);
    }
    // A reference by name is resolved at once; one by id only after the level is read, and begin play takes it then.
    if (CWorldObjectBase* object = BoundsObject.Get())
        Bounds = object->GetBounds();
}

void CObjectComponent_MiniMapSettings::OnActivate()
{
    // Bounds may still be invalid here, when the bounds object is unset or not yet resolved;
    // OnBeginPlay then supplies them.
    if (CMiniMapManager* manager = CMiniMapManager::Get())
        manager->AddMiniMap(MapName, Bounds, Material.Get());
}

void CObjectComponent_MiniMapSettings::OnDeactivate()
{
    if (CMiniMapManager* manager = CMiniMapManager::Get())
        manager->RemoveMiniMap(MapName);
}

void CObjectComponent_MiniMapSettings::OnBeginPlay()
{
    // Read again even if ReadFromXML already did, which picks up an object that has been resolved
    // or moved since.
    if (CWorldObjectBase* object = BoundsObject.Get())
        Bounds = object->GetBounds();
    // The extent of all the world's objects is the last resort, used only when neither reading nor
    // the bounds object gave a valid box.
    if (!Bounds.Valid)
        if (CWorld* world = GetWorld())
            Bounds = world->GetObjectsBounds();
    CMiniMapManager* manager = CMiniMapManager::Get();
    // The map was added with the earlier bounds, so the final ones must be set on it directly.
    if (CMiniMap* map = manager ? manager->GetMiniMap(MapName) : nullptr)
        map->Bounds = Bounds;
}
