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

void CObjectComponent_InventoryItem::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* properties = new CXmlElement(CString("Properties"));
    properties->setAttribute("InventoryName", InventoryName);
    element.addChildElement(properties);
    auto* description = new CXmlElement(CString("Description"));
    description->setAttribute("text", Description);
    element.addChildElement(description);
    if (InventoryIcon)
    {
        auto* icon = new CXmlElement(CString("InventoryIcon"));
        icon->setAttribute("resource", InventoryIcon->GetFileSource().GetRelativePathName(false));
        element.addChildElement(icon);
    }
    if (!EquipSlot.GetString().empty())
        element.setAttribute("EquipSlot", EquipSlot.GetString());
}
