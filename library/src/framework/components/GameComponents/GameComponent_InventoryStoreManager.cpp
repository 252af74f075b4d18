/*
 * Keeps the stores in a map from store name to item list and answers stock questions from it.
 * ReadFromXML fills the map and WriteToXML writes it back with the current counts.
 * GetInventoryCount and DecrementInventoryCount both go through GetStoreItem, which identifies an
 * item by the inventory name inside its template's prototype, not by the resource path used in the
 * XML. CreateInventoryForStore walks the same lists but pays no heed to the counts.
 */
#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"

#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CGameComponent_InventoryStoreManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* tag = element.getFirstChild(); tag; tag = tag->getNextElement())
    {
        if (tag->isTextElement() || !tag->hasTagName("StoreTag"))
            continue;
        const CString name = tag->getStringAttribute("name", CString::EmptyString);
        if (name.empty())
            continue;
        for (const CXmlElement* child = tag->getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement() || !child->hasTagName("Item"))
                continue;
            auto* found = CResourceObject_ObjectTemplate::LoadFromPath(
                child->getStringAttribute("resource", CString::EmptyString));
            // An item whose template does not load is left out, while the rest of the store is
            // still read.
            if (!found)
                continue;
            CStoreItem item;
            item.Template = found;
            item.Count = child->getIntAttribute("count", -1);
            // The store comes into being with its first loaded item, so a tag without a usable
            // item leaves no empty store behind. Items keep the order of the file.
            Stores[CIndexedString(name, CIndexedString::NoNumber)].Items.push_back(item);
        }
    }
}

void CGameComponent_InventoryStoreManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    for (const auto& store : Stores)
    {
        auto* tag = new CXmlElement(CString("StoreTag"));
        tag->setAttribute("name", store.first.GetString());
        for (const CStoreItem& item : store.second.Items)
        {
            // This is the stock left now, not the one first read: a count of 3 after one purchase
            // is written as 2, and an unlimited item as -1, which reads back the same.
            auto* child = new CXmlElement(CString("Item"));
            child->setAttribute("count", item.Count);
            child->setAttribute("resource", CResourceObject_ObjectTemplate::PathOf(item.Template.Get()));
            tag->addChildElement(child);
        }
        element.addChildElement(tag);
    }
}

// The pointer leads into the store's own vector, so changes through it last, but a later
// ReadFromXML that adds to this store can make it dangle. Use it at once and do not keep it.
CGameComponent_InventoryStoreManager::CStoreItem*
CGameComponent_InventoryStoreManager::GetStoreItem(const CIndexedString& store, const CIndexedString& item)
{
    auto found = Stores.find(store);
    if (found == Stores.end())
        return nullptr;
    const CString wanted = item.GetString();
    for (CStoreItem& candidate : found->second.Items)
    {
        // Each step passes null on to the next, so an item without a template, without a world
        // object as prototype or without the inventory component is passed over.
        const CObjectBase* prototype = candidate.Template ? candidate.Template->TemplateObject.Get() : nullptr;
        const auto* object = dynamic_cast<const CWorldObjectBase*>(prototype);
        const auto* inventory = object ? dynamic_cast<const CObjectComponent_InventoryItem*>(
                                             object->GetObjectComponent(Class_CObjectComponent_InventoryItem))
                                       : nullptr;
        if (inventory && inventory->InventoryName == wanted)
            return &candidate;
    }
    return nullptr;
}

int CGameComponent_InventoryStoreManager::GetInventoryCount(const CIndexedString& store, const CIndexedString& item)
{
    const CStoreItem* found = GetStoreItem(store, item);
    // An unlimited item gives -1, so a caller has to test for 0 and not for "above 0" to tell what
    // is sold out. An unknown item looks the same as a sold out one.
    return found ? found->Count : 0;
}

void CGameComponent_InventoryStoreManager::DecrementInventoryCount(const CIndexedString& store,
                                                                   const CIndexedString& item)
{
    CStoreItem* found = GetStoreItem(store, item);
    if (found && found->Count > 0)
        --found->Count;
}

void CGameComponent_InventoryStoreManager::CreateInventoryForStore(const CIndexedString& store,
                                                                   std::vector<CWorldObjectBase*>& out) const
{
    auto found = Stores.find(store);
    if (found == Stores.end())
        return;
    for (const CStoreItem& item : found->second.Items)
    {
        if (!item.Template)
            continue;
        // One object per list entry whatever its count: entries with counts 0, 5 and -1 give three
        // objects.
        out.push_back(item.Template->CreateWorldObjectInstance());
    }
}
