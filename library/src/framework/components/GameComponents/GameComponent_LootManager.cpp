/*
 * Draws random objects from weighted tables and keeps the spawn records of persistant inventories.
 * ReadFromXML fills the tables and sums their weights, and GetRandomInventory picks against that
 * sum. The records are held per world file and number: AddPersistantInventoryEntry creates one,
 * CanPersistantInventorySpawn tests its limit and delay, and SetPersistantInventorySpawned has to
 * follow each spawn for that test to mean anything. A world activation restarts the numbers but
 * keeps the records.
 */
#include "framework/components/GameComponents/GameComponent_LootManager.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cstdlib>

// The class record is built by the central registration unit.

void CGameComponent_LootManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* tag = element.getFirstChild(); tag; tag = tag->getNextElement())
    {
        if (tag->isTextElement() || !tag->hasTagName("LootTag"))
            continue;
        const CString name = tag->getStringAttribute("name", CString::EmptyString);
        if (name.empty())
            continue;
        CLootData& table = LootTables[CIndexedString(name, CIndexedString::NoNumber)];
        // The limits of a later tag of the same name replace the earlier ones, although its loot
        // is added to the list.
        table.MinNumItems = tag->getIntAttribute("MinNumItems", 0);
        table.MaxNumItems = tag->getIntAttribute("MaxNumItems", 1);
        for (const CXmlElement* child = tag->getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement() || !child->hasTagName("Loot"))
                continue;
            auto* found = CResourceObject_ObjectTemplate::LoadFromPath(
                child->getStringAttribute("resource", CString::EmptyString));
            if (!found)
                continue;
            CPossibleLoot loot;
            loot.Template = found;
            // An entry without a probability gets weight 0: it is listed and written back but not
            // drawn.
            loot.Probability = child->getFloatAttribute("probability", 0.0f);
            table.Loot.push_back(loot);
        }
        // A tag read twice keeps its earlier entries, so its total is the sum over all of them.
        table.TotalProbability = 0.0f;
        // Added up in list order, just as the draw does with its running sum, so that rounding
        // falls alike in both.
        for (const CPossibleLoot& loot : table.Loot)
            table.TotalProbability += loot.Probability;
    }
}

void CGameComponent_LootManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    for (const auto& entry : LootTables)
    {
        auto* tag = new CXmlElement(CString("LootTag"));
        tag->setAttribute("name", entry.first.GetString());
        tag->setAttribute("MinNumItems", entry.second.MinNumItems);
        tag->setAttribute("MaxNumItems", entry.second.MaxNumItems);
        // The total weight is not written, since reading adds it up again.
        for (const CPossibleLoot& loot : entry.second.Loot)
        {
            auto* child = new CXmlElement(CString("Loot"));
            child->setAttribute("probability", loot.Probability);
            child->setAttribute("resource", CResourceObject_ObjectTemplate::PathOf(loot.Template.Get()));
            tag->addChildElement(child);
        }
        element.addChildElement(tag);
    }
}

void CGameComponent_LootManager::PreWorldActivate(CWorld& world)
{
    CGameComponent::PreWorldActivate(world);
    // A world entered again hands out 1, 2, 3 anew, and these numbers lead to the records kept
    // from the last visit. That matches the right inventories as long as they ask for numbers in
    // the same order.
    PersistantInventoryCounter = 0;
}

void CGameComponent_LootManager::GetRandomInventory(const CIndexedString& tag,
                                                     std::vector<CWorldObjectBase*>& out) const
{
    auto found = LootTables.find(tag);
    if (found == LootTables.end())
        return;
    const CLootData& table = found->second;
    // Negative limits count as 0 and a maximum below the minimum gives the minimum; the draw is made either way, so
    // the random sequence does not depend on the limits.
    const unsigned int wantedLow = static_cast<unsigned int>(std::max(table.MinNumItems, 0));
    const unsigned int wantedHigh = std::max(wantedLow, static_cast<unsigned int>(std::max(table.MaxNumItems, 0)));
    if (wantedHigh > MaxItemsPerDraw && !table.CapWarned)
    {
        table.CapWarned = true;
        CLogOutput::Printf("WARNING: loot tag '%s' asks for up to %u items; a draw makes at most %u\n",
                           tag.GetString().c_str(), wantedHigh, MaxItemsPerDraw);
    }
    // Both ends are cut, so low stays at or below high and the subtraction below cannot wrap.
    // Limits of 300 and 400 both become 256.
    const unsigned int low = std::min(wantedLow, MaxItemsPerDraw);
    const unsigned int high = std::min(wantedHigh, MaxItemsPerDraw);
    // Limits 2 and 5 give a remainder of 0 to 3 and so 2 to 5 items. The added 1 includes the
    // upper limit and keeps the divisor from being 0 when both are equal.
    const unsigned int count = low + static_cast<unsigned int>(RandomInteger()) % (high - low + 1u);
    for (unsigned int i = 0; i < count; ++i)
    {
        // Weights need not add up to 1. With weights 1 and 3 a fraction of 0.5 gives x = 2: the
        // sum 1 is not above it, the sum 4 is, so the second entry is taken. If all weights are 0,
        // x < sum never holds and the pass yields nothing.
        const float x = ::RandomFraction() * table.TotalProbability;
        float sum = 0.0f;
        for (const CPossibleLoot& loot : table.Loot)
        {
            sum += loot.Probability;
            if (x < sum && loot.Template)
            {
                // A template that makes no object uses up its draw, so fewer objects than count
                // may come out.
                if (CWorldObjectBase* object = loot.Template->CreateWorldObjectInstance())
                    out.push_back(object);
                break;
            }
        }
    }
}

CString CGameComponent_LootManager::CurrentWorldKey()
{
    CWorld* world = CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
    return world ? world->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
}

void CGameComponent_LootManager::AddPersistantInventoryEntry(unsigned int number, short maximumSpawns,
                                                              float respawnDelay)
{
    // The lookup creates the world's map and an empty slot where there is none yet; the slot is
    // filled below before anyone can read it.
    std::unique_ptr<CPersistantInventoryEntry>& entry = PersistantInventories[CurrentWorldKey()][number];
    // Spawn count and last time thus survive when a world is activated again and its inventories
    // are added once more.
    if (entry)
        return;
    entry.reset(new CPersistantInventoryEntry);
    entry->MaximumSpawns = maximumSpawns;
    entry->RespawnDelay = respawnDelay;
}

bool CGameComponent_LootManager::CanPersistantInventorySpawn(unsigned int number) const
{
    const CPersistantInventoryEntry* entry = GetPersistantInventoryEntry(CurrentWorldKey(), number);
    if (!entry)
        return false;
    const double now = CGameFramework::Game ? CGameFramework::Game->RunningTime : 0.0;
    // Both tests are strict. After a spawn at 10 with a delay of 30, time 40 is still too early. A
    // new entry has the last time -1, so with no delay it can spawn even at time 0. A maximum of 2
    // lets counts 0 and 1 through.
    return entry->SpawnedCount < entry->MaximumSpawns && now - entry->LastSpawnTime > entry->RespawnDelay;
}

void CGameComponent_LootManager::SetPersistantInventorySpawned(unsigned int number)
{
    if (CPersistantInventoryEntry* entry = GetPersistantInventoryEntry(CurrentWorldKey(), number))
    {
        ++entry->SpawnedCount;
        entry->LastSpawnTime = CGameFramework::Game ? static_cast<float>(CGameFramework::Game->RunningTime) : 0.0f;
    }
}

// Unlike AddPersistantInventoryEntry this never creates a record. The manager keeps ownership, and
// as records are not removed, the pointer holds for the manager's lifetime. It is writable
// although the method is const, which SetPersistantInventorySpawned makes use of.
CGameComponent_LootManager::CPersistantInventoryEntry*
CGameComponent_LootManager::GetPersistantInventoryEntry(const CString& worldFile, unsigned int number) const
{
    auto world = PersistantInventories.find(worldFile);
    if (world == PersistantInventories.end())
        return nullptr;
    auto entry = world->second.find(number);
    return entry == world->second.end() ? nullptr : entry->second.get();
}
