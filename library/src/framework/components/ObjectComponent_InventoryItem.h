#pragma once
// Registered and creatable by name already; using, dropping and showing items come with its subsystem. The fields
// scripts read are here and read from the component's element.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CResourceObject_Material;

class CObjectComponent_InventoryItem : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_InventoryItem(const CIndexedString& name);
    ~CObjectComponent_InventoryItem() override;

    // "Properties" InventoryName, "Description" text, "InventoryIcon" resource and the "EquipSlot" attribute.
    void ReadFromXML(const CXmlElement& element) override;
    // The same settings, so copies made from a template (the store's wares) keep them.
    void WriteToXML(CXmlElement& element, bool full) const override;

    // An item that names an equip slot can be equipped.
    virtual bool IsEquipable() const { return !EquipSlot.GetString().empty(); }

    CString InventoryName;
    CString Description;
    CSmartPointer<CResourceObject_Material> InventoryIcon;
    CIndexedString EquipSlot;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_InventoryItem)
