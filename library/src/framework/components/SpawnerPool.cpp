/*
 * Keeps a weighted list of object templates and decides which of them may spawn next.
 * ChooseItemToSpawn checks the pool's own limits, then gathers the items still within theirs and
 * draws one by weight. It changes no spawn counts: the caller creates the object and passes it to
 * RecordSpawn, whose counts and weak references the next choice reads. Without that call the
 * limits would not take effect.
 */
#include "framework/components/SpawnerPool.h"

#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/RandomFraction.h"

int CSpawnerPool::CSpawnerItem::CountSurvivingSpawnedObjects() const
{
    int surviving = 0;
    // An object that still exists but has left its world is not counted, though it keeps its entry
    // in the list.
    for (const CWeakPointer<CWorldObjectBase>& object : SpawnedObjects)
        if (object.Get() && object->GetWorld())
            ++surviving;
    return surviving;
}

void CSpawnerPool::CSpawnerItem::AddSpawnedObject(CWorldObjectBase& object)
{
    // Reusing entries keeps the list no longer than the most objects that existed at once, however
    // many are spawned over time.
    for (CWeakPointer<CWorldObjectBase>& entry : SpawnedObjects)
        if (!entry.Get())
        {
            entry = &object;
            return;
        }
    SpawnedObjects.emplace_back(&object);
}

void CSpawnerPool::ReadFromXML(const CXmlElement& element)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("ObjectTemplate"))
        {
            CSpawnerItem item;
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            // The item is appended even when the path is empty or gives no object template. It
            // then holds a null template, which the choice skips.
            if (!path.empty())
                item.Template = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                    CFile(path), Class_CResourceObject_ObjectTemplate, false));
            item.Probability = child->getFloatAttribute("probability", 1.0f);
            item.MaxSpawned = child->getIntAttribute("max_spawned", -1);
            item.MaxActive = child->getIntAttribute("max_active", -1);
            Items.push_back(item);
        }
        else if (child->hasTagName("Spawning"))
        {
            // The two defaults differ: a missing count sets the limit to 1, while a missing
            // MaxActiveCount leaves the present value alone.
            Count = child->getIntAttribute("count", 1);
            MaxActiveCount = child->getIntAttribute("MaxActiveCount", MaxActiveCount);
        }
    }
}

void CSpawnerPool::WriteToXML(CXmlElement& element) const
{
    for (const CSpawnerItem& item : Items)
    {
        auto* child = new CXmlElement(CString("ObjectTemplate"));
        child->setAttribute(CString("resource"), item.Template ? item.Template->GetFileSource() : CFile::NonExistant);
        child->setAttribute(CString("max_spawned"), static_cast<int>(item.MaxSpawned));
        child->setAttribute(CString("max_active"), static_cast<int>(item.MaxActive));
        child->setAttribute(CString("probability"), item.Probability);
        element.addChildElement(child);
    }
    auto* spawning = new CXmlElement(CString("Spawning"));
    spawning->setAttribute(CString("count"), static_cast<int>(Count));
    spawning->setAttribute(CString("MaxActiveCount"), static_cast<int>(MaxActiveCount));
    element.addChildElement(spawning);
}

int CSpawnerPool::CountSurvivingSpawnedObjects() const
{
    int surviving = 0;
    for (const CSpawnerItem& item : Items)
        surviving += item.CountSurvivingSpawnedObjects();
    return surviving;
}

// The result points into Items, so it is valid only until that list changes, for example when
// ReadFromXML appends to it.
CSpawnerPool::CSpawnerItem* CSpawnerPool::ChooseItemToSpawn()
{
    if (Items.empty())
        return nullptr;
    const int alive = CountSurvivingSpawnedObjects();
    if (MaxActiveCount >= 0 && alive > MaxActiveCount)
        return nullptr;
    // With Count at 3, a choice is still made at 0, 1, 2 and 3 recorded spawns, so four can be
    // recorded before this stops it.
    if (Count >= 0 && SpawnedCount > Count)
        return nullptr;
    if (alive >= MaxAliveObjects)
    {
        if (!CapWarned)
        {
            CapWarned = true;
            const CSpawnerItem& first = Items.front();
            const CString source =
                first.Template ? first.Template->GetFileSource().GetRelativePathName(false) : CString("no template");
            CLogOutput::Printf("WARNING: spawner pool of %s holds %d live objects, its most; it spawns again once one "
                               "has gone\n",
                               source.c_str(), alive);
        }
        return nullptr;
    }

    std::vector<CSpawnerItem*> candidates;
    float sum = 0.0f;
    for (CSpawnerItem& item : Items)
    {
        if (!item.Template)
            continue;
        // The item's limits are strict, unlike the pool's: with MaxSpawned at 3 the item drops out
        // once three are recorded, and at 0 it is never a candidate.
        if (item.MaxSpawned >= 0 && item.MaxSpawned <= item.SpawnedCount)
            continue;
        if (item.MaxActive >= 0 && item.MaxActive <= item.CountSurvivingSpawnedObjects())
            continue;
        candidates.push_back(&item);
        sum += item.Probability;
    }
    const float x = RandomFraction() * sum;
    if (candidates.empty())
        return nullptr;
    // Walks the running total until it passes x. With weights 1 and 3 the sum is 4; a fraction of
    // 0.5 gives x = 2, the totals are 1 and then 4, and the second item is taken. As the
    // comparison is strict, an item of weight 0 is not drawn, and if all candidates weigh 0 the
    // result is null.
    float total = 0.0f;
    for (CSpawnerItem* candidate : candidates)
    {
        total += candidate->Probability;
        if (total > x)
            return candidate;
    }
    return nullptr;
}

void CSpawnerPool::RecordSpawn(CSpawnerItem& item, CWorldObjectBase& object)
{
    // Both counts only go up, so an object that goes away frees room under the active limits but
    // not under the total ones.
    ++item.SpawnedCount;
    ++SpawnedCount;
    item.AddSpawnedObject(object);
}
