#pragma once
// An ordered list of world objects with holes, the queue of objects to destroy at the end of the next object update
// and the box around all of their bounds. Entries are emptied, never erased, so indices stay stable during a walk.
// A bit per entry marks the objects the update pass visits: an object with nothing to update (no component that
// updates, no lifetime, nothing to sweep or attach) drops out and is marked again when it needs a pass.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/Box.h"

#include <cstdint>
#include <vector>

class CWorldObjectContainer
{
public:
    CWorldObjectContainer();
    virtual ~CWorldObjectContainer();

    // Appends an entry; sets no owner and reuses no slot.
    virtual void AddObject(CWorldObjectBase& object);
    // Clears the owner of the first entry holding the object and empties that entry.
    virtual void RemoveObject(CWorldObjectBase& object);
    // Updates every object that needs it by index (objects appended meanwhile included), gathers the bounds box, then
    // destroys the queued objects.
    virtual void UpdateObjects(float dt);
    // Destroys the queued objects outright, last queued first.
    virtual void ProcessObjectsToBeDeleted();

    // Queues without a test for duplicates; the second entry is null by the time it is reached.
    void SetObjectToBeDeleted(CWorldObjectBase& object);
    // The object in the slot needs the update pass again.
    void MarkForUpdate(size_t slot);
    // Whether a walk of this list is inside the object's update: a removal from the list then holds the object until
    // that update has returned.
    bool IsInWalkUpdate(const CWorldObjectBase& object) const;

    const std::vector<CSmartPointer<CWorldObjectBase> >& GetObjects() const { return Objects; }
    // Appends each object, once and in list order, that has a component of dynamic type T not pending removal; true
    // when it found any.
    template <class T>
    bool GetObjectsWithComponent(std::vector<CWorldObjectBase*>& out) const;
    const C3DBox& GetObjectsBounds() const { return Bounds; }

protected:
    // Destroys the object outright: every pointer to it becomes null, whoever holds it.
    static void DestroyObject(CWorldObjectBase* object);
    // The deletion pass's end of the object queued at the index: its keeper takes it back, else it is destroyed. A
    // kept object's other entries in the queue are emptied, as its destruction would have emptied them.
    void DestroyOrGiveBack(size_t queued);
    // Sets Bounds from the box around every listed object's bounds.
    void MergeObjectsBounds();
    // Sets Bounds from the merged box, or marks it as holding nothing.
    void SetMergedBounds(bool any, const C3DVector& minimum, const C3DVector& maximum);
    // A removal calls this before the list lets go of the object: one whose update a walk is making is then held
    // until that update is done.
    void KeepIfUpdated(CWorldObjectBase& object);
    // Puts the object into the slot (the end appends) and marks it for the update pass.
    void PlaceObject(size_t slot, CWorldObjectBase& object);
    // Empties the slot; the object no longer reports to it.
    void EmptySlot(size_t slot);
    // Forgets every entry and mark.
    void ClearObjects();

    std::vector<CSmartPointer<CWorldObjectBase> > Objects;
    std::vector<CSmartPointer<CWorldObjectBase> > ObjectsToDelete;
    C3DBox Bounds;

private:
    // The updates the walks are making, innermost first, each with where a removed object is held.
    struct SUpdated
    {
        CWorldObjectBase* Object;
        CSmartPointer<CWorldObjectBase>* Hold;
        SUpdated* Outer;
    };
    SUpdated* Updated = nullptr;
    // The first marked slot at or after the index, or the list's size; slots past the marks count as marked.
    size_t NextMarked(size_t index) const;
    std::vector<uint64_t> UpdateMarks;
};

template <class T>
bool CWorldObjectContainer::GetObjectsWithComponent(std::vector<CWorldObjectBase*>& out) const
{
    bool found = false;
    std::vector<T*> components;
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
    {
        if (!object)
            continue;
        components.clear();
        object->GetComponentsOfType<T>(components);
        if (!components.empty())
        {
            out.push_back(object.Get());
            found = true;
        }
    }
    return found;
}

// Widens [minimum, maximum] by the box; the first box merged gives both corners.
void MergeBoundsBox(const C3DBox& box, bool& any, C3DVector& minimum, C3DVector& maximum);
