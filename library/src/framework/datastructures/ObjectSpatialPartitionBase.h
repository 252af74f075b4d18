#pragma once
// Spatial partitions answer which elements are near a place for a set of moving elements (world objects, collision
// elements). Adding an element returns a handle that its owner keeps to re-hash the element after it moves and to
// remove it. Queries append their answers to a CSpatialSearchResults that the caller builds over a scratch pad; they
// never clear it and take all their temporary memory from that pad.
//
// [SECTION] Query results
// [SECTION] Handles
// [SECTION] CObjectSpatialPartitionBase<T>

#include "framework/math/Box.h"
#include "framework/math/Vector.h"
#include "framework/memory/MemScratchPad.h"

#include <list>
#include <set>

class CPhysicsRayBase;

// [SECTION] Query results

template <typename T> class CSpatialSearchResult
{
public:
    CSpatialSearchResult() = default;
    explicit CSpatialSearchResult(T* element, float time = 0.0f, C3DVector const& normal = C3DVector())
        : Element(element), Time(time), Normal(normal)
    {
    }

    T* Element = nullptr;
    // Ray casts only: the hit's fraction along the ray and the contact normal the element reported.
    float Time = 0.0f;
    C3DVector Normal;
};

template <typename T> class CSpatialSearchResults
{
public:
    using CResultList = std::list<CSpatialSearchResult<T>, CScratchPadAllocator<CSpatialSearchResult<T>>>;

    explicit CSpatialSearchResults(CMemScratchPad& pad)
        : Results(CScratchPadAllocator<CSpatialSearchResult<T>>(&pad)), ScratchPad(&pad)
    {
    }

    CResultList Results;
    CMemScratchPad* ScratchPad;
};

template <typename T> class CObjectSpatialPartitionBase;

// [SECTION] Handles

// Owned by whoever called AddElement. Destroying it does not take the element out of the partition.
template <typename T> class CSpatialPartionerHandle
{
public:
    CSpatialPartionerHandle(T& element, CObjectSpatialPartitionBase<T>& partitioner)
        : Element(&element), Partitioner(&partitioner)
    {
    }
    virtual ~CSpatialPartionerHandle() = default;

    T* Element;
    CObjectSpatialPartitionBase<T>* Partitioner;
};

// [SECTION] CObjectSpatialPartitionBase<T>

template <typename T> class CObjectSpatialPartitionBase
{
public:
    CObjectSpatialPartitionBase() = default;
    CObjectSpatialPartitionBase(CObjectSpatialPartitionBase const&) = delete;
    CObjectSpatialPartitionBase& operator=(CObjectSpatialPartitionBase const&) = delete;
    virtual ~CObjectSpatialPartitionBase() { AllElements.clear(); }

    // A new handle, owned by the caller; the element is hashed and listed once in AllElements.
    virtual CSpatialPartionerHandle<T>* AddElement(T& element)
    {
        CSpatialPartionerHandle<T>* handle = CreateHandle(element);
        InternalAddElement(*handle);
        AllElements.insert(&element);
        return handle;
    }
    // False for a handle of another partition; otherwise the element leaves the partition. The handle stays alive.
    virtual bool RemoveElement(CSpatialPartionerHandle<T>& handle)
    {
        if (handle.Partitioner != this)
            return false;
        T* element = handle.Element;
        InternalRemoveElement(handle);
        AllElements.erase(element);
        return true;
    }
    // Re-hashes the element from its current bounds.
    virtual bool UpdateElement(CSpatialPartionerHandle<T>& handle)
    {
        InternalRemoveElement(handle);
        InternalAddElement(handle);
        return false;
    }

    // Each query returns the size of Results afterwards (the ray casts: whether Results is not empty).
    virtual unsigned int GetElementsInRadius(C3DVector const&, float, CSpatialSearchResults<T>& results) const
    {
        return static_cast<unsigned int>(results.Results.size());
    }
    virtual unsigned int GetElementsInBox(C3DBox const&, CSpatialSearchResults<T>& results) const
    {
        return static_cast<unsigned int>(results.Results.size());
    }
    virtual unsigned int GetAllElements(CSpatialSearchResults<T>& results) const
    {
        return static_cast<unsigned int>(results.Results.size());
    }
    virtual bool RayCast(C3DVector const&, C3DVector const&, CSpatialSearchResults<T>& results) const
    {
        return !results.Results.empty();
    }
    virtual bool RayCast(CPhysicsRayBase&, CSpatialSearchResults<T>& results) const
    {
        return !results.Results.empty();
    }

    virtual CSpatialPartionerHandle<T>* CreateHandle(T& element) = 0;
    virtual bool InternalAddElement(CSpatialPartionerHandle<T>&) { return false; }
    virtual bool InternalRemoveElement(CSpatialPartionerHandle<T>&) { return false; }

    // Every element added and not yet removed, ordered by address; not owning.
    std::set<T*> AllElements;
};
