#include "framework/core/WorldObjectContainer.h"

#include <algorithm>

void MergeBoundsBox(const C3DBox& box, bool& any, C3DVector& minimum, C3DVector& maximum)
{
    if (!box.Valid)
        return;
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
    ObjectsToDelete.clear();
    Objects.clear();
}

void CWorldObjectContainer::AddObject(CWorldObjectBase& object)
{
    Objects.emplace_back(&object);
}

void CWorldObjectContainer::RemoveObject(CWorldObjectBase& object)
{
    for (CSmartPointer<CWorldObjectBase>& entry : Objects)
    {
        if (entry.Get() != &object)
            continue;
        object.SetOwner(nullptr);
        KeepIfUpdated(object);
        entry = nullptr;
        return;
    }
}

void CWorldObjectContainer::KeepIfUpdated(CWorldObjectBase& object)
{
    for (SUpdated* updated = Updated; updated; updated = updated->Outer)
        if (updated->Object == &object && !*updated->Hold)
            *updated->Hold = &object;
}

void CWorldObjectContainer::SetObjectToBeDeleted(CWorldObjectBase& object)
{
    ObjectsToDelete.emplace_back(&object);
}

void CWorldObjectContainer::DestroyObject(CWorldObjectBase* object)
{
    delete object;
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
    bool any = false;
    C3DVector minimum, maximum;
    // By index with the length read again: objects appended during the walk run in this same walk.
    for (size_t i = 0; i < Objects.size(); ++i)
    {
        CWorldObjectBase* object = Objects[i].Get();
        if (!object)
            continue;
        // No reference is taken for the update (one per object per frame adds up): an object removed from inside its
        // own update is held here by the removal, so it stays alive until it is done.
        CSmartPointer<CWorldObjectBase> hold;
        struct SScope
        {
            SUpdated Entry;
            SUpdated*& Top;
            ~SScope() { Top = Entry.Outer; }
        } scope{{object, &hold, Updated}, Updated};
        Updated = &scope.Entry;
        object->Update(dt);
        MergeBoundsBox(object->GetBounds(), any, minimum, maximum);
    }
    SetMergedBounds(any, minimum, maximum);
    ProcessObjectsToBeDeleted();
}

void CWorldObjectContainer::ProcessObjectsToBeDeleted()
{
    for (size_t i = ObjectsToDelete.size(); i-- > 0;)
        if (CWorldObjectBase* object = ObjectsToDelete[i].Get())
            DestroyObject(object);
    ObjectsToDelete.clear();
}
