#pragma once
// Named loot tables of the game description: per tag, how many items to draw and which object templates can be drawn
// with which weight. It also keeps, in memory only, which persistant loot inventories of which world may still draw.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <map>
#include <memory>
#include <vector>

class CWorldObjectBase;

class CGameComponent_LootManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    class CPossibleLoot
    {
    public:
        CSmartPointer<CResourceObject_ObjectTemplate> Template;
        float Probability = 0.0f;
    };
    class CLootData
    {
    public:
        std::vector<CPossibleLoot> Loot;
        float TotalProbability = 0.0f;
        int MinNumItems = 0;
        int MaxNumItems = 1;
        // Set once a draw of this table was cut to MaxItemsPerDraw, so the warning is given once.
        mutable bool CapWarned = false;
    };
    class CPersistantInventoryEntry
    {
    public:
        short MaximumSpawns = 0;
        short SpawnedCount = 0;
        float LastSpawnTime = -1.0f;
        float RespawnDelay = 0.0f;
    };

    // The most objects one draw makes, whatever a table's limits claim: each is a world object.
    static constexpr unsigned int MaxItemsPerDraw = 256;

    explicit CGameComponent_LootManager(const CIndexedString& name) : CGameComponent(name) {}

    // "LootTag" children holding "Loot" children; a second element of one tag appends to it.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Persistant loot inventories are numbered afresh at every world activation.
    void PreWorldActivate(CWorld& world) override;

    // Appends new objects, in no world, that the caller takes over; an undefined tag appends nothing. Limits above
    // MaxItemsPerDraw count as MaxItemsPerDraw, with a warning naming the tag the first time.
    void GetRandomInventory(const CIndexedString& tag, std::vector<CWorldObjectBase*>& out) const;

    // For the current world's file; an existing entry stays as it is.
    void AddPersistantInventoryEntry(unsigned int number, short maximumSpawns, float respawnDelay);
    bool CanPersistantInventorySpawn(unsigned int number) const;
    void SetPersistantInventorySpawned(unsigned int number);
    CPersistantInventoryEntry* GetPersistantInventoryEntry(const CString& worldFile, unsigned int number) const;
    // The next persistant inventory number of this world activation, from 1.
    unsigned int NextPersistantInventoryNumber() { return ++PersistantInventoryCounter; }

    const std::map<CIndexedString, CLootData>& GetLootTables() const { return LootTables; }

private:
    // The current world's file in relative form; empty without a world.
    static CString CurrentWorldKey();

    std::map<CIndexedString, CLootData> LootTables;
    std::map<CString, std::map<unsigned int, std::unique_ptr<CPersistantInventoryEntry>>> PersistantInventories;
    unsigned int PersistantInventoryCounter = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_LootManager)
