#include "framework/components/ObjectComponent_InventoryItem.h"

#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CObjectComponent_InventoryItem::CObjectComponent_InventoryItem(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_InventoryItem::~CObjectComponent_InventoryItem() = default;

void CObjectComponent_InventoryItem::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    if (const CXmlElement* properties = element.getChildByName("Properties"))
        InventoryName = properties->getStringAttribute("InventoryName", InventoryName);
    if (const CXmlElement* description = element.getChildByName("Description"))
        Description = description->getStringAttribute("text", Description);
    if (const CXmlElement* icon = element.getChildByName("InventoryIcon"))
    {
        const CString path = icon->getStringAttribute("resource", CString::EmptyString);
        CResourceObject* resource =
            path.empty() ? nullptr
                         : CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false);
        InventoryIcon = dynamic_cast<CResourceObject_Material*>(resource);
    }
    const CString slot = element.getStringAttribute("EquipSlot", EquipSlot.GetString());
    EquipSlot = CIndexedString(slot, CIndexedString::NoNumber);
}
