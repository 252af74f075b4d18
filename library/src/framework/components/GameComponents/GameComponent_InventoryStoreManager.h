#pragma once
// The game's named stores: lists of items for sale, each an object template with a stock count, read from the
// component's own element of the game description. A store component asks for one fresh object of every item.

#include "framework/core/IndexedString.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <map>
#include <vector>

class CWorldObjectBase;

class CGameComponent_InventoryStoreManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    class CStoreItem
    {
    public:
        // Keeps the template loaded as long as the manager lives.
        CSmartPointer<CResourceObject_ObjectTemplate> Template;
        // -1 when the data gives none: unlimited.
        int Count = -1;
    };
    class CStore
    {
    public:
        std::vector<CStoreItem> Items;
    };

    explicit CGameComponent_InventoryStoreManager(const CIndexedString& name) : CGameComponent(name) {}

    // "StoreTag" children with "Item" children; adds to the stores held, never removes.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // The first item of the store whose template's object carries an inventory item of exactly that name; null when
    // none.
    CStoreItem* GetStoreItem(const CIndexedString& store, const CIndexedString& item);
    // 0 when there is no such item.
    int GetInventoryCount(const CIndexedString& store, const CIndexedString& item);
    // After a purchase: a count above 0 goes down by one; unlimited (-1) and sold out (0) stay. Items are offered
    // whatever their count.
    void DecrementInventoryCount(const CIndexedString& store, const CIndexedString& item);
    // Appends one new object per item with a template, in item order (null for a template without prototype); the
    // caller owns them. An unknown store appends nothing.
    void CreateInventoryForStore(const CIndexedString& store, std::vector<CWorldObjectBase*>& out) const;

    const std::map<CIndexedString, CStore>& GetStores() const { return Stores; }

private:
    std::map<CIndexedString, CStore> Stores;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_InventoryStoreManager)
