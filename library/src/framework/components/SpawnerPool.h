#pragma once
// A weighted list of object templates with limits on how many objects may be spawned from it in all and how many may
// be alive at once, per item and for the whole pool. Choosing only chooses: whoever creates the object records it
// with RecordSpawn. A spawned object counts as surviving while it exists and is in a world.

#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

#include <cstdint>
#include <vector>

class CXmlElement;

class CSpawnerPool
{
public:
    class CSpawnerItem
    {
    public:
        int CountSurvivingSpawnedObjects() const;
        // Into the first entry whose object is gone, else appended.
        void AddSpawnedObject(CWorldObjectBase& object);

        // Null when no path was given or it did not load; such an item is never chosen.
        CSmartPointer<CResourceObject_ObjectTemplate> Template;
        float Probability = 1.0f;
        // Negative: no limit.
        int32_t MaxSpawned = -1;
        int32_t MaxActive = -1;
        int32_t SpawnedCount = 0;
        std::vector<CWeakPointer<CWorldObjectBase> > SpawnedObjects;
    };

    // The most objects of one pool alive at once, whatever its limits claim (negative ones included): a spawner
    // with no limit and a short interval would otherwise fill its world for as long as it runs.
    static constexpr int MaxAliveObjects = 1024;

    virtual ~CSpawnerPool() = default;

    // Appends an item per "ObjectTemplate" child and reads "Spawning"; the items held stay.
    virtual void ReadFromXML(const CXmlElement& element);
    // The items and the limits; the counts and objects spawned are not written.
    virtual void WriteToXML(CXmlElement& element) const;

    // A candidate drawn by weight, or null. One rand() draw whenever the pool's own limits allow a spawn, also when
    // no item is a candidate. Null while MaxAliveObjects are alive, with a warning the first time.
    CSpawnerItem* ChooseItemToSpawn();
    int CountSurvivingSpawnedObjects() const;
    // Counts a spawn of the item (one of this pool's) and keeps the object.
    void RecordSpawn(CSpawnerItem& item, CWorldObjectBase& object);

    std::vector<CSpawnerItem> Items;
    // Negative: no limit. The pool still chooses when the counts equal the limits.
    int32_t Count = 0;
    int32_t MaxActiveCount = 0;
    int32_t SpawnedCount = 0;

private:
    bool CapWarned = false;
};
