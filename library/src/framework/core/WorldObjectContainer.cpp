/*
 * Keeps world objects in numbered slots, updates those that need it and ends the pass by merging
 * bounds and destroying what was queued. Placing an object links it to its slot and sets a bit
 * there; the update walk goes from marked slot to marked slot and clears the bit once the object
 * is idle. Removal empties a slot instead of closing the gap, so a walk's indices hold. Removals
 * made inside an update find the running calls through the chain at Updated and keep the object
 * alive for them.
 */
#include "framework/core/WorldObjectContainer.h"

#include <algorithm>

void MergeBoundsBox(const C3DBox& box, bool& any, C3DVector& minimum, C3DVector& maximum)
{
    if (!box.Valid)
        return;
    // Until any is set the corners hold no merged value, so the first valid box replaces them. X
    // ranges 2..5 and then 4..9 give 2..9.
    if (!any)
    {
        minimum = box.Min;
        maximum = box.Max;
        any = true;
        return;
    }
    minimum = C3DVector(std::min(minimum.X, box.Min.X), std::min(minimum.Y, box.Min.Y), std::min(minimum.Z, box.Min.Z));
    maximum = C3DVector(std::max(maximum.X, box.Max.X), std::max(maximum.Y, box.Max.Y), std::max(maximum.Z, box.Max.Z));
}

CWorldObjectContainer::CWorldObjectContainer() = default;

CWorldObjectContainer::~CWorldObjectContainer()
{
    // Queued objects are neither destroyed outright nor offered to a keeper here; only the queue's
    // references go.
    ObjectsToDelete.clear();
    ClearObjects();
}

void CWorldObjectContainer::AddObject(CWorldObjectBase& object)
{
    PlaceObject(Objects.size(), object);
}

void CWorldObjectContainer::PlaceObject(size_t slot, CWorldObjectBase& object)
{
    if (slot >= Objects.size())
    {
        // A slot past the end becomes the next free index, so no gap arises: slot 10 in a list of
        // 4 becomes 4.
        slot = Objects.size();
        Objects.emplace_back(&object);
    }
    else
    {
        Objects[slot] = &object;
    }
    object.SetUpdateSlot(this, slot);
    MarkForUpdate(slot);
}

void CWorldObjectContainer::EmptySlot(size_t slot)
{
    if (slot >= Objects.size())
        return;
    // An object listed twice reports only to the slot it was placed in last, so emptying the other
    // one must leave that link alone.
    if (CWorldObjectBase* object = Objects[slot].Get())
        if (object->IsAtUpdateSlot(this, slot))
            object->SetUpdateSlot(nullptr, 0);
    Objects[slot] = nullptr;
}

void CWorldObjectContainer::ClearObjects()
{
    for (size_t slot = 0; slot < Objects.size(); ++slot)
        EmptySlot(slot);
    Objects.clear();
    UpdateMarks.clear();
}

void CWorldObjectContainer::MarkForUpdate(size_t slot)
{
    // Slot 70 is bit 6 of word 1.
    const size_t word = slot / 64;
    if (word >= UpdateMarks.size())
        UpdateMarks.resize(word + 1, 0);
    UpdateMarks[word] |= uint64_t(1) << (slot % 64);
}

size_t CWorldObjectContainer::NextMarked(size_t index) const
{
    const size_t count = Objects.size();
    while (index < count)
    {
        const size_t word = index / 64;
        if (word >= UpdateMarks.size())
            return index;
        // With slots 3 and 70 marked, a search from 4 shifts word 0 down to zero, jumps to 64 and
        // finds bit 6 of word 1, giving 70. The zero test is needed because counting trailing
        // zeros of 0 is undefined.
        const uint64_t bits = UpdateMarks[word] >> (index % 64);
        if (bits != 0)
            return index + static_cast<size_t>(__builtin_ctzll(bits));
        index = (word + 1) * 64;
    }
    return count;
}

void CWorldObjectContainer::RemoveObject(CWorldObjectBase& object)
{
    for (CSmartPointer<CWorldObjectBase>& entry : Objects)
    {
        if (entry.Get() != &object)
            continue;
        object.SetOwner(nullptr);
        // Must come before the slot is emptied, which may drop the last reference while the
        // object's Update is still running.
        KeepIfUpdated(object);
        EmptySlot(static_cast<size_t>(&entry - Objects.data()));
        return;
    }
}

void CWorldObjectContainer::KeepIfUpdated(CWorldObjectBase& object)
{
    // Nested walks may be updating the same object, so each matching call takes its own reference.
    for (SUpdated* updated = Updated; updated; updated = updated->Outer)
        if (updated->Object == &object && !*updated->Hold)
            *updated->Hold = &object;
}

bool CWorldObjectContainer::IsInWalkUpdate(const CWorldObjectBase& object) const
{
    for (const SUpdated* updated = Updated; updated; updated = updated->Outer)
        if (updated->Object == &object)
            return true;
    return false;
}

void CWorldObjectContainer::SetObjectToBeDeleted(CWorldObjectBase& object)
{
    ObjectsToDelete.emplace_back(&object);
}

void CWorldObjectContainer::DestroyObject(CWorldObjectBase* object)
{
    delete object;
}

void CWorldObjectContainer::DestroyOrGiveBack(size_t queued)
{
    CWorldObjectBase* object = ObjectsToDelete[queued].Get();
    if (!object->GiveBackToKeeper())
    {
        DestroyObject(object);
        return;
    }
    // A kept object stays alive, so its duplicate entries would otherwise offer it to the keeper
    // again.
    for (CSmartPointer<CWorldObjectBase>& entry : ObjectsToDelete)
        if (entry.Get() == object)
            entry = nullptr;
}

void CWorldObjectContainer::SetMergedBounds(bool any, const C3DVector& minimum, const C3DVector& maximum)
{
    if (any)
    {
        Bounds = C3DBox(minimum, maximum);
        return;
    }
    Bounds.Valid = false;
    Bounds.BoundingRadius = 0.0f;
}

void CWorldObjectContainer::UpdateObjects(float dt)
{
    // By index with the length read again: objects appended during the walk run in this same walk, and a slot marked
    // behind the walk waits for the next one.
    for (size_t i = NextMarked(0); i < Objects.size(); i = NextMarked(i + 1))
    {
        CWorldObjectBase* object = Objects[i].Get();
        if (!object)
        {
            if (i / 64 < UpdateMarks.size())
                UpdateMarks[i / 64] &= ~(uint64_t(1) << (i % 64));
            continue;
        }
        {
            // No reference is taken for the update (one per object per frame adds up): an object removed from inside
            // its own update is held here by the removal, so it stays alive until it is done.
            CSmartPointer<CWorldObjectBase> hold;
            struct SScope
            {
                SUpdated Entry;
                SUpdated*& Top;
                // The scope is declared after hold and so ends first: the entry leaves the chain
                // before the held reference is released.
                ~SScope() { Top = Entry.Outer; }
            } scope{{object, &hold, Updated}, Updated};
            Updated = &scope.Entry;
            object->Update(dt);
        }
        // The mark goes once the object has nothing left to do; a copy held in a second entry keeps its mark.
        if (i < Objects.size() && Objects[i].Get() == object && object->IsAtUpdateSlot(this, i) &&
            !object->NeedsUpdateVisit() && i / 64 < UpdateMarks.size())
            UpdateMarks[i / 64] &= ~(uint64_t(1) << (i % 64));
    }
    MergeObjectsBounds();
    ProcessObjectsToBeDeleted();
}

void CWorldObjectContainer::MergeObjectsBounds()
{
    bool any = false;
    C3DVector minimum, maximum;
    // Goes through every slot, not just marked ones, since idle objects still take up space.
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
        if (object)
            MergeBoundsBox(object->GetBounds(), any, minimum, maximum);
    SetMergedBounds(any, minimum, maximum);
}

void CWorldObjectContainer::ProcessObjectsToBeDeleted()
{
    // For a queue of A, B, A, the last entry destroys A, which nulls the first; B follows and the
    // first is skipped.
    for (size_t i = ObjectsToDelete.size(); i-- > 0;)
        if (ObjectsToDelete[i])
            DestroyOrGiveBack(i);
    ObjectsToDelete.clear();
}
